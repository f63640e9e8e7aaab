// list-events, get-event and tail-events, the live event stream.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "support/family_table.hpp"
#include "support/harness.hpp"

namespace quarnel::testing {
namespace {

// Printed by the command itself once parsing has succeeded, so rows built with it expect status 1
// and no request at all. The list_scope_checked_before_cursors row shows that this check runs
// before the one that refuses two cursors.
constexpr const char* kScopeError = "at least one scope filter is required\n";
// Standard error after the scripted 503 ends a stream: the answer's body, "down", on a line of its
// own, then the status line with the standard reason phrase.
constexpr const char* kUnavailable = "down\nrequest failed with status 503 Service Unavailable\n";

// Each such answer carries a complete body, so the stream it opens ends and the client reconnects.
// The empty braces give the answer no extra headers.
Answer stream_answer(std::string body) { return Answer{200, std::move(body), "text/event-stream", {}}; }
// Closes every tail-events script. A failed status is what stops the reconnect loop, and its body
// becomes the first line of kUnavailable.
Answer unavailable() { return Answer{503, "down", "text/plain", {}}; }

// ---- list-events, get-event, and what tail-events refuses before it connects -----

const Answer kOk{200, R"({"ok":true})"};
// What rows built by sends expect on standard output: kOk's body followed by a newline.
const std::string kPrinted = "{\"ok\":true}\n";

// A row whose command sends exactly one GET to target, receives kOk and prints it. No status or
// error is given, so the Row defaults for those fields apply.
Row sends(std::string name, std::vector<std::string> args, std::string target) {
    return {.name = std::move(name),
            .args = std::move(args),
            .answers = {kOk},
            .requests = {{"GET", std::move(target)}},
            .out = kPrinted};
}

// A row with no scripted answers and no expected requests: the command must fail with status 1 and
// err before anything is sent.
Row refused_before_sending(std::string name, std::vector<std::string> args, std::string err) {
    return {.name = std::move(name), .args = std::move(args), .err = std::move(err), .status = 1};
}

// Compared byte for byte with the output of tail-events --help, so each change to the long help,
// the option list or the blank lines between options has to be made here too.
const std::string kTailEventsHelp =
    "Tail events over SSE.\n\n"
    "Opens a long-lived SSE stream from `GET /api/v1/tail-events`.\n"
    "At least one scope filter is required. Use `--scope` for raw\n"
    "scope strings or the shortcut flags below. Repeat any flag to\n"
    "include multiple values. The CLI reconnects using the server's\n"
    "`retry:` hint, carries the last seen event id forward, and treats\n"
    "temporary disconnects as a normal reconnect path.\n\n"
    "Examples:\n\n"
    "  tail-events --scope self\n"
    "  tail-events --scope repo:teams/platform/website --kind pull-created\n"
    "  tail-events --scope self --last-event-id 120\n"
    "  tail-events --scope self --html\n"
    "  tail-events --self\n"
    "  tail-events --repo teams/platform/website --kind pull-created\n"
    "  tail-events --self --team quarnel --kind thread-created\n"
    "  tail-events --self --raw\n\n"
    "Usage: quarnel-cli tail-events [OPTIONS]\n\n"
    "Options:\n"
    "      --scope <SCOPE>\n"
    "          Scope filter. Repeat to include multiple scopes\n\n"
    "      --self\n"
    "          Shortcut for --scope self\n\n"
    "      --team <TEAM>\n"
    "          Shortcut for `--scope team:<slug>`. Repeat for multiple teams\n\n"
    "      --repo <REPO>\n"
    "          Shortcut for `--scope repo:<locator>`. Repeat for multiple repos\n\n"
    "      --thread <THREAD>\n"
    "          Shortcut for `--scope thread:<locator>/<number>`\n\n"
    "      --user <USER>\n"
    "          Shortcut for `--scope user:<username>`. Repeat for multiple users\n\n"
    "      --kind <KIND>\n"
    "          Event kind filter. Repeat to include multiple kinds\n\n"
    "      --last-event-id <LAST_EVENT_ID>\n"
    "          Resume from the event after this id\n\n"
    "      --html\n"
    "          Stream rendered HTML partials instead of JSON event objects\n\n"
    "      --raw\n"
    "          Write raw SSE bytes to stdout without extracting data fields. Reconnect and retry "
    "tracking still work normally\n\n"
    "  -h, --help\n"
    "          Print help (see a summary with '-h')\n";

// Query order, traced from the rows: cursor and per_page first, then each --scope in the given
// order, then the shortcut scopes, whose order does not follow the command line (--user before
// --thread still gives thread before user), then kind. Repeats are kept and values are
// form-encoded: "a b,c" becomes a+b%2Cc and team:quarnel becomes team%3Aquarnel. A page size of 0
// and "--before-id=-3" pass. A separate "-5" after --after-id, or after get-event without "--", is
// refused by the parser.
std::vector<Row> event_rows() {
    return {
        // list-events: cursors and page size, then the typed scopes, the shortcut scopes and the kinds
        sends("list_shortcut_scopes_after_the_typed_ones", {"list-events", "--self", "--team", "quarnel"},
              "/v1/events?scope=self&scope=team%3Aquarnel"),
        sends("list_scope_then_repo_then_kind",
              {"list-events", "--repo", "teams/platform/website", "--scope", "self", "--kind", "reply-created"},
              "/v1/events?scope=self&scope=repo%3Ateams%2Fplatform%2Fwebsite&kind=reply-created"),
        sends("list_repeated_scopes_kept_and_encoded",
              {"list-events", "--user", "self", "--thread", "x/1", "--scope", "a b,c", "--scope", "a b,c"},
              "/v1/events?scope=a+b%2Cc&scope=a+b%2Cc&scope=thread%3Ax%2F1&scope=user%3Aself"),
        sends("list_cursor_and_page_size_first",
              {"list-events", "--scope", "self", "--after-id", "100", "--per-page", "50"},
              "/v1/events?after_id=100&per_page=50&scope=self"),
        sends("list_zero_page_size_and_negative_cursor",
              {"list-events", "--per-page", "0", "--scope", "self", "--before-id=-3"},
              "/v1/events?before_id=-3&per_page=0&scope=self"),
        refused_before_sending("list_without_scope", {"list-events", "--kind", "pull-created"}, kScopeError),
        refused_before_sending("list_scope_checked_before_cursors",
                               {"list-events", "--before-id", "5", "--after-id", "9"}, kScopeError),
        refused_before_sending("list_both_cursors",
                               {"list-events", "--scope", "self", "--before-id", "10", "--after-id", "20"},
                               "only one of --before-id or --after-id may be set\n"),
        // get-event
        sends("get", {"get-event", "123"}, "/v1/events/123"),
        sends("get_negative_id", {"get-event", "--", "-5"}, "/v1/events/-5"),
        {.name = "get_failed_answer_goes_to_standard_error",
         .args = {"get-event", "7"},
         .answers = {{404, R"({"error":"not found"})"}},
         .requests = {{"GET", "/v1/events/7"}},
         .err = "{\"error\":\"not found\"}\nrequest failed with status 404 Not Found\n",
         .status = 1},
        // tail-events
        refused_before_sending("tail_without_scope", {"tail-events", "--kind", "pull-created", "--raw"}, kScopeError),
        {.name = "tail_help_shows_the_long_help_and_every_option",
         .args = {"tail-events", "--help"},
         .out = kTailEventsHelp},
        // what the parser refuses
        refused("get_id_not_a_number", {"get-event", "abc"}),
        refused("get_without_id", {"get-event"}),
        refused("get_negative_id_without_separator", {"get-event", "-5"}),
        refused("list_self_takes_no_value", {"list-events", "--self", "true"}),
        refused("list_negative_after_id", {"list-events", "--scope", "self", "--after-id", "-5"}),
        refused("list_page_size_above_range", {"list-events", "--scope", "self", "--per-page", "4294967296"}),
        refused("tail_last_event_id_above_range",
                {"tail-events", "--self", "--last-event-id", "9223372036854775808"}),
    };
}

// One parameterised case per row of event_rows. check_row carries out each row, and row_name,
// passed as gtest's name generator, names the cases.
class Events : public ::testing::TestWithParam<Row> {};
TEST_P(Events, Row) { check_row(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Table, Events, ::testing::ValuesIn(event_rows()), row_name);

// ---- tail-events against a scripted server --------------------------------------

// A stream ends (the server sends the whole body), the client reconnects, and
// the last answer (a failure) ends the command with status 1.
struct TailRow {
    // Printed by PrintTo when a case fails.
    std::string name;
    std::vector<std::string> args;
    // Scripted in order, one per request. Each script ends in a failed answer because the test
    // always expects status 1.
    std::vector<Answer> answers;
    std::string target;                                       // of every request
    // std::nullopt means the request must carry no Last-Event-ID header. The vector's size is the
    // number of requests the run must make.
    std::vector<std::optional<std::string>> last_event_ids;  // the header of each request
    // All standard output from every stream of the run, concatenated.
    std::string out;
    std::string err;
};

// gtest prints a failing parameter through this overload, so a failure shows the row's name
// instead of a dump of its fields.
void PrintTo(const TailRow& row, std::ostream* os) { *os << row.name; }

class TailEventsStream : public ::testing::TestWithParam<TailRow> {};

// Every row ends its script with a failure, so the status is always 1. Each request, first or
// reconnection alike, must go to the same target with the stream accept type and the bearer
// authorization, and must carry the Last-Event-ID listed for its position.
TEST_P(TailEventsStream, ReconnectsWithTheLastIdAndEndsOnAFailedAnswer) {
    const TailRow& row = GetParam();
    MockServer server;
    server.script(row.answers);
    const RunResult result = run_cli(row.args, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, row.out);
    EXPECT_EQ(result.err, row.err);
    const auto requests = server.requests();
    // ASSERT, not EXPECT: the loop below indexes last_event_ids by request position and must not
    // run past its end.
    ASSERT_EQ(requests.size(), row.last_event_ids.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        // Labels each failure inside the loop with the index of the request it concerns.
        SCOPED_TRACE("request " + std::to_string(i));
        EXPECT_EQ(requests[i].method, "GET");
        EXPECT_EQ(requests[i].target, row.target);
        // header_values rather than header, so a second accept value would also fail the check.
        EXPECT_EQ(requests[i].header_values("accept"), std::vector<std::string>{"text/event-stream"});
        EXPECT_EQ(requests[i].header("authorization"), "Bearer secret-token");
        EXPECT_EQ(requests[i].header("last-event-id"), row.last_event_ids[i]);
    }
}

// Traced through the rows: the first request carries no Last-Event-ID unless --last-event-id is
// given; each later request carries the last id kept so far. A ": keep-alive" comment prints
// nothing. The ids abc and 99999999999999999999 are not kept, so the header stays at 120 and then
// at -4, while +5 is sent as 5. The data lines of one event print joined by newlines, and a bare
// data line gives an empty line. An event cut off at the body's end prints nothing. With --raw,
// each body is copied as it arrives, including any cut-off tail. A 401 ends the run after one
// request.
INSTANTIATE_TEST_SUITE_P(
    Table, TailEventsStream,
    ::testing::Values(
        TailRow{.name = "data_of_an_event_after_a_comment",
                .args = {"tail-events", "--self", "--team", "quarnel", "--kind", "thread-created"},
                .answers = {stream_answer(": keep-alive\n\nid: 7\nevent: ping\ndata: {\"id\":7}\n\n"), unavailable()},
                .target = "/v1/tail-events?scope=self&scope=team%3Aquarnel&kind=thread-created",
                .last_event_ids = {std::nullopt, "7"},
                .out = "{\"id\":7}\n",
                .err = kUnavailable},
        TailRow{.name = "html_lines_and_ids_that_are_kept_or_ignored",
                .args = {"tail-events", "--scope", "self", "--html", "--last-event-id", "120"},
                .answers = {stream_answer("data: <li>a</li>\ndata: <li>b</li>\n\nid: abc\n\n"),
                            stream_answer("id: -4\r\ndata\r\n\r\nid: 99999999999999999999\n\n"),
                            stream_answer("id: +5\ndata: a\ndata\n\ndata: cut off"), unavailable()},
                .target = "/v1/tail-events?scope=self&html=true",
                .last_event_ids = {"120", "120", "-4", "5"},
                .out = "<li>a</li>\n<li>b</li>\n\na\n",
                .err = kUnavailable},
        TailRow{.name = "raw_bytes_as_they_arrive",
                .args = {"tail-events", "--self", "--raw"},
                .answers = {stream_answer("id: 3\ndata: x\n\n"), stream_answer("data: y"), unavailable()},
                .target = "/v1/tail-events?scope=self",
                .last_event_ids = {std::nullopt, "3", "3"},
                .out = "id: 3\ndata: x\n\ndata: y",
                .err = kUnavailable},
        TailRow{.name = "refused_at_once",
                .args = {"tail-events", "--self"},
                .answers = {Answer{401, "", "text/plain", {}}},
                .target = "/v1/tail-events?scope=self",
                .last_event_ids = {std::nullopt},
                .out = "",
                .err = "request failed with status 401 Unauthorized\n"}),
    row_name);

// Standard output whose reader is gone ends the command at the first write.
struct ClosedOutputRow {
    std::string name;
    // Passed after --self; it picks the html or raw output path whose write fails.
    std::string flag;
    // The single stream the server sends.
    std::string body;
    // Names the write that failed. It differs between the payload, the newline after it and raw
    // output.
    std::string err;
};

// Same use as the TailRow overload: a failing case prints as its name.
void PrintTo(const ClosedOutputRow& row, std::ostream* os) { *os << row.name; }

class TailEventsClosedOutput : public ::testing::TestWithParam<ClosedOutputRow> {};

// Output::ReaderGone leaves the command's standard output with no reader, so its first write
// fails. The command must end there with status 1 and the row's message.
TEST_P(TailEventsClosedOutput, EndsTheCommand) {
    const ClosedOutputRow& row = GetParam();
    MockServer server;
    server.script({stream_answer(row.body)});
    const RunResult result = run_cli({"tail-events", "--self", row.flag},
                                     {.env = api_env(server.base_url()), .output = Output::ReaderGone});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, row.err);
    // One request only: a failed write is not handled like a broken stream, so no reconnection is
    // made.
    EXPECT_EQ(server.requests().size(), 1u);
}

// "data: x" gives a payload, so the payload write is the first to fail. A bare "data" gives an
// empty payload, so the first write attempted is the newline after it. In raw mode, writing the
// bytes themselves is the only write.
INSTANTIATE_TEST_SUITE_P(
    Table, TailEventsClosedOutput,
    ::testing::Values(ClosedOutputRow{.name = "html_payload",
                                      .flag = "--html",
                                      .body = "data: x\n\n",
                                      .err = "failed to write tail-events payload\n"},
                      ClosedOutputRow{.name = "html_newline",
                                      .flag = "--html",
                                      .body = "data\n\n",
                                      .err = "failed to write tail-events newline\n"},
                      ClosedOutputRow{.name = "raw_bytes",
                                      .flag = "--raw",
                                      .body = "data: x\n\n",
                                      .err = "failed to write raw tail-events output\n"}),
    row_name);

// ---- tail-events against a raw server: events in pieces, broken bodies ----------
// Each piece of a stream reaches the program in a read of its own, and once
// the last step has begun a reconnection is refused.

constexpr const char* kStreamHead = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n";
// A complete 503 answer with the same status and four-byte body as unavailable(), so runs that end
// on it print kUnavailable.
constexpr const char* kUnavailableHead =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 4\r\nConnection: close\r\n\r\ndown";
// Connections made after the last scripted reply are refused. A reconnection past the script
// therefore fails at once with a send error instead of waiting.
const RawServerOptions kRefuseAfterScript{.refuse_after_script = true};

// Matches a whole header line between two CRLFs, so "Last-Event-ID: 8" cannot match inside
// "Last-Event-ID: 80". The request line has no CRLF before it and is never matched.
bool has_header_line(const std::string& head, const std::string& line) {
    return head.find("\r\n" + line + "\r\n") != std::string::npos;
}

// The two bytes of one UTF-8 character arrive in separate reads, and the expected output shows the
// client joins them before printing. The event with id 12 has no data and prints nothing. The
// reconnection after the stream closes is refused, which ends the command with the send error for
// the full tail URL, query included.
TEST(TailEvents, CompletesACharacterSplitBetweenChunksAndEndsOnARefusedReconnection) {
    RawServer server({RawReply::in_pieces({kStreamHead, "retry: 400\nid: 12\n\n", "data: caf\xC3", "\xA9\n\n"})},
                     kRefuseAfterScript);
    const RunResult result = run_cli({"tail-events", "--scope", "self"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "caf\xC3\xA9\n");
    EXPECT_EQ(result.err, "error sending request for url (" + server.base_url() + "/v1/tail-events?scope=self)\n");
    // The refused connection never delivers a request, so only the first one is recorded.
    ASSERT_EQ(server.requests().size(), 1u);
    // No --last-event-id was given, so the first request must not carry the header at all.
    EXPECT_EQ(server.requests()[0].find("Last-Event-ID"), std::string::npos);
}

// The first answer declares 1000 bytes, but the body stops after one event and the connection
// closes; the client treats this as a broken stream and reconnects. Only the first stream sends
// retry: 300, yet both gaps must be at least 300 ms, so the delay is kept through the second
// stream, which sets none.
TEST(TailEvents, ReconnectsAfterTheRetryDelayWhenABodyBreaksOff) {
    RawServer server({RawReply::in_pieces({"HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nContent-Length: "
                                           "1000\r\n\r\n",
                                           "retry: 300\nid: 8\ndata: one\n\n"}),
                      RawReply::in_pieces({kStreamHead, "id: 9\ndata: two\n\n"}),
                      RawReply::in_pieces({kUnavailableHead})},
                     kRefuseAfterScript);
    const RunResult result = run_cli({"tail-events", "--self"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "one\ntwo\n");
    EXPECT_EQ(result.err, kUnavailable);
    const auto heads = server.requests();
    ASSERT_EQ(heads.size(), 3u);
    // Each reconnection carries the id of the last event read before it.
    EXPECT_TRUE(has_header_line(heads[1], "Last-Event-ID: 8"));
    EXPECT_TRUE(has_header_line(heads[2], "Last-Event-ID: 9"));
    // accepted and finished bound each connection, so one connection's finish subtracted from the
    // next one's accept is the wait the client made.
    const auto times = server.connection_times();
    ASSERT_EQ(times.size(), 3u);
    EXPECT_GE(times[1].accepted - times[0].finished, std::chrono::milliseconds(300));
    EXPECT_GE(times[2].accepted - times[1].finished, std::chrono::milliseconds(300));
}

// A stream whose body ends with the connection kept open, on a server that
// closes it as soon as another request arrives on it (its idle time-out equals
// the retry delay): the reconnection goes out on a new connection.
TEST(TailEvents, ReconnectsOnANewConnection) {
    // Content-Length matches the body exactly, so the body ends cleanly while the server leaves
    // the connection open. Then::CloseIfReused closes that connection if the next request arrives
    // on it.
    const std::string body = "retry: 100\nid: 4\ndata: one\n\n";
    RawServer server({{"HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\n\r\n" + body,
                       Then::CloseIfReused},
                      kUnavailableHead},
                     kRefuseAfterScript);
    const RunResult result = run_cli({"tail-events", "--self"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "one\n");
    EXPECT_EQ(result.err, kUnavailable);
    const auto heads = server.requests();
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_TRUE(has_header_line(heads[1], "Last-Event-ID: 4"));
    // Two connections for two requests: the reconnection did not reuse the first one.
    EXPECT_EQ(server.connections(), 2u);
}

// The second event's data holds a byte that is not valid UTF-8. After printing the first event,
// the client stops with an encoding error instead of reconnecting.
TEST(TailEvents, InvalidUtf8EndsTheCommand) {
    RawServer server({RawReply::in_pieces({kStreamHead, "data: ok\n\n", "data: \xFF\n\n"})}, kRefuseAfterScript);
    const RunResult result = run_cli({"tail-events", "--self"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "ok\n");
    // Index 6 is where the bad byte sits in its piece, right after the six characters of "data: ".
    EXPECT_EQ(result.err, "invalid SSE response encoding: invalid utf-8 sequence of 1 bytes from index 6\n");
}

// A reader of the pipe sees each event while the stream is still open: the
// server holds the first stream open until the event has been read.
TEST(TailEvents, EachEventReachesThePipeAtOnce) {
    // Then::CloseOnRelease keeps the first stream open until release() is called, so the event can
    // only be seen while that stream is still live.
    RawServer server({RawReply::in_pieces({kStreamHead, "data: first\n\n"}, Then::CloseOnRelease),
                      RawReply::in_pieces({kUnavailableHead})},
                     kRefuseAfterScript);
    std::string seen;
    std::chrono::steady_clock::time_point seen_at;
    // Called as the command's standard output grows. The first snapshot holding a complete line is
    // kept, timed, and used to release the server.
    const auto on_output = [&](const std::string& out) {
        // Later calls and partial lines are skipped, so release() runs only once.
        if (!seen.empty() || out.find('\n') == std::string::npos) return;
        seen = out;
        seen_at = std::chrono::steady_clock::now();
        server.release();
    };
    const RunResult result =
        run_cli({"tail-events", "--self"}, {.env = api_env(server.base_url(), "t"), .on_output = on_output});
    EXPECT_EQ(seen, "first\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(server.requests().size(), 2u);
    const auto times = server.connection_times();
    ASSERT_EQ(times.size(), 2u);
    // The line was seen before the first connection finished, which can only happen if the event
    // was written and flushed while the stream was still open.
    EXPECT_LT(seen_at, times[0].finished);  // the first stream was still open
}

}  // namespace
}  // namespace quarnel::testing
