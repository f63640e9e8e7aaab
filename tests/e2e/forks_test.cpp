// create-fork (with and without waiting), list-forks and get-fork.

#include <gtest/gtest.h>

#include "support/family_table.hpp"
#include "support/harness.hpp"

namespace quarnel::testing {
namespace {

constexpr const char* kSelf = R"({"username":"alice"})";
constexpr const char* kNotice = "Fork created in pending state; waiting...\n";

std::string fork(const std::string& status) {
    return R"({"created_at":"2024-05-01T10:00:00Z","extra":[1],"status":")" + status + R"(","uuid":"f-1"})";
}
std::string printed(const std::string& status) {
    return R"({"uuid":"f-1","status":")" + status + R"(","created_at":"2024-05-01T10:00:00Z"})" + "\n";
}

const std::string kForks = "/v1/teams/platform/repos/website/forks";
const ExpectedRequest kCreate{"POST", kForks, "{}"};
const ExpectedRequest kPoll{"GET", "/v1/forks/f-1", ""};

const Answer kOk{200, R"({"ok":true})"};
const std::string kOkPrinted = "{\"ok\":true}\n";
const std::string kRepoPath = "/v1/teams/platform/repos/website";
const std::string kUnits =
    "supported units: ns, us/µs, ms, sec, min, hours, days, weeks, months, years (and few variations)";

std::vector<Row> fork_rows() {
    return {
        // create-fork: the body sent and the record printed
        {"create_sends_an_empty_object",
         {"create-fork", "teams/platform/website"},
         std::nullopt,
         {Answer{201, fork("pending")}},
         {kCreate},
         printed("pending"),
         "",
         0},
        {"create_for_a_bare_slug_looks_up_the_user",
         {"create-fork", "website", "--visibility", "private", "--slug", "my-fork"},
         std::nullopt,
         {Answer{200, kSelf}, Answer{201, fork("pending")}},
         {{"GET", "/v1/users/self", ""},
          {"POST", "/v1/users/alice/repos/website/forks", R"({"slug":"my-fork","visibility":"private"})"}},
         printed("pending"),
         "",
         0},
        {"create_every_option_in_record_order",
         {"create-fork", "teams/platform/website", "--visibility", "public", "--slug", "s", "--name", "N",
          "--owner-team-slug", "t"},
         std::nullopt,
         {Answer{201, fork("pending")}},
         {{"POST", kForks, R"({"owner_team_slug":"t","name":"N","slug":"s","visibility":"public"})"}},
         printed("pending"),
         "",
         0},
        // Without --wait the record is printed whatever its status.
        {"create_without_wait_prints_any_status",
         {"create-fork", "teams/platform/website"},
         std::nullopt,
         {Answer{201, fork("failed")}},
         {kCreate},
         printed("failed"),
         "",
         0},
        {"create_answer_that_is_no_fork",
         {"create-fork", "teams/platform/website"},
         std::nullopt,
         {Answer{201, R"({"uuid":"f-1"})"}},
         {kCreate},
         "",
         "failed to parse JSON response: error decoding response body\n",
         1},
        {"create_refused_by_the_server",
         {"create-fork", "teams/platform/website"},
         std::nullopt,
         {Answer{409, R"({"error":"exists"})"}},
         {kCreate},
         "",
         "{\"error\":\"exists\"}\nrequest failed with status 409 Conflict\n",
         1},
        // create-fork --wait, settled by the first poll, so nothing sleeps
        // The notice is written even when the create answer is no longer pending.
        {"wait_notice_even_when_the_fork_is_ready",
         {"create-fork", "teams/platform/website", "--wait"},
         std::nullopt,
         {Answer{201, fork("ready")}, Answer{200, fork("ready")}},
         {kCreate, kPoll},
         printed("ready"),
         kNotice,
         0},
        {"wait_forever_until_the_fork_failed",
         {"create-fork", "teams/platform/website", "--wait=forever"},
         std::nullopt,
         {Answer{201, fork("pending")}, Answer{200, fork("failed")}},
         {kCreate, kPoll},
         printed("failed"),
         std::string(kNotice) + "Fork failed.\nfork failed\n",
         1},
        {"wait_zero_times_out_after_one_poll",
         {"create-fork", "teams/platform/website", "--wait", "0"},
         std::nullopt,
         {Answer{201, fork("pending")}, Answer{200, fork("pending")}},
         {kCreate, kPoll},
         "",
         std::string(kNotice) + "timed out waiting for fork f-1\n",
         1},
        {"wait_poll_failure",
         {"create-fork", "teams/platform/website", "--wait", "1h 30m"},
         std::nullopt,
         {Answer{201, fork("pending")}, Answer{500, "oops"}},
         {kCreate, kPoll},
         "",
         std::string(kNotice) + "oops\nrequest failed with status 500 Internal Server Error\n",
         1},
        {"wait_poll_answer_that_is_no_fork",
         {"create-fork", "teams/platform/website", "--wait", "1.5h"},
         std::nullopt,
         {Answer{201, fork("pending")}, Answer{200, "[]"}},
         {kCreate, kPoll},
         "",
         std::string(kNotice) + "failed to parse JSON response: error decoding response body\n",
         1},
        // create-fork --wait with a value that is no duration: refused before creating
        {"wait_without_a_unit",
         {"create-fork", "teams/platform/website", "--wait", "60"},
         std::nullopt,
         {},
         {},
         "",
         "invalid wait duration '60': time unit needed, for example 60sec or 60ms\n",
         1},
        {"wait_with_an_unknown_unit",
         {"create-fork", "teams/platform/website", "--wait", "5x"},
         std::nullopt,
         {},
         {},
         "",
         "invalid wait duration '5x': unknown time unit \"x\", " + kUnits + "\n",
         1},
        {"wait_forever_is_lower_case",
         {"create-fork", "teams/platform/website", "--wait=Forever"},
         std::nullopt,
         {},
         {},
         "",
         "invalid wait duration 'Forever': expected number at 0\n",
         1},
        {"wait_empty_after_the_user_lookup",
         {"create-fork", "website", "--wait", ""},
         std::nullopt,
         {Answer{200, kSelf}},
         {{"GET", "/v1/users/self", ""}},
         "",
         "invalid wait duration '': value was empty\n",
         1},
        // create-fork --wait through one poll interval each
        {"wait_polls_until_ready",
         {"create-fork", "teams/platform/website", "--wait"},
         std::nullopt,
         {Answer{201, fork("pending")}, Answer{200, fork("pending")}, Answer{200, fork("ready")}},
         {kCreate, kPoll, kPoll},
         printed("ready"),
         kNotice,
         0},
        {"wait_times_out_between_polls",
         {"create-fork", "teams/platform/website", "--wait", "1s"},
         std::nullopt,
         {Answer{201, fork("pending")}, Answer{200, fork("pending")}, Answer{200, fork("pending")},
          Answer{200, fork("ready")}},
         {kCreate, kPoll, kPoll},
         "",
         std::string(kNotice) + "timed out waiting for fork f-1\n",
         1},
        // list-forks and get-fork
        {"list",
         {"list-forks", "teams/platform/website"},
         std::nullopt,
         {kOk},
         {{"GET", kRepoPath + "/forks", ""}},
         kOkPrinted,
         "",
         0},
        {"list_bare_slug_with_paging",
         {"list-forks", "website", "--per-page", "5", "--page", "1"},
         std::nullopt,
         {Answer{200, kSelf}, kOk},
         {{"GET", "/v1/users/self", ""}, {"GET", "/v1/users/alice/repos/website/forks?page=1&per_page=5", ""}},
         kOkPrinted,
         "",
         0},
        {"get_upstream_fork",
         {"get-fork", "teams/platform/website"},
         std::nullopt,
         {kOk},
         {{"GET", kRepoPath + "/fork", ""}},
         kOkPrinted,
         "",
         0},
        {"get_fork_of_a_user",
         {"get-fork", "teams/platform/website", "--owner", "alice"},
         std::nullopt,
         {kOk},
         {{"GET", kRepoPath + "/forks/user/alice", ""}},
         kOkPrinted,
         "",
         0},
        {"get_fork_of_a_team",
         {"get-fork", "teams/platform/website", "--owner", "teams/my-team"},
         std::nullopt,
         {kOk},
         {{"GET", kRepoPath + "/forks/team/my-team", ""}},
         kOkPrinted,
         "",
         0},
        {"get_owner_of_three_parts_after_the_user_lookup",
         {"get-fork", "website", "--owner", "teams/a/b"},
         std::nullopt,
         {Answer{200, kSelf}},
         {{"GET", "/v1/users/self", ""}},
         "",
         "invalid owner locator 'teams/a/b', expected 'teams/<team_slug>' or '<username>'\n",
         1},
        {"get_owner_that_is_no_locator",
         {"get-fork", "teams/platform/website", "--owner", "a"},
         std::nullopt,
         {},
         {},
         "",
         "invalid owner locator 'a', expected 'teams/<team_slug>' or '<username>'\n",
         1},
        // what the parser refuses
        refused("create_visibility_is_lower_case", {"create-fork", "teams/platform/website", "--visibility", "Public"}),
        refused("list_needs_a_repo", {"list-forks"}),
        refused("get_owner_needs_a_value", {"get-fork", "teams/platform/website", "--owner"}),
    };
}

class Forks : public ::testing::TestWithParam<Row> {};
TEST_P(Forks, Row) { check_row(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Table, Forks, ::testing::ValuesIn(fork_rows()), row_name);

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
    RawServer server({{raw_answer("200 OK", kSelf), Then::KeepOpen},
                      {raw_answer("201 Created", fork("pending")), Then::KeepOpen},
                      {raw_answer("200 OK", fork("pending")), Then::CloseIfReused},
                      {raw_answer("200 OK", fork("ready")), Then::KeepOpen}});
    const RunResult result = run_cli({"create-fork", "website", "--wait"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, printed("ready"));
    EXPECT_EQ(result.err, kNotice);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[3].substr(0, requests[3].find("\r\n")), "GET /v1/forks/f-1 HTTP/1.1");
    EXPECT_EQ(server.connections(), 2u);
}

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
