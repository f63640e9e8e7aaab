// create-fork (with and without waiting), list-forks and get-fork.

#include <gtest/gtest.h>

#include "support/family_table.hpp"
#include "support/harness.hpp"

namespace quarnel::testing {
namespace {

// Runs the CLI's fork commands end to end against canned server answers. Each Row gives the
// arguments, the answers to serve in order, the requests expected and the expected stdout, stderr
// and exit status, and check_row compares them. The table covers create-fork with and without
// --wait, list-forks and get-fork. Two standalone tests check connection use across the poll wait
// and the exact long help text. kSelf answers the user lookup that a bare repo slug triggers,
// which is how "alice" ends up in the user paths.
constexpr const char* kSelf = R"({"username":"alice"})";
// With --wait this notice goes to stderr before the first poll, even when the create answer
// already says ready, as wait_notice_even_when_the_fork_is_ready expects.
constexpr const char* kNotice = "Fork created in pending state; waiting...\n";

// Builds a fork record as the server sends it, with keys in alphabetical order and an "extra"
// field that printed() leaves out. Comparing fork(s) with printed(s) therefore checks that the CLI
// reorders the kept fields and drops unknown ones.
std::string fork(const std::string& status) {
    return R"({"created_at":"2024-05-01T10:00:00Z","extra":[1],"status":")" + status + R"(","uuid":"f-1"})";
}
// Expected stdout for a fork record: uuid, status and created_at in that order, followed by one
// newline.
std::string printed(const std::string& status) {
    return R"({"uuid":"f-1","status":")" + status + R"(","created_at":"2024-05-01T10:00:00Z"})" + "\n";
}

// Path that a teams/platform/website locator maps to. A bare slug maps to /v1/users/<name>/...
// instead, once the user lookup has run.
const std::string kForks = "/v1/teams/platform/repos/website/forks";
// With no options the create body is an empty JSON object. Each poll fetches the fork by the uuid
// "f-1" taken from the create answer.
const ExpectedRequest kCreate{"POST", kForks, "{}"};
const ExpectedRequest kPoll{"GET", "/v1/forks/f-1", ""};

// list-forks and get-fork print whatever JSON the server returns, so this answer comes back as the
// same text plus a newline (kOkPrinted).
const Answer kOk{200, R"({"ok":true})"};
const std::string kOkPrinted = "{\"ok\":true}\n";
const std::string kRepoPath = "/v1/teams/platform/repos/website";
// Tail of the error for an unknown unit, joined after the unit in wait_with_an_unknown_unit.
const std::string kUnits =
    "supported units: ns, us/µs, ms, sec, min, hours, days, weeks, months, years (and few variations)";

// The rows whose answers and requests are empty expect the CLI to fail before sending anything.
// wait_empty_after_the_user_lookup shows that a bare slug's user lookup runs before the wait
// duration is parsed. In wait_times_out_between_polls, four answers are queued but only two polls
// are expected: with a 1s limit and one poll interval per row, the third poll never goes out. In
// wait_zero_times_out_after_one_poll, a zero limit still allows one poll before the time-out.
std::vector<Row> fork_rows() {
    // Options go into the create body in the order owner_team_slug, name, slug, visibility,
    // whatever order they were typed in. Failures print the server body and then a status line on
    // stderr, with exit status 1. A failed fork prints the record and still exits 1. "forever" is
    // matched only in lower case: other spellings fall through to duration parsing.
    return {
        // create-fork: the body sent and the record printed
        {.name = "create_sends_an_empty_object",
         .args = {"create-fork", "teams/platform/website"},
         .answers = {Answer{201, fork("pending")}},
         .requests = {kCreate},
         .out = printed("pending")},
        {.name = "create_for_a_bare_slug_looks_up_the_user",
         .args = {"create-fork", "website", "--visibility", "private", "--slug", "my-fork"},
         .answers = {Answer{200, kSelf}, Answer{201, fork("pending")}},
         .requests = {{"GET", "/v1/users/self", ""},
                      {"POST", "/v1/users/alice/repos/website/forks", R"({"slug":"my-fork","visibility":"private"})"}},
         .out = printed("pending")},
        {.name = "create_every_option_in_record_order",
         .args = {"create-fork", "teams/platform/website", "--visibility", "public", "--slug", "s", "--name", "N",
                  "--owner-team-slug", "t"},
         .answers = {Answer{201, fork("pending")}},
         .requests = {{"POST", kForks, R"({"owner_team_slug":"t","name":"N","slug":"s","visibility":"public"})"}},
         .out = printed("pending")},
        // Without --wait the record is printed whatever its status.
        {.name = "create_without_wait_prints_any_status",
         .args = {"create-fork", "teams/platform/website"},
         .answers = {Answer{201, fork("failed")}},
         .requests = {kCreate},
         .out = printed("failed")},
        {.name = "create_answer_that_is_no_fork",
         .args = {"create-fork", "teams/platform/website"},
         .answers = {Answer{201, R"({"uuid":"f-1"})"}},
         .requests = {kCreate},
         .err = "failed to parse JSON response: error decoding response body\n",
         .status = 1},
        {.name = "create_refused_by_the_server",
         .args = {"create-fork", "teams/platform/website"},
         .answers = {Answer{409, R"({"error":"exists"})"}},
         .requests = {kCreate},
         .err = "{\"error\":\"exists\"}\nrequest failed with status 409 Conflict\n",
         .status = 1},
        // create-fork --wait, settled by the first poll, so nothing sleeps
        // The notice is written even when the create answer is no longer pending.
        {.name = "wait_notice_even_when_the_fork_is_ready",
         .args = {"create-fork", "teams/platform/website", "--wait"},
         .answers = {Answer{201, fork("ready")}, Answer{200, fork("ready")}},
         .requests = {kCreate, kPoll},
         .out = printed("ready"),
         .err = kNotice},
        {.name = "wait_forever_until_the_fork_failed",
         .args = {"create-fork", "teams/platform/website", "--wait=forever"},
         .answers = {Answer{201, fork("pending")}, Answer{200, fork("failed")}},
         .requests = {kCreate, kPoll},
         .out = printed("failed"),
         .err = std::string(kNotice) + "Fork failed.\nfork failed\n",
         .status = 1},
        {.name = "wait_zero_times_out_after_one_poll",
         .args = {"create-fork", "teams/platform/website", "--wait", "0"},
         .answers = {Answer{201, fork("pending")}, Answer{200, fork("pending")}},
         .requests = {kCreate, kPoll},
         .err = std::string(kNotice) + "timed out waiting for fork f-1\n",
         .status = 1},
        {.name = "wait_poll_failure",
         .args = {"create-fork", "teams/platform/website", "--wait", "1h 30m"},
         .answers = {Answer{201, fork("pending")}, Answer{500, "oops"}},
         .requests = {kCreate, kPoll},
         .err = std::string(kNotice) + "oops\nrequest failed with status 500 Internal Server Error\n",
         .status = 1},
        {.name = "wait_poll_answer_that_is_no_fork",
         .args = {"create-fork", "teams/platform/website", "--wait", "1.5h"},
         .answers = {Answer{201, fork("pending")}, Answer{200, "[]"}},
         .requests = {kCreate, kPoll},
         .err = std::string(kNotice) + "failed to parse JSON response: error decoding response body\n",
         .status = 1},
        // create-fork --wait with a value that is no duration: refused before creating
        {.name = "wait_without_a_unit",
         .args = {"create-fork", "teams/platform/website", "--wait", "60"},
         .err = "invalid wait duration '60': time unit needed, for example 60sec or 60ms\n",
         .status = 1},
        {.name = "wait_with_an_unknown_unit",
         .args = {"create-fork", "teams/platform/website", "--wait", "5x"},
         .err = "invalid wait duration '5x': unknown time unit \"x\", " + kUnits + "\n",
         .status = 1},
        {.name = "wait_forever_is_lower_case",
         .args = {"create-fork", "teams/platform/website", "--wait=Forever"},
         .err = "invalid wait duration 'Forever': expected number at 0\n",
         .status = 1},
        {.name = "wait_empty_after_the_user_lookup",
         .args = {"create-fork", "website", "--wait", ""},
         .answers = {Answer{200, kSelf}},
         .requests = {{"GET", "/v1/users/self", ""}},
         .err = "invalid wait duration '': value was empty\n",
         .status = 1},
        // create-fork --wait through one poll interval each
        {.name = "wait_polls_until_ready",
         .args = {"create-fork", "teams/platform/website", "--wait"},
         .answers = {Answer{201, fork("pending")}, Answer{200, fork("pending")}, Answer{200, fork("ready")}},
         .requests = {kCreate, kPoll, kPoll},
         .out = printed("ready"),
         .err = kNotice},
        {.name = "wait_times_out_between_polls",
         .args = {"create-fork", "teams/platform/website", "--wait", "1s"},
         .answers = {Answer{201, fork("pending")}, Answer{200, fork("pending")}, Answer{200, fork("pending")},
                     Answer{200, fork("ready")}},
         .requests = {kCreate, kPoll, kPoll},
         .err = std::string(kNotice) + "timed out waiting for fork f-1\n",
         .status = 1},
        // list-forks and get-fork
        {.name = "list",
         .args = {"list-forks", "teams/platform/website"},
         .answers = {kOk},
         .requests = {{"GET", kRepoPath + "/forks", ""}},
         .out = kOkPrinted},
        {.name = "list_bare_slug_with_paging",
         .args = {"list-forks", "website", "--per-page", "5", "--page", "1"},
         .answers = {Answer{200, kSelf}, kOk},
         .requests = {{"GET", "/v1/users/self", ""},
                      {"GET", "/v1/users/alice/repos/website/forks?page=1&per_page=5", ""}},
         .out = kOkPrinted},
        {.name = "get_upstream_fork",
         .args = {"get-fork", "teams/platform/website"},
         .answers = {kOk},
         .requests = {{"GET", kRepoPath + "/fork", ""}},
         .out = kOkPrinted},
        {.name = "get_fork_of_a_user",
         .args = {"get-fork", "teams/platform/website", "--owner", "alice"},
         .answers = {kOk},
         .requests = {{"GET", kRepoPath + "/forks/user/alice", ""}},
         .out = kOkPrinted},
        {.name = "get_fork_of_a_team",
         .args = {"get-fork", "teams/platform/website", "--owner", "teams/my-team"},
         .answers = {kOk},
         .requests = {{"GET", kRepoPath + "/forks/team/my-team", ""}},
         .out = kOkPrinted},
        {.name = "get_owner_of_three_parts_after_the_user_lookup",
         .args = {"get-fork", "website", "--owner", "teams/a/b"},
         .answers = {Answer{200, kSelf}},
         .requests = {{"GET", "/v1/users/self", ""}},
         .err = "invalid owner locator 'teams/a/b', expected 'teams/<team_slug>' or '<username>'\n",
         .status = 1},
        {.name = "get_owner_that_is_no_locator",
         .args = {"get-fork", "teams/platform/website", "--owner", "a"},
         .err = "invalid owner locator 'a', expected 'teams/<team_slug>' or '<username>'\n",
         .status = 1},
        // what the parser refuses
        refused("create_visibility_is_lower_case", {"create-fork", "teams/platform/website", "--visibility", "Public"}),
        refused("list_needs_a_repo", {"list-forks"}),
        refused("get_owner_needs_a_value", {"get-fork", "teams/platform/website", "--owner"}),
    };
}

// Each Row becomes one test case in this suite.
class Forks : public ::testing::TestWithParam<Row> {};
// check_row runs the CLI for the row and compares the requests sent and the output against the
// row.
TEST_P(Forks, Row) { check_row(GetParam()); }
// row_name turns each row's .name into the test name. Googletest needs these names unique and made
// only of letters, digits and underscores, so a new row needs a fresh name of that form.
INSTANTIATE_TEST_SUITE_P(Table, Forks, ::testing::ValuesIn(fork_rows()), row_name);

// Builds the full bytes of an HTTP/1.1 response for RawServer. Content-Length counts bytes from
// body.size(), so the client knows where the body ends on a connection that stays open.
std::string raw_answer(const std::string& status_line, const std::string& body) {
    return "HTTP/1.1 " + status_line + "\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The server keeps every connection open, but closes the one the first poll
// came on as soon as another request arrives on it, as a server whose idle
// time-out equals the poll interval may. The lookup, the creation and the
// first poll follow each other at once and share a connection; the poll after
// the wait goes out on a new one.
TEST(ForksFamily, PollAfterTheWaitGoesOutOnANewConnection) {
    // Answers are served in the order requests arrive: user lookup, create, first poll, then the
    // poll after the wait. Only the first poll's connection gets CloseIfReused.
    RawServer server({{raw_answer("200 OK", kSelf), Then::KeepOpen},
                      {raw_answer("201 Created", fork("pending")), Then::KeepOpen},
                      {raw_answer("200 OK", fork("pending")), Then::CloseIfReused},
                      {raw_answer("200 OK", fork("ready")), Then::KeepOpen}});
    // A bare "website" forces the user lookup, which makes four requests in all, the last one
    // following a real poll-interval wait.
    const RunResult result = run_cli({"create-fork", "website", "--wait"}, {.env = api_env(server.base_url())});
    // Streaming err on failure shows the CLI's own message when the exit status is wrong.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, printed("ready"));
    EXPECT_EQ(result.err, kNotice);
    // requests are kept in arrival order, so index 3 is the poll sent after the wait.
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    // Only the request line is compared, cut at the first CRLF, so headers can change without
    // breaking this check.
    EXPECT_EQ(requests[3].substr(0, requests[3].find("\r\n")), "GET /v1/forks/f-1 HTTP/1.1");
    // Two connections means the first three requests shared one, and the late poll opened a new
    // one instead of failing on the closed connection.
    EXPECT_EQ(server.connections(), 2u);
}

// --help exits 0 and prints the whole long help on stdout. The text is compared exactly, so any
// change to the wording or wrapping of the help must be made here too.
TEST(ForksFamily, HelpShowsTheLongHelpText) {
    const RunResult result = run_cli({"create-fork", "--help"}, {});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "Create a fork of a repo.\n"
              "\n"
              "Forks the upstream repo. The fork is created asynchronously. Use\n"
              "`--wait` to block until the fork completes, or `--wait 60s` to\n"
              "set a timeout.\n"
              "\n"
              "Examples:\n"
              "\n"
              "  create-fork teams/platform/website\n"
              "  create-fork teams/platform/website --slug my-fork --wait\n"
              "  create-fork teams/platform/website --owner-team-slug my-team --wait 120s\n"
              "\n"
              "Usage: quarnel-cli create-fork [OPTIONS] <REPO>\n"
              "\n"
              "Arguments:\n"
              "  <REPO>\n"
              "          Upstream repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`), or "
              "`<repo_slug>` for authenticated user\n"
              "\n"
              "Options:\n"
              "      --owner-team-slug <OWNER_TEAM_SLUG>\n"
              "          Fork owner team slug (optional)\n"
              "\n"
              "      --name <NAME>\n"
              "          Fork repo name (optional)\n"
              "\n"
              "      --slug <SLUG>\n"
              "          Fork repo slug (optional)\n"
              "\n"
              "      --visibility <VISIBILITY>\n"
              "          Fork repo visibility (optional)\n"
              "\n"
              "          [possible values: public, private]\n"
              "\n"
              "      --wait [<WAIT>]\n"
              "          Wait for the fork to finish. Pass a timeout like `60s`, or omit the value to wait forever\n"
              "\n"
              "  -h, --help\n"
              "          Print help (see a summary with '-h')\n");
}

}  // namespace
}  // namespace quarnel::testing
