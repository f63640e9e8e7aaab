// list-events, get-event and tail-events, the live event stream.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "support/harness.hpp"

namespace quarnel::testing {
namespace {

constexpr const char* kScopeError = "at least one scope filter is required\n";
constexpr const char* kUnavailable = "down\nrequest failed with status 503 Service Unavailable\n";

Answer stream_answer(std::string body) { return Answer{200, std::move(body), "text/event-stream", {}}; }
Answer unavailable() { return Answer{503, "down", "text/plain", {}}; }

// ---- list-events and get-event -------------------------------------------------

struct Row {
    std::vector<std::string> args;
    std::optional<std::string> target;  // nullopt: nothing may be sent
    std::string out;
    std::string err;
    int status;
};

TEST(EventsFamily, ListAndGetSendTheirRequestsOrRefuseBeforeSending) {
    const std::string ok = "{\"ok\":true}\n";
    const std::vector<Row> rows = {
        {{"list-events", "--self", "--team", "quarnel"}, "/v1/events?scope=self&scope=team%3Aquarnel", ok, "", 0},
        {{"list-events", "--repo", "teams/platform/website", "--scope", "self", "--kind", "reply-created"},
         "/v1/events?scope=self&scope=repo%3Ateams%2Fplatform%2Fwebsite&kind=reply-created", ok, "", 0},
        {{"list-events", "--user", "self", "--thread", "x/1", "--scope", "a b,c", "--scope", "a b,c"},
         "/v1/events?scope=a+b%2Cc&scope=a+b%2Cc&scope=thread%3Ax%2F1&scope=user%3Aself", ok, "", 0},
        {{"list-events", "--scope", "self", "--after-id", "100", "--per-page", "50"},
         "/v1/events?after_id=100&per_page=50&scope=self", ok, "", 0},
        {{"list-events", "--per-page", "0", "--scope", "self", "--before-id=-3"},
         "/v1/events?before_id=-3&per_page=0&scope=self", ok, "", 0},
        {{"list-events", "--kind", "pull-created"}, std::nullopt, "", kScopeError, 1},
        {{"list-events", "--before-id", "5", "--after-id", "9"}, std::nullopt, "", kScopeError, 1},
        {{"list-events", "--scope", "self", "--before-id", "10", "--after-id", "20"}, std::nullopt, "",
         "only one of --before-id or --after-id may be set\n", 1},
        {{"get-event", "123"}, "/v1/events/123", ok, "", 0},
        {{"get-event", "--", "-5"}, "/v1/events/-5", ok, "", 0},
        {{"tail-events", "--kind", "pull-created", "--raw"}, std::nullopt, "", kScopeError, 1},
    };
    for (const auto& row : rows) {
        MockServer server;
        server.script({Answer{200, R"({"ok":true})"}});
        const RunResult result = run_cli(row.args, {.env = api_env(server.base_url())});
        const std::string name = ::testing::PrintToString(row.args);
        EXPECT_EQ(result.status, row.status) << name;
        EXPECT_EQ(result.out, row.out) << name;
        EXPECT_EQ(result.err, row.err) << name;
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), row.target ? 1u : 0u) << name;
        if (!row.target) continue;
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].target, *row.target);
        EXPECT_EQ(requests[0].body, "");
        EXPECT_EQ(requests[0].header("authorization"), "Bearer secret-token");
    }
}

TEST(EventsFamily, FailedAnswerGoesToStandardError) {
    MockServer server;
    server.script({Answer{404, R"({"error":"not found"})"}});
    const RunResult result = run_cli({"get-event", "7"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "{\"error\":\"not found\"}\nrequest failed with status 404 Not Found\n");
}

TEST(EventsFamily, ParserRefusesWhatTheDefinitionsForbid) {
    for (const std::vector<std::string>& args : {
             std::vector<std::string>{"get-event", "abc"},
             std::vector<std::string>{"get-event"},
             std::vector<std::string>{"get-event", "-5"},
             std::vector<std::string>{"list-events", "--self", "true"},
             std::vector<std::string>{"list-events", "--scope", "self", "--after-id", "-5"},
             std::vector<std::string>{"list-events", "--scope", "self", "--per-page", "4294967296"},
             std::vector<std::string>{"tail-events", "--self", "--last-event-id", "9223372036854775808"},
         }) {
        MockServer server;
        const RunResult result = run_cli(args, {.env = api_env(server.base_url())});
        EXPECT_EQ(result.status, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(result.err.rfind("error: ", 0), 0u) << result.err;
        EXPECT_TRUE(server.requests().empty());
    }
}

TEST(EventsFamily, HelpShowsTheLongHelpAndEveryOption) {
    const RunResult result = run_cli({"tail-events", "--help"}, {});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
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
              "          Print help (see a summary with '-h')\n");
}

// ---- tail-events against a scripted server --------------------------------------

// A stream ends (the server sends the whole body), the client reconnects, and
// the last answer (a 503) ends the command.
struct TailRow {
    std::vector<std::string> args;
    std::vector<Answer> answers;
    std::string first_target;
    std::vector<std::optional<std::string>> last_event_ids;  // the header of each request
    std::string out;
    std::string err;
};

TEST(TailEvents, StreamsReconnectsWithTheLastIdAndEndsOnAFailedAnswer) {
    const std::vector<TailRow> rows = {
        {{"tail-events", "--self", "--team", "quarnel", "--kind", "thread-created"},
         {stream_answer(": keep-alive\n\nid: 7\nevent: ping\ndata: {\"id\":7}\n\n"), unavailable()},
         "/v1/tail-events?scope=self&scope=team%3Aquarnel&kind=thread-created",
         {std::nullopt, "7"},
         "{\"id\":7}\n",
         kUnavailable},
        {{"tail-events", "--scope", "self", "--html", "--last-event-id", "120"},
         {stream_answer("data: <li>a</li>\ndata: <li>b</li>\n\nid: abc\n\n"),
          stream_answer("id: -4\r\ndata\r\n\r\nid: 99999999999999999999\n\n"),
          stream_answer("id: +5\ndata: a\ndata\n\ndata: cut off"), unavailable()},
         "/v1/tail-events?scope=self&html=true",
         {"120", "120", "-4", "5"},
         "<li>a</li>\n<li>b</li>\n\na\n",
         kUnavailable},
        {{"tail-events", "--self", "--raw"},
         {stream_answer("id: 3\ndata: x\n\n"), stream_answer("data: y"), unavailable()},
         "/v1/tail-events?scope=self",
         {std::nullopt, "3", "3"},
         "id: 3\ndata: x\n\ndata: y",
         kUnavailable},
        {{"tail-events", "--self"}, {Answer{401, "", "text/plain", {}}}, "/v1/tail-events?scope=self",
         {std::nullopt}, "", "request failed with status 401 Unauthorized\n"},
    };
    for (const auto& row : rows) {
        MockServer server;
        server.script(row.answers);
        const RunResult result = run_cli(row.args, {.env = api_env(server.base_url())});
        const std::string name = ::testing::PrintToString(row.args);
        EXPECT_EQ(result.status, 1) << name;
        EXPECT_EQ(result.out, row.out) << name;
        EXPECT_EQ(result.err, row.err) << name;
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), row.last_event_ids.size()) << name;
        EXPECT_EQ(requests[0].target, row.first_target) << name;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].method, "GET");
            EXPECT_EQ(requests[i].target, row.first_target);
            EXPECT_EQ(requests[i].header_values("accept"), std::vector<std::string>{"text/event-stream"});
            EXPECT_EQ(requests[i].header("authorization"), "Bearer secret-token");
            EXPECT_EQ(requests[i].header("last-event-id"), row.last_event_ids[i]) << name << " request " << i;
        }
    }
}

TEST(TailEvents, ClosedStandardOutputEndsTheCommand) {
    for (const auto& [flag, body, message] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"--html", "data: x\n\n", "failed to write tail-events payload\n"},
             {"--html", "data\n\n", "failed to write tail-events newline\n"},
             {"--raw", "data: x\n\n", "failed to write raw tail-events output\n"},
         }) {
        MockServer server;
        server.script({stream_answer(body)});
        const RunResult result = run_cli({"tail-events", "--self", flag},
                                         {.env = api_env(server.base_url()), .output = Output::ReaderGone});
        EXPECT_EQ(result.status, 1) << flag;
        EXPECT_EQ(result.err, message) << flag;
        EXPECT_EQ(server.requests().size(), 1u) << flag;
    }
}

// ---- tail-events against a raw server: events in pieces, broken bodies ----------
// Each piece of a stream reaches the program in a read of its own, and once
// the last step has begun a reconnection is refused.

constexpr const char* kStreamHead = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n";
constexpr const char* kUnavailableHead =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 4\r\nConnection: close\r\n\r\ndown";
const RawServerOptions kRefuseAfterScript{.refuse_after_script = true};

bool has_header_line(const std::string& head, const std::string& line) {
    return head.find("\r\n" + line + "\r\n") != std::string::npos;
}

TEST(TailEvents, CompletesACharacterSplitBetweenChunksAndEndsOnARefusedReconnection) {
    RawServer server({RawReply::in_pieces({kStreamHead, "retry: 400\nid: 12\n\n", "data: caf\xC3", "\xA9\n\n"})},
                     kRefuseAfterScript);
    const RunResult result = run_cli({"tail-events", "--scope", "self"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "caf\xC3\xA9\n");
    EXPECT_EQ(result.err, "error sending request for url (" + server.base_url() + "/v1/tail-events?scope=self)\n");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].find("Last-Event-ID"), std::string::npos);
}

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
    EXPECT_TRUE(has_header_line(heads[1], "Last-Event-ID: 8"));
    EXPECT_TRUE(has_header_line(heads[2], "Last-Event-ID: 9"));
    const auto times = server.connection_times();
    ASSERT_EQ(times.size(), 3u);
    EXPECT_GE(times[1].accepted - times[0].finished, std::chrono::milliseconds(300));
    EXPECT_GE(times[2].accepted - times[1].finished, std::chrono::milliseconds(300));
}

TEST(TailEvents, InvalidUtf8EndsTheCommand) {
    RawServer server({RawReply::in_pieces({kStreamHead, "data: ok\n\n", "data: \xFF\n\n"})}, kRefuseAfterScript);
    const RunResult result = run_cli({"tail-events", "--self"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "ok\n");
    EXPECT_EQ(result.err, "invalid SSE response encoding: invalid utf-8 sequence of 1 bytes from index 6\n");
}

// A reader of the pipe sees each event while the stream is still open: the
// server holds the first stream open until the event has been read.
TEST(TailEvents, EachEventReachesThePipeAtOnce) {
    RawServer server({RawReply::in_pieces({kStreamHead, "data: first\n\n"}, Then::CloseOnRelease),
                      RawReply::in_pieces({kUnavailableHead})},
                     kRefuseAfterScript);
    std::string seen;
    std::chrono::steady_clock::time_point seen_at;
    const auto on_output = [&](const std::string& out) {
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
    EXPECT_LT(seen_at, times[0].finished);  // the first stream was still open
}

}  // namespace
}  // namespace quarnel::testing
