// Faults around a command: servers that break off, reset, send odd status
// codes or redirect badly, and standard streams that are closed or full. Each
// ends with one exact message and status, and nothing printed twice.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <unicode/uvernum.h>

#include "support/family_table.hpp"
#include "support/harness.hpp"

namespace quarnel::testing {
namespace {

// get-self's path. The send and redirect messages below name the URL built from it.
constexpr const char* kSelfPath = "/v1/users/self";
// Expected when the connection ends before the body that the head promised has fully arrived, for
// commands that read a body in order to print it.
const std::string kBodyBrokeOff = "failed to read response body: error decoding response body\n";
// Expected when a body cannot be parsed as JSON. It also appears when a body breaks off under
// get-repo or under list-pulls' user lookup, where the short read surfaces as a parse failure.
const std::string kNotJson = "failed to parse JSON response: error decoding response body\n";
// Upload id used in the download paths and command lines below.
const std::string kUploadUuid = "67e55044-10b1-426f-9247-bb680e5fe0c8";

// Message for a request that got no complete answer head. The URL is always get-self's, so only
// get-self runs can expect it.
std::string send_failed(const std::string& base_url) {
    return "error sending request for url (" + base_url + kSelfPath + ")\n";
}

// Message when a redirect chain is given up or a redirect target is refused. It names the first
// request's URL, not the redirect's.
std::string redirect_failed(const std::string& base_url) {
    return "error following redirect for url (" + base_url + kSelfPath + ")\n";
}

// ---- answers no well-behaved server sends -----------------------------------------

// One request, answered by `reply` (an orderly close after it unless the reply
// says otherwise).
struct RawRow {
    std::string name;
    // Raw bytes written as the whole answer. A bare string is followed by an orderly close; a pair
    // with Then::Reset resets the connection instead.
    RawReply reply;
    // Expected exit status: 0 only where a complete, usable answer arrives.
    int status;
    std::string out;
    std::string err;  // "{send}" stands for the send failure of get-self's URL
    // Defaults to get-self, whose single GET is what makes the {send} substitution valid.
    std::vector<std::string> args = {"get-self"};
};

// Lets a failing case print as its name.
void PrintTo(const RawRow& row, std::ostream* os) { *os << row.name; }

class RawAnswers : public ::testing::TestWithParam<RawRow> {};

// One scripted raw reply per row. Whatever the reply does to the head, the body or the connection,
// the command makes one request and ends with exactly the row's output, message and status.
TEST_P(RawAnswers, EndWithOneMessage) {
    const RawRow& row = GetParam();
    RawServer server({row.reply});
    const RunResult result = run_cli(row.args, {.env = api_env(server.base_url())});
    // The base URL is only known once the server is listening, so the placeholder is replaced
    // here.
    const std::string err = row.err == "{send}" ? send_failed(server.base_url()) : row.err;
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.out, row.out);
    EXPECT_EQ(result.err, err);
    EXPECT_EQ(server.requests().size(), 1u);
}

const std::vector<std::string> kListPulls = {"list-pulls", "website"};  // looks up the user first
// Sends GET /v1/teams/platform/repos/website, as repo_answered below records.
const std::vector<std::string> kGetRepo = {"get-repo", "teams/platform/website"};

// Longer than the 100 KB that the library takes of one line of a head.
const std::string kOverlongLine(120'000, 'x');
// 2^64 - 1: the library holds no length from 2^63 up and would read the body
// up to the close.
const std::string kLengthBeyondTheLibrary = "Content-Length: 18446744073709551615\r\n";

// Traced across the rows: a close or reset before the head is complete is a send failure, and a
// close inside a sized or chunked body is kBodyBrokeOff. A failed status whose body breaks off
// reports only its status line. A body with no length ends at the close and succeeds. Interim 1xx
// answers are skipped. Reason phrases give way to the standard one for the code, as Oops becomes
// Internal Server Error, or to <unknown status code>. Chunked framing overrides an impossible
// Content-Length, and 204 and interim answers ignore it.
INSTANTIATE_TEST_SUITE_P(
    Table, RawAnswers,
    ::testing::Values(
        RawRow{.name = "closed_before_the_answer", .reply = "", .status = 1, .err = "{send}"},
        RawRow{.name = "closed_inside_the_status_line", .reply = "HTTP/1.1 200", .status = 1, .err = "{send}"},
        RawRow{.name = "closed_inside_the_head",
               .reply = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n",
               .status = 1,
               .err = "{send}"},
        RawRow{.name = "closed_after_the_status_line", .reply = "HTTP/1.1 200 OK\r\n", .status = 1, .err = "{send}"},
        RawRow{.name = "closed_before_the_blank_line",
               .reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n",
               .status = 1,
               .err = "{send}"},
        RawRow{.name = "closed_after_an_interim_answers_status_line",
               .reply = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n",
               .status = 1,
               .err = "{send}"},
        RawRow{.name = "closed_inside_a_sized_body",
               .reply = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n{\"a\"",
               .status = 1,
               .err = kBodyBrokeOff},
        RawRow{.name = "closed_inside_a_chunked_body",
               .reply = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n{\"a\"",
               .status = 1,
               .err = kBodyBrokeOff},
        RawRow{.name = "closed_inside_a_failures_body",
               .reply = "HTTP/1.1 500 Oops\r\nContent-Length: 10\r\n\r\nbro",
               .status = 1,
               .err = "request failed with status 500 Internal Server Error\n"},
        RawRow{.name = "body_ended_by_the_close",
               .reply = "HTTP/1.1 200 OK\r\n\r\n{\"a\":1}",
               .status = 0,
               .out = "{\"a\":1}\n"},
        RawRow{.name = "interim_answer_only",
               .reply = "HTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\n",
               .status = 1,
               .err = "{send}"},
        RawRow{.name = "interim_answer_then_the_final_one",
               .reply = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 204 No Content\r\n\r\n",
               .status = 0},
        RawRow{.name = "redirect_without_a_target",
               .reply = "HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n",
               .status = 1,
               .err = "request failed with status 302 Found\n"},
        RawRow{.name = "not_modified",
               .reply = "HTTP/1.1 304 Not Modified\r\n\r\n",
               .status = 1,
               .err = "request failed with status 304 Not Modified\n"},
        RawRow{.name = "server_error_without_a_body",
               .reply = "HTTP/1.1 503 Try Later\r\nContent-Length: 0\r\n\r\n",
               .status = 1,
               .err = "request failed with status 503 Service Unavailable\n"},
        RawRow{.name = "server_error_with_a_body",
               .reply = "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 4\r\n\r\ndown",
               .status = 1,
               .err = "down\nrequest failed with status 502 Bad Gateway\n"},
        RawRow{.name = "unknown_status_code",
               .reply = "HTTP/1.1 799 Whatever\r\nContent-Length: 0\r\n\r\n",
               .status = 1,
               .err = "request failed with status 799 <unknown status code>\n"},
        RawRow{.name = "unknown_5xx_code",
               .reply = "HTTP/1.1 599 Network Error\r\nContent-Length: 0\r\n\r\n",
               .status = 1,
               .err = "request failed with status 599 <unknown status code>\n"},
        RawRow{.name = "reset_before_the_answer", .reply = {"", Then::Reset}, .status = 1, .err = "{send}"},
        RawRow{.name = "reset_inside_the_body",
               .reply = {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"a\"", Then::Reset},
               .status = 1,
               .err = kBodyBrokeOff},
        RawRow{.name = "repo_whose_body_breaks_off",
               .reply = "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"slug\":\"website\"}",
               .status = 1,
               .err = kNotJson,
               .args = kGetRepo},
        RawRow{.name = "user_lookup_whose_body_breaks_off",
               .reply = "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"username\":\"ann\"}",
               .status = 1,
               .err = kNotJson,
               .args = kListPulls},
        // limits of the library
        RawRow{.name = "header_line_over_the_librarys_limit",
               .reply = "HTTP/1.1 200 OK\r\nX-Long: " + kOverlongLine + "\r\nContent-Length: 2\r\n\r\n{}",
               .status = 1,
               .err = "{send}"},
        RawRow{.name = "reason_phrase_over_the_librarys_limit",
               .reply = "HTTP/1.1 200 " + kOverlongLine + "\r\nContent-Length: 2\r\n\r\n{}",
               .status = 1,
               .err = "{send}"},
        RawRow{.name = "location_over_the_librarys_limit",
               .reply = "HTTP/1.1 302 Found\r\nLocation: /" + kOverlongLine + "\r\nContent-Length: 0\r\n\r\n",
               .status = 1,
               .err = "{send}"},
        RawRow{.name = "interim_answers_header_over_the_librarys_limit",
               .reply = "HTTP/1.1 103 Early Hints\r\nLink: " + kOverlongLine +
                        "\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}",
               .status = 1,
               .err = "{send}"},
        // lengths the library cannot hold
        RawRow{.name = "body_short_of_a_length_beyond_the_library",
               .reply = "HTTP/1.1 200 OK\r\n" + kLengthBeyondTheLibrary + "\r\n{\"a\":1}",
               .status = 1,
               .err = kBodyBrokeOff},
        RawRow{.name = "body_short_of_a_length_of_2_to_the_63",
               .reply = "HTTP/1.1 200 OK\r\nContent-Length: 9223372036854775808\r\n\r\n{\"a\":1}",
               .status = 1,
               .err = kBodyBrokeOff},
        RawRow{.name = "failures_body_short_of_a_length_beyond_the_library",
               .reply = "HTTP/1.1 500 Oops\r\n" + kLengthBeyondTheLibrary + "\r\noops",
               .status = 1,
               .err = "request failed with status 500 Internal Server Error\n"},
        RawRow{.name = "read_answer_short_of_a_length_beyond_the_library",
               .reply = "HTTP/1.1 200 OK\r\n" + kLengthBeyondTheLibrary + "\r\n{\"slug\":\"website\"}",
               .status = 1,
               .err = kNotJson,
               .args = kGetRepo},
        RawRow{.name = "length_beyond_the_library_under_chunked_framing",
               .reply = "HTTP/1.1 200 OK\r\n" + kLengthBeyondTheLibrary +
                        "Transfer-Encoding: chunked\r\n\r\n7\r\n{\"a\":1}\r\n0\r\n\r\n",
               .status = 0,
               .out = "{\"a\":1}\n"},
        RawRow{.name = "length_beyond_the_library_of_no_content",
               .reply = "HTTP/1.1 204 No Content\r\n" + kLengthBeyondTheLibrary + "\r\n",
               .status = 0},
        RawRow{.name = "length_beyond_the_library_of_an_interim_answer",
               .reply = "HTTP/1.1 100 Continue\r\n" + kLengthBeyondTheLibrary +
                        "\r\nHTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\n{\"a\":1}",
               .status = 0,
               .out = "{\"a\":1}\n"}),
    row_name);

// The listener is destroyed at the end of the inner block, so base_url points at a port where
// nothing listens, and the connection fails before any answer.
TEST(Faults, NothingListensAtTheApiUrl) {
    std::string base_url;
    {
        RawServer gone({});
        base_url = gone.base_url();
    }
    const RunResult result = run_cli({"get-self"}, {.env = api_env(base_url)});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, send_failed(base_url));
}

// ---- answers that are no JSON where JSON is read ------------------------------------

Row user_lookup_answered(std::string name, std::string body) {
    // list-pulls first looks up the authenticated user. A non-JSON answer there ends the command
    // after that one request, and the text/html label does not change the error.
    return {.name = std::move(name),
            .args = kListPulls,
            .answers = {{200, std::move(body), "text/html"}},
            .requests = {self_lookup()},
            .err = kNotJson,
            .status = 1};
}

// get-repo's single request. Its answer keeps the Answer default content type, so only the body is
// under test.
Row repo_answered(std::string name, std::string body) {
    return {.name = std::move(name),
            .args = kGetRepo,
            .answers = {{200, std::move(body)}},
            .requests = {{"GET", "/v1/teams/platform/repos/website"}},
            .err = kNotJson,
            .status = 1};
}

// Bodies the JSON parser rejects: markup, an unclosed object, two documents, a stray closing
// bracket, nesting 129 levels deep, a number too large to hold, and an empty body. Each row ends
// with kNotJson after one request.
std::vector<Row> not_json_rows() {
    return {
        user_lookup_answered("user_lookup_html", "<html>sign in</html>"),
        user_lookup_answered("user_lookup_unclosed_object", R"({"username":"ann")"),
        user_lookup_answered("user_lookup_two_documents", R"({"username":"ann"} {})"),
        user_lookup_answered("user_lookup_empty", ""),
        repo_answered("repo_html", "<html>maintenance</html>"),
        repo_answered("repo_unclosed_object", R"({"slug":"website")"),
        repo_answered("repo_unopened_bracket", R"({"slug":"website"}])"),
        repo_answered("repo_nested_too_deep", std::string(129, '[') + std::string(129, ']')),
        repo_answered("repo_number_out_of_range", "[1e400]"),
        repo_answered("repo_empty", ""),
    };
}

// Runs each not-JSON row through check_row, with cases named by row_name.
class NotJson : public ::testing::TestWithParam<Row> {};
TEST_P(NotJson, Row) { check_row(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Table, NotJson, ::testing::ValuesIn(not_json_rows()), row_name);

// ---- redirects ----------------------------------------------------------------------

Answer redirect_to(const std::string& location, int status = 302) {
    // A redirect with an empty body and a Location header. Without a given status it is a 302.
    return Answer{status, "", "text/plain", {{"Location", location}}};
}

// Twelve redirects to the same path. The client follows ten, so the server sees eleven requests,
// the client gives up at the eleventh redirect, and the twelfth answer is never used.
TEST(Faults, RedirectLoopStopsAfterTenRedirects) {
    MockServer server;
    server.script(std::vector<Answer>(12, redirect_to(kSelfPath)));
    const RunResult result = run_cli({"get-self"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, redirect_failed(server.base_url()));
    EXPECT_EQ(server.requests().size(), 11u);  // the request and ten redirects followed
}

// A redirect the program refuses to follow.
struct RefusedRedirectRow {
    std::string name;
    // Sent in the single redirect answer.
    std::string location;
};

void PrintTo(const RefusedRedirectRow& row, std::ostream* os) { *os << row.name; }

class RefusedRedirect : public ::testing::TestWithParam<RefusedRedirectRow> {};

// A redirect the client will not follow fails as the first request: one request, the redirect
// message naming get-self's URL, and nothing printed. The rows use an ftp target and an IPv6
// literal whose bracket is never closed.
TEST_P(RefusedRedirect, IsAFailureOfTheFirstRequest) {
    const RefusedRedirectRow& row = GetParam();
    MockServer server;
    server.script({redirect_to(row.location)});
    const RunResult result = run_cli({"get-self"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, redirect_failed(server.base_url()));
    EXPECT_EQ(server.requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedRedirect,
                         ::testing::Values(RefusedRedirectRow{.name = "to_another_scheme",
                                                              .location = "ftp://127.0.0.1/x"},
                                           RefusedRedirectRow{.name = "to_a_target_that_is_no_url",
                                                              .location = "http://[::1/"}),
                         row_name);

// The first redirect is a relative 307 on the same server, and the authorization header goes with
// it. The second is a 301 to another server's base URL, where the header is dropped and a Referer
// is added.
TEST(Faults, TokenFollowsARedirectOnlyToTheSameHostAndPort) {
    MockServer other;
    other.script({Answer{200, R"({"moved":true})"}});
    MockServer server;
    server.script({redirect_to("/v1/elsewhere", 307), redirect_to(other.base_url() + "/v1/moved", 301)});
    const RunResult result = run_cli({"get-self"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "{\"moved\":true}\n");
    EXPECT_EQ(result.err, "");

    const auto same_port = server.requests();
    ASSERT_EQ(same_port.size(), 2u);
    EXPECT_EQ(same_port[1].target, "/v1/elsewhere");
    EXPECT_EQ(same_port[1].header("authorization"), "Bearer secret-token");
    const auto moved = other.requests();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].target, "/v1/moved");
    // Dropped on the hop to the other server.
    EXPECT_EQ(moved[0].header("authorization"), std::nullopt);
    // Names the URL of the request that answered with the redirect, not the first request's URL.
    EXPECT_EQ(moved[0].header("referer"), server.base_url() + "/v1/elsewhere");
}

// The preloaded library keeps ICU from loading, so a host name outside ASCII cannot be converted
// and the API URL is refused before any request. The expected message takes ICU's version from
// U_ICU_VERSION_SHORT, so it follows the installed ICU. The same environment with an ASCII host
// then succeeds.
TEST(Faults, InternationalHostNameWithoutIcu) {
    MockServer server;
    std::map<std::string, std::string> env = api_env("http://b\u00fccher.example/api");
    env["LD_PRELOAD"] = QUARNEL_HIDE_ICU_PATH;
    env["ASAN_OPTIONS"] = "verify_asan_link_order=0";  // the preloaded library comes before the sanitizer's
    const RunResult result = run_cli({"get-self"}, {.env = env});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "invalid QUARNEL_API_URL: cannot load ICU for international domain names: libicuuc.so." +
                              std::string(U_ICU_VERSION_SHORT) +
                              ": cannot open shared object file: No such file or directory\n");

    // A name in ASCII does not need it.
    env["QUARNEL_API_URL"] = server.base_url();
    // Scripted only now, because the first run never reached the server.
    server.script({Answer{200, R"({"username":"ann"})"}});
    const RunResult ascii = run_cli({"get-self"}, {.env = env});
    EXPECT_EQ(ascii.status, 0) << ascii.err;
    EXPECT_EQ(ascii.out, "{\"username\":\"ann\"}\n");
}

// Output::Full makes writes fail for lack of space, reported with the OS error. A closed standard
// output lets the command succeed with nothing on standard error. Help and version output that
// cannot be written still ends with status 0.
TEST(Faults, StandardOutputFullOrClosed) {
    MockServer server;
    server.script({Answer{200, R"({"id":1})"}});
    const RunResult full =
        run_cli({"get-self"}, {.env = api_env(server.base_url()), .input = Input::Closed, .output = Output::Full});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "No space left on device (os error 28)\n");

    // A closed standard output is opened on /dev/null: the answer is discarded, not an error.
    server.script({Answer{200, R"({"id":1})"}});
    const RunResult closed =
        run_cli({"get-self"}, {.env = api_env(server.base_url()), .input = Input::Closed, .output = Output::Closed});
    EXPECT_EQ(closed.status, 0);
    EXPECT_EQ(closed.err, "");
    // The request was still made; only its printed answer was lost.
    EXPECT_EQ(server.requests().size(), 1u);

    // Help and version text that cannot be written still end with status 0, silently.
    const RunResult version = run_cli({"--version"}, {.input = Input::Closed, .output = Output::Full});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
}

// create-timer reads its message from standard input. A closed input reads as empty and sends an
// empty message, while a directory given as input cannot be read and stops the command before any
// request.
TEST(Faults, StandardInputClosedOrUnreadable) {
    const std::vector<std::string> args = {"create-timer", "--team", "platform", "--run-in", "1h"};
    MockServer server;
    server.script({Answer{200, R"({"id":1})"}});
    const RunResult closed = run_cli(args, {.env = api_env(server.base_url()), .input = Input::Closed});
    EXPECT_EQ(closed.status, 0) << closed.err;
    EXPECT_EQ(closed.out, "{\"id\":1}\n");
    ASSERT_EQ(server.requests().size(), 1u);
    // run_in comes from --run-in, and the empty message comes from the closed input.
    EXPECT_EQ(server.requests()[0].body, R"({"message":"","run_in":"1h"})");

    server.script({Answer{200, R"({"id":1})"}});
    const RunResult unreadable = run_cli(args, {.env = api_env(server.base_url()), .input = Input::Directory});
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_EQ(unreadable.out, "");
    EXPECT_EQ(unreadable.err, "failed to read pull body from stdin\n");
    // Nothing was sent, because standard input is read before the request is made.
    EXPECT_TRUE(server.requests().empty());
}

// ---- files ------------------------------------------------------------------------

// Files the command cannot read or write: the exact message, nothing sent
// that should not be, and no file left behind.
TEST(Faults, UnreadableUploadFileSendsNothing) {
    MockServer server;
    const RunResult result = run_cli({"create-file-upload", "alice/site", "--file", "/proc/self/mem"},
                                     {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "failed to read upload file '/proc/self/mem'\n");
    EXPECT_TRUE(server.requests().empty());
}

// A download whose answer breaks off inside its head.
struct BrokenHeadRow {
    std::string name;
    // Cut off inside the head, with no blank line ever sent.
    std::string reply;
};

void PrintTo(const BrokenHeadRow& row, std::ostream* os) { *os << row.name; }

class DownloadWhoseHeadBreaksOff : public ::testing::TestWithParam<BrokenHeadRow> {};

// The target starts with known content. A download whose answer head never completes must fail
// with the send error for the download URL and leave that content as it was.
TEST_P(DownloadWhoseHeadBreaksOff, LeavesTheTargetAlone) {
    const TempDir dir;
    const std::string target = dir.write("out.bin", "old content");
    RawServer server({GetParam().reply});
    // Built only for the expected message; the command's own request goes to this path.
    const std::string url = server.base_url() + "/v1/users/alice/repos/site/uploads/" + kUploadUuid + "/content";
    const RunResult result = run_cli({"download-file-upload-content", "alice/site", kUploadUuid, "--output", target},
                                     {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "error sending request for url (" + url + ")\n");
    // Reads the whole target back to check that it was neither truncated nor replaced.
    std::ifstream file(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "old content");
}

INSTANTIATE_TEST_SUITE_P(Table, DownloadWhoseHeadBreaksOff,
                         ::testing::Values(BrokenHeadRow{.name = "after_the_status_line",
                                                         .reply = "HTTP/1.1 200 OK\r\n"},
                                           BrokenHeadRow{.name = "after_a_header",
                                                         .reply = "HTTP/1.1 200 OK\r\nA: b\r\n"}),
                         row_name);

// Unlike a broken head, here body bytes do arrive but stop short of the promised length. The
// target still holds its old content, so the partial body has not replaced it.
TEST(Faults, DownloadShortOfALengthBeyondTheLibraryLeavesTheTargetAlone) {
    const TempDir dir;
    const std::string target = dir.write("out.bin", "old content");
    RawServer server({"HTTP/1.1 200 OK\r\n" + kLengthBeyondTheLibrary + "\r\nnew content"});
    const RunResult result = run_cli({"download-file-upload-content", "alice/site", kUploadUuid, "--output", target},
                                     {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, kBodyBrokeOff);
    std::ifstream file(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "old content");
}

// The request is answered, then the output path under a missing directory cannot be created. The
// run fails with the OS error for that path after its one request.
TEST(Faults, DownloadIntoADirectoryThatCannotTakeTheFileLeavesNothing) {
    MockServer server;
    server.script({Answer{200, "content", "application/octet-stream"}});
    const RunResult result =
        run_cli({"download-file-upload-content", "alice/site", kUploadUuid, "--output",
                 "/proc/no-such-directory/out.bin"},
                {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "No such file or directory (os error 2)\n");
    EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
}  // namespace quarnel::testing
