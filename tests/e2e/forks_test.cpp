// create-fork (with and without waiting), list-forks and get-fork.

#include <gtest/gtest.h>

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

struct Sent {
    std::string method;
    std::string target;
    std::string body;
};

struct Row {
    std::vector<std::string> args;
    std::vector<Answer> answers;
    std::vector<Sent> sent;
    int status;
    std::string out;
    std::string err;
};

void check_rows(const std::vector<Row>& rows) {
    MockServer server;
    for (const auto& row : rows) {
        server.script(row.answers);
        const RunResult result = run_cli(row.args, {.env = api_env(server.base_url())});
        std::string label;
        for (const auto& arg : row.args) label += arg + " ";
        EXPECT_EQ(result.status, row.status) << label;
        EXPECT_EQ(result.out, row.out) << label;
        EXPECT_EQ(result.err, row.err) << label;
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), row.sent.size()) << label;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].method, row.sent[i].method) << label;
            EXPECT_EQ(requests[i].target, row.sent[i].target) << label;
            EXPECT_EQ(requests[i].body, row.sent[i].body) << label;
            EXPECT_EQ(requests[i].header("authorization"), "Bearer secret-token") << label;
            if (requests[i].method == "POST") {
                EXPECT_EQ(requests[i].header("content-type"), "application/json") << label;
            }
        }
    }
}

const std::string kForks = "/v1/teams/platform/repos/website/forks";
const Sent kCreate{"POST", kForks, "{}"};
const Sent kPoll{"GET", "/v1/forks/f-1", ""};

TEST(ForksFamily, CreateForkSendsTheBodyAndPrintsTheRecord) {
    check_rows({
        {{"create-fork", "teams/platform/website"}, {Answer{201, fork("pending")}}, {kCreate}, 0,
         printed("pending"), ""},
        {{"create-fork", "website", "--visibility", "private", "--slug", "my-fork"},
         {Answer{200, kSelf}, Answer{201, fork("pending")}},
         {{"GET", "/v1/users/self", ""},
          {"POST", "/v1/users/alice/repos/website/forks", R"({"slug":"my-fork","visibility":"private"})"}},
         0, printed("pending"), ""},
        {{"create-fork", "teams/platform/website", "--visibility", "public", "--slug", "s", "--name", "N",
          "--owner-team-slug", "t"},
         {Answer{201, fork("pending")}},
         {{"POST", kForks, R"({"owner_team_slug":"t","name":"N","slug":"s","visibility":"public"})"}}, 0,
         printed("pending"), ""},
        // Without --wait the record is printed whatever its status.
        {{"create-fork", "teams/platform/website"}, {Answer{201, fork("failed")}}, {kCreate}, 0, printed("failed"),
         ""},
        {{"create-fork", "teams/platform/website"}, {Answer{201, R"({"uuid":"f-1"})"}}, {kCreate}, 1, "",
         "failed to parse JSON response: error decoding response body\n"},
        {{"create-fork", "teams/platform/website"}, {Answer{409, R"({"error":"exists"})"}}, {kCreate}, 1, "",
         "{\"error\":\"exists\"}\nrequest failed with status 409 Conflict\n"},
    });
}

TEST(ForksFamily, CreateForkWaitsWithoutSleepingWhenTheFirstPollSettlesIt) {
    check_rows({
        // The notice is written even when the create answer is no longer pending.
        {{"create-fork", "teams/platform/website", "--wait"},
         {Answer{201, fork("ready")}, Answer{200, fork("ready")}}, {kCreate, kPoll}, 0, printed("ready"), kNotice},
        {{"create-fork", "teams/platform/website", "--wait=forever"},
         {Answer{201, fork("pending")}, Answer{200, fork("failed")}}, {kCreate, kPoll}, 1, printed("failed"),
         std::string(kNotice) + "Fork failed.\nfork failed\n"},
        {{"create-fork", "teams/platform/website", "--wait", "0"},
         {Answer{201, fork("pending")}, Answer{200, fork("pending")}}, {kCreate, kPoll}, 1, "",
         std::string(kNotice) + "timed out waiting for fork f-1\n"},
        {{"create-fork", "teams/platform/website", "--wait", "1h 30m"},
         {Answer{201, fork("pending")}, Answer{500, "oops"}}, {kCreate, kPoll}, 1, "",
         std::string(kNotice) + "oops\nrequest failed with status 500 Internal Server Error\n"},
        {{"create-fork", "teams/platform/website", "--wait", "1.5h"},
         {Answer{201, fork("pending")}, Answer{200, "[]"}}, {kCreate, kPoll}, 1, "",
         std::string(kNotice) + "failed to parse JSON response: error decoding response body\n"},
    });
}

TEST(ForksFamily, CreateForkRefusesAWaitThatIsNotADurationBeforeCreating) {
    const std::string units =
        "supported units: ns, us/µs, ms, sec, min, hours, days, weeks, months, years (and few variations)";
    check_rows({
        {{"create-fork", "teams/platform/website", "--wait", "60"}, {}, {}, 1, "",
         "invalid wait duration '60': time unit needed, for example 60sec or 60ms\n"},
        {{"create-fork", "teams/platform/website", "--wait", "5x"}, {}, {}, 1, "",
         "invalid wait duration '5x': unknown time unit \"x\", " + units + "\n"},
        {{"create-fork", "teams/platform/website", "--wait=Forever"}, {}, {}, 1, "",
         "invalid wait duration 'Forever': expected number at 0\n"},
        {{"create-fork", "website", "--wait", ""}, {Answer{200, kSelf}}, {{"GET", "/v1/users/self", ""}}, 1, "",
         "invalid wait duration '': value was empty\n"},
    });
}

// The two rows that sleep through one poll interval each.
TEST(ForksFamily, CreateForkPollsEveryTwoSecondsUntilDoneOrTimedOut) {
    check_rows({
        {{"create-fork", "teams/platform/website", "--wait"},
         {Answer{201, fork("pending")}, Answer{200, fork("pending")}, Answer{200, fork("ready")}},
         {kCreate, kPoll, kPoll}, 0, printed("ready"), kNotice},
        {{"create-fork", "teams/platform/website", "--wait", "1s"},
         {Answer{201, fork("pending")}, Answer{200, fork("pending")}, Answer{200, fork("pending")},
          Answer{200, fork("ready")}},
         {kCreate, kPoll, kPoll}, 1, "", std::string(kNotice) + "timed out waiting for fork f-1\n"},
    });
}

TEST(ForksFamily, ListAndGetForkChooseTheirPaths) {
    const Answer ok{200, R"({"ok":true})"};
    const std::string out = "{\"ok\":true}\n";
    const std::string repo = "/v1/teams/platform/repos/website";
    check_rows({
        {{"list-forks", "teams/platform/website"}, {ok}, {{"GET", repo + "/forks", ""}}, 0, out, ""},
        {{"list-forks", "website", "--per-page", "5", "--page", "1"}, {Answer{200, kSelf}, ok},
         {{"GET", "/v1/users/self", ""}, {"GET", "/v1/users/alice/repos/website/forks?page=1&per_page=5", ""}}, 0,
         out, ""},
        {{"get-fork", "teams/platform/website"}, {ok}, {{"GET", repo + "/fork", ""}}, 0, out, ""},
        {{"get-fork", "teams/platform/website", "--owner", "alice"}, {ok}, {{"GET", repo + "/forks/user/alice", ""}},
         0, out, ""},
        {{"get-fork", "teams/platform/website", "--owner", "teams/my-team"}, {ok},
         {{"GET", repo + "/forks/team/my-team", ""}}, 0, out, ""},
        {{"get-fork", "website", "--owner", "teams/a/b"}, {Answer{200, kSelf}}, {{"GET", "/v1/users/self", ""}}, 1,
         "", "invalid owner locator 'teams/a/b', expected 'teams/<team_slug>' or '<username>'\n"},
        {{"get-fork", "teams/platform/website", "--owner", "a"}, {}, {}, 1, "",
         "invalid owner locator 'a', expected 'teams/<team_slug>' or '<username>'\n"},
    });
}

TEST(ForksFamily, ParserRefusesWhatTheDefinitionsForbid) {
    MockServer server;
    for (const std::vector<std::string>& args : {
             std::vector<std::string>{"create-fork", "teams/platform/website", "--visibility", "Public"},
             std::vector<std::string>{"list-forks"},
             std::vector<std::string>{"get-fork", "teams/platform/website", "--owner"},
         }) {
        const RunResult result = run_cli(args, {.env = api_env(server.base_url())});
        EXPECT_EQ(result.status, 2) << args.back();
        EXPECT_EQ(result.err.rfind("error: ", 0), 0u) << result.err;
        EXPECT_TRUE(server.requests().empty());
    }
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
