// list-timers, get-timer, create-timer, update-timer and delete-timer.

#include <gtest/gtest.h>

#include "support/harness.hpp"

namespace quarnel::testing {
namespace {

struct Sent {
    std::string method;
    std::string target;
    std::string body;
};

struct Row {
    std::vector<std::string> args;
    std::optional<std::string> stdin_text;
    std::vector<Answer> answers;
    std::vector<Sent> sent;
    std::string out;
    std::string err;
    int status;
};

const Answer kSelf{200, R"({"username":"alice"})"};
const Answer kOk{200, R"({"ok":true})"};
const std::string kPrinted = "{\"ok\":true}\n";
const std::string kBadStdin = "failed to read pull body from stdin\n";

void expect_row(const Row& row) {
    MockServer server;
    server.script(row.answers);
    const RunResult result =
        run_cli(row.args, {.env = api_env(server.base_url()), .stdin_text = row.stdin_text});
    const std::string label = ::testing::PrintToString(row.args);
    EXPECT_EQ(result.status, row.status) << label;
    EXPECT_EQ(result.out, row.out) << label;
    EXPECT_EQ(result.err, row.err) << label;
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), row.sent.size()) << label;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].method, row.sent[i].method) << label;
        EXPECT_EQ(requests[i].target, row.sent[i].target) << label;
        EXPECT_EQ(requests[i].body, row.sent[i].body) << label;
        const auto content_type = requests[i].header("content-type");
        if (row.sent[i].body.empty()) {
            EXPECT_FALSE(content_type) << label;
        } else {
            EXPECT_EQ(content_type, "application/json") << label;
        }
    }
}

TEST(TimersFamily, SendsTheRequestOfEachSubcommand) {
    const std::vector<Row> rows = {
        {{"list-timers"},
         {},
         {kSelf, kOk},
         {{"GET", "/v1/users/self", ""}, {"GET", "/v1/users/alice/timers", ""}},
         kPrinted, "", 0},
        {{"list-timers", "--repo", "teams/platform/website", "--status", "active"},
         {},
         {kOk},
         {{"GET", "/v1/teams/platform/repos/website/timers?status=active", ""}},
         kPrinted, "", 0},
        {{"get-timer", "abc-123", "--team", "teams/platform"},
         {},
         {kOk},
         {{"GET", "/v1/teams/platform/timers/abc-123", ""}},
         kPrinted, "", 0},
        {{"delete-timer", "abc-123", "--team", "platform"},
         {},
         {kOk},
         {{"DELETE", "/v1/teams/platform/timers/abc-123", ""}},
         kPrinted, "", 0},
        {{"delete-timer", "abc-123", "--repo", "website"},
         {},
         {kSelf, kOk},
         {{"GET", "/v1/users/self", ""}, {"DELETE", "/v1/users/alice/repos/website/timers/abc-123", ""}},
         kPrinted, "", 0},
        // The timer id is encoded as one path segment.
        {{"get-timer", "a/b", "--repo", "alice/website"},
         {},
         {kOk},
         {{"GET", "/v1/users/alice/repos/website/timers/a%2Fb", ""}},
         kPrinted, "", 0},
        {{"create-timer", "stand up", "--run-in", "5m"},
         {},
         {kSelf, kOk},
         {{"GET", "/v1/users/self", ""}, {"POST", "/v1/users/alice/timers", R"({"message":"stand up","run_in":"5m"})"}},
         kPrinted, "", 0},
        {{"create-timer", "daily standup", "--team", "platform", "--time-of-day", "09:00", "--days-of-week",
          "Mon,Tue,Wed,Thu,Fri", "--timezone", "UTC"},
         {},
         {kOk},
         {{"POST", "/v1/teams/platform/timers",
           R"({"message":"daily standup","time_of_day":"09:00","days_of_week":["Mon","Tue","Wed","Thu","Fri"],)"
           R"("timezone":"UTC"})"}},
         kPrinted, "", 0},
        // The message defaults to standard input, read whole, newline included.
        {{"create-timer", "--every-seconds", "3600", "--status", "paused"},
         "piped message\n",
         {kSelf, kOk},
         {{"GET", "/v1/users/self", ""},
          {"POST", "/v1/users/alice/timers",
           R"({"message":"piped message\n","status":"paused","every_seconds":3600})"}}, kPrinted, "", 0},
        {{"create-timer", "--run-in", "1h", "--team", "platform"},
         "",
         {kOk},
         {{"POST", "/v1/teams/platform/timers", R"({"message":"","run_in":"1h"})"}},
         kPrinted, "", 0},
        // Empty texts and empty day pieces are sent as they are.
        {{"create-timer", "", "--repo", "alice/website", "--run-at", "2030-01-01T00:00:00Z", "--days-of-week",
          "Mon,,Fri", "--days-of-week", "all", "--timezone", ""},
         {},
         {kOk},
         {{"POST", "/v1/users/alice/repos/website/timers",
           R"({"message":"","run_at":"2030-01-01T00:00:00Z","days_of_week":["Mon","","Fri","all"],"timezone":""})"}},
         kPrinted, "", 0},
        {{"update-timer", "abc-123"},
         {},
         {kSelf, kOk},
         {{"GET", "/v1/users/self", ""}, {"PUT", "/v1/users/alice/timers/abc-123", "{}"}},
         kPrinted, "", 0},
        {{"update-timer", "abc-123", "--team", "platform", "--status", "paused"},
         {},
         {kOk},
         {{"PUT", "/v1/teams/platform/timers/abc-123", R"({"status":"paused"})"}},
         kPrinted, "", 0},
        {{"update-timer", "abc-123", "new message", "--team", "platform", "--every-seconds=-1"},
         {},
         {kOk},
         {{"PUT", "/v1/teams/platform/timers/abc-123", R"({"message":"new message","every_seconds":-1})"}},
         kPrinted, "", 0},
        {{"update-timer", "abc-123", "-", "--repo", "teams/platform/website"},
         "piped\n",
         {kOk},
         {{"PUT", "/v1/teams/platform/repos/website/timers/abc-123", R"({"message":"piped\n"})"}},
         kPrinted, "", 0},
    };
    for (const auto& row : rows) expect_row(row);
}

TEST(TimersFamily, ReportsEachFailureOfItsOwnStep) {
    const std::vector<Row> rows = {
        // Standard input is read before the user lookup, so a bad read sends nothing.
        {{"create-timer", "--run-in", "5m"}, "bad \xff byte", {}, {}, "", kBadStdin, 1},
        {{"update-timer", "abc-123", "-"}, "bad \xff byte", {}, {}, "", kBadStdin, 1},
        {{"list-timers", "--team", ""},
         {}, {}, {}, "", "invalid owner locator 'teams/', expected 'teams/<team_slug>' or '<username>'\n", 1},
        {{"create-timer", "x", "--repo", "a/b/c"},
         {},
         {},
         {},
         "",
         "invalid repo locator 'a/b/c', expected 'teams/<team_slug>/<repo_slug>' or '<username>/<repo_slug>'\n",
         1},
        {{"delete-timer", "..", "--team", "platform"}, {}, {}, {}, "", "invalid path segment '..'\n", 1},
        {{"get-timer", "abc-123"},
         {},
         {Answer{500, "oops"}},
         {{"GET", "/v1/users/self", ""}},
         "", "oops\nrequest failed with status 500 Internal Server Error\n", 1},
        {{"create-timer", "x", "--team", "platform", "--run-in", "soon"},
         {},
         {Answer{422, R"({"error":"bad run_in"})"}},
         {{"POST", "/v1/teams/platform/timers", R"({"message":"x","run_in":"soon"})"}},
         "", "{\"error\":\"bad run_in\"}\nrequest failed with status 422 Unprocessable Entity\n", 1},
    };
    for (const auto& row : rows) expect_row(row);
}

TEST(TimersFamily, ParserRefusesWhatTheDefinitionsForbid) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
        {{"get-timer"}, "error: the following required argument was not provided:\n  <TIMER_UUID>\n"},
        {{"list-timers", "--team", "platform", "--repo", "website"},
         "error: the argument '--repo <REPO>' cannot be used with '--team <TEAM>'\n"},
        {{"create-timer", "x", "--run-in", "5m", "--every-seconds", "60"},
         "error: the argument '--every-seconds <EVERY_SECONDS>' cannot be used with '--run-in <RUN_IN>'\n"},
        {{"update-timer", "abc-123", "--time-of-day", "09:00", "--days-of-week", "Mon", "--run-at", "now"},
         "error: the argument '--run-at <RUN_AT>' cannot be used with '--time-of-day <TIME_OF_DAY>'\n"},
        {{"create-timer", "x", "--time-of-day", "09:30"},
         "error: the following required argument was not provided:\n  --days-of-week <DAYS_OF_WEEK>\n"},
        {{"create-timer", "a", "b"}, "error: unexpected argument 'b' found\n"},
    };
    for (const auto& [args, error_start] : rows) {
        MockServer server;
        const RunResult result = run_cli(args, {.env = api_env(server.base_url())});
        EXPECT_EQ(result.status, 2) << args.back();
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind(error_start, 0), 0u) << result.err;
        EXPECT_TRUE(server.requests().empty());
    }
}

TEST(TimersFamily, HelpShowsTheLongHelpText) {
    const RunResult result = run_cli({"update-timer", "--help"}, {});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "Update a timer.\n"
              "\n"
              "Schedule flags replace the whole schedule, because the one-off and\n"
              "repeating shapes are mutually exclusive.\n"
              "\n"
              "Examples:\n"
              "\n"
              "  update-timer abc-123 \"new message\"\n"
              "  update-timer abc-123 --status paused\n"
              "  echo \"piped\" | update-timer abc-123 -\n"
              "\n"
              "Usage: quarnel-cli update-timer [OPTIONS] <TIMER_UUID> [MESSAGE]\n"
              "\n"
              "Arguments:\n"
              "  <TIMER_UUID>\n"
              "          Timer uuid\n"
              "\n"
              "  [MESSAGE]\n"
              "          New message. Pass '-' to read from stdin\n"
              "\n"
              "Options:\n"
              "      --team <TEAM>\n"
              "          Address a team's timers. Requires team ownership\n"
              "\n"
              "      --repo <REPO>\n"
              "          Address a repo's timers. Read access is enough to list or fetch; create, update, and "
              "delete require maintainer access\n"
              "\n"
              "      --status <STATUS>\n"
              "          New status: active, paused, or cancelled\n"
              "\n"
              "      --run-in <RUN_IN>\n"
              "          Fire once after this duration, for example 5m or 2h\n"
              "\n"
              "      --run-at <RUN_AT>\n"
              "          Fire once at this RFC 3339 instant\n"
              "\n"
              "      --every-seconds <EVERY_SECONDS>\n"
              "          Repeat on a fixed period in seconds\n"
              "\n"
              "      --time-of-day <TIME_OF_DAY>\n"
              "          Repeat at this local time of day, as HH:MM. Requires --days-of-week\n"
              "\n"
              "      --days-of-week <DAYS_OF_WEEK>\n"
              "          Days to repeat on: Sun, Mon, Tue, Wed, Thu, Fri, Sat, or all\n"
              "\n"
              "      --timezone <TIMEZONE>\n"
              "          IANA timezone the time of day is evaluated in. Defaults to UTC\n"
              "\n"
              "  -h, --help\n"
              "          Print help (see a summary with '-h')\n");

    // create-timer lists --status after the schedule options.
    const RunResult create = run_cli({"create-timer", "--help"}, {});
    EXPECT_EQ(create.status, 0);
    EXPECT_NE(create.out.find("--timezone <TIMEZONE>\n          IANA timezone the time of day is evaluated in. "
                              "Defaults to UTC\n\n      --status <STATUS>\n          Initial status: active or "
                              "paused\n"),
              std::string::npos);
}

}  // namespace
}  // namespace quarnel::testing
