// list-timers, get-timer, create-timer, update-timer and delete-timer.

#include <gtest/gtest.h>

#include "support/family_table.hpp"
#include "support/harness.hpp"

namespace quarnel::testing {
namespace {

// Answer to the self lookup. Rows with no --team and no full repo locator send self_lookup first
// and then address /v1/users/alice, as do rows with a bare repo slug. Team or full locators skip
// the lookup.
const Answer kSelf{200, R"({"username":"alice"})"};
// Every success row answers with kOk, including delete-timer, so every success row, delete
// included, expects kPrinted on standard output.
const Answer kOk{200, R"({"ok":true})"};
const std::string kPrinted = "{\"ok\":true}\n";
// Shared message of a standard input read failure, for both create-timer and update-timer.
const std::string kBadStdin = "failed to read pull body from stdin\n";

// The scope rows: --team accepts "platform" or "teams/platform", and --repo accepts team, user or
// bare locators. An empty --team is reported as the locator 'teams/', and "a/b/c" is refused
// because timers accept no three-part user locator. The timer id is one segment ("a/b" becomes
// a%2Fb) and ".." is refused. None of these invalid cases sends a request.
std::vector<Row> timer_rows() {
    // Body key order is message first, then status, then the schedule fields, whatever the typed
    // order. --days-of-week splits on commas, keeps empty pieces and appends repeats: "Mon,,Fri"
    // plus "all" gives ["Mon","","Fri","all"]. every_seconds goes out as a JSON number, and
    // "--every-seconds=-1" lets a negative value through. A create with no message reads standard
    // input, while update reads it only for "-". That read happens before the user lookup, so a
    // bad read sends nothing. Here refused takes the parser message as a third argument.
    return {
        // the request of each subcommand
        {.name = "list_in_the_users_scope",
         .args = {"list-timers"},
         .answers = {kSelf, kOk},
         .requests = {self_lookup(), {"GET", "/v1/users/alice/timers"}},
         .out = kPrinted},
        {.name = "list_of_a_team_repo_by_status",
         .args = {"list-timers", "--repo", "teams/platform/website", "--status", "active"},
         .answers = {kOk},
         .requests = {{"GET", "/v1/teams/platform/repos/website/timers?status=active"}},
         .out = kPrinted},
        {.name = "get_team_given_with_its_prefix",
         .args = {"get-timer", "abc-123", "--team", "teams/platform"},
         .answers = {kOk},
         .requests = {{"GET", "/v1/teams/platform/timers/abc-123"}},
         .out = kPrinted},
        {.name = "delete_of_a_team",
         .args = {"delete-timer", "abc-123", "--team", "platform"},
         .answers = {kOk},
         .requests = {{"DELETE", "/v1/teams/platform/timers/abc-123"}},
         .out = kPrinted},
        {.name = "delete_of_a_bare_repo",
         .args = {"delete-timer", "abc-123", "--repo", "website"},
         .answers = {kSelf, kOk},
         .requests = {self_lookup(), {"DELETE", "/v1/users/alice/repos/website/timers/abc-123"}},
         .out = kPrinted},
        {.name = "timer_id_is_one_path_segment",
         .args = {"get-timer", "a/b", "--repo", "alice/website"},
         .answers = {kOk},
         .requests = {{"GET", "/v1/users/alice/repos/website/timers/a%2Fb"}},
         .out = kPrinted},
        {.name = "create_run_in",
         .args = {"create-timer", "stand up", "--run-in", "5m"},
         .answers = {kSelf, kOk},
         .requests = {self_lookup(), {"POST", "/v1/users/alice/timers", R"({"message":"stand up","run_in":"5m"})"}},
         .out = kPrinted},
        {.name = "create_weekly_schedule",
         .args = {"create-timer", "daily standup", "--team", "platform", "--time-of-day", "09:00", "--days-of-week",
                  "Mon,Tue,Wed,Thu,Fri", "--timezone", "UTC"},
         .answers = {kOk},
         .requests = {{"POST", "/v1/teams/platform/timers",
                       R"({"message":"daily standup","time_of_day":"09:00","days_of_week":["Mon","Tue","Wed","Thu","Fri"],)"
                       R"("timezone":"UTC"})"}},
         .out = kPrinted},
        // The message defaults to standard input, read whole, newline included.
        {.name = "message_from_stdin",
         .args = {"create-timer", "--every-seconds", "3600", "--status", "paused"},
         .stdin_text = "piped message\n",
         .answers = {kSelf, kOk},
         .requests = {self_lookup(),
                      {"POST", "/v1/users/alice/timers",
                       R"({"message":"piped message\n","status":"paused","every_seconds":3600})"}},
         .out = kPrinted},
        {.name = "message_from_empty_stdin",
         .args = {"create-timer", "--run-in", "1h", "--team", "platform"},
         .stdin_text = "",
         .answers = {kOk},
         .requests = {{"POST", "/v1/teams/platform/timers", R"({"message":"","run_in":"1h"})"}},
         .out = kPrinted},
        {.name = "empty_texts_and_day_pieces_sent_as_they_are",
         .args = {"create-timer", "", "--repo", "alice/website", "--run-at", "2030-01-01T00:00:00Z",
                  "--days-of-week", "Mon,,Fri", "--days-of-week", "all", "--timezone", ""},
         .answers = {kOk},
         .requests = {{"POST", "/v1/users/alice/repos/website/timers",
                       R"({"message":"","run_at":"2030-01-01T00:00:00Z","days_of_week":["Mon","","Fri","all"],"timezone":""})"}},
         .out = kPrinted},
        {.name = "update_without_options_sends_an_empty_object",
         .args = {"update-timer", "abc-123"},
         .answers = {kSelf, kOk},
         .requests = {self_lookup(), {"PUT", "/v1/users/alice/timers/abc-123", "{}"}},
         .out = kPrinted},
        {.name = "update_status",
         .args = {"update-timer", "abc-123", "--team", "platform", "--status", "paused"},
         .answers = {kOk},
         .requests = {{"PUT", "/v1/teams/platform/timers/abc-123", R"({"status":"paused"})"}},
         .out = kPrinted},
        {.name = "update_message_and_negative_period",
         .args = {"update-timer", "abc-123", "new message", "--team", "platform", "--every-seconds=-1"},
         .answers = {kOk},
         .requests = {{"PUT", "/v1/teams/platform/timers/abc-123", R"({"message":"new message","every_seconds":-1})"}},
         .out = kPrinted},
        {.name = "dash_reads_the_message_from_stdin",
         .args = {"update-timer", "abc-123", "-", "--repo", "teams/platform/website"},
         .stdin_text = "piped\n",
         .answers = {kOk},
         .requests = {{"PUT", "/v1/teams/platform/repos/website/timers/abc-123", R"({"message":"piped\n"})"}},
         .out = kPrinted},
        // each failure reported by its own step
        // Standard input is read before the user lookup, so a bad read sends nothing.
        {.name = "bad_stdin_on_create",
         .args = {"create-timer", "--run-in", "5m"},
         .stdin_text = "bad \xff byte",
         .err = kBadStdin,
         .status = 1},
        {.name = "bad_stdin_on_update",
         .args = {"update-timer", "abc-123", "-"},
         .stdin_text = "bad \xff byte",
         .err = kBadStdin,
         .status = 1},
        {.name = "empty_team_sends_nothing",
         .args = {"list-timers", "--team", ""},
         .err = "invalid owner locator 'teams/', expected 'teams/<team_slug>' or '<username>'\n",
         .status = 1},
        {.name = "repo_locator_of_three_parts_sends_nothing",
         .args = {"create-timer", "x", "--repo", "a/b/c"},
         .err = "invalid repo locator 'a/b/c', expected 'teams/<team_slug>/<repo_slug>' or "
                "'<username>/<repo_slug>'\n",
         .status = 1},
        {.name = "timer_id_that_is_a_dot_segment",
         .args = {"delete-timer", "..", "--team", "platform"},
         .err = "invalid path segment '..'\n",
         .status = 1},
        {.name = "failed_user_lookup_stops_the_command",
         .args = {"get-timer", "abc-123"},
         .answers = {Answer{500, "oops"}},
         .requests = {self_lookup()},
         .err = "oops\nrequest failed with status 500 Internal Server Error\n",
         .status = 1},
        {.name = "create_refused_by_the_server",
         .args = {"create-timer", "x", "--team", "platform", "--run-in", "soon"},
         .answers = {Answer{422, R"({"error":"bad run_in"})"}},
         .requests = {{"POST", "/v1/teams/platform/timers", R"({"message":"x","run_in":"soon"})"}},
         .err = "{\"error\":\"bad run_in\"}\nrequest failed with status 422 Unprocessable Entity\n",
         .status = 1},
        // what the parser refuses
        refused("get_needs_a_timer", {"get-timer"},
                "error: the following required argument was not provided:\n  <TIMER_UUID>\n"),
        refused("team_and_repo_exclude_each_other", {"list-timers", "--team", "platform", "--repo", "website"},
                "error: the argument '--repo <REPO>' cannot be used with '--team <TEAM>'\n"),
        refused("run_in_and_period_exclude_each_other",
                {"create-timer", "x", "--run-in", "5m", "--every-seconds", "60"},
                "error: the argument '--every-seconds <EVERY_SECONDS>' cannot be used with '--run-in <RUN_IN>'\n"),
        refused("run_at_and_time_of_day_exclude_each_other",
                {"update-timer", "abc-123", "--time-of-day", "09:00", "--days-of-week", "Mon", "--run-at", "now"},
                "error: the argument '--run-at <RUN_AT>' cannot be used with '--time-of-day <TIME_OF_DAY>'\n"),
        refused("time_of_day_needs_days_of_week", {"create-timer", "x", "--time-of-day", "09:30"},
                "error: the following required argument was not provided:\n  --days-of-week <DAYS_OF_WEEK>\n"),
        refused("create_takes_one_message", {"create-timer", "a", "b"}, "error: unexpected argument 'b' found\n"),
    };
}

// Each timer_rows entry becomes one test that runs check_row.
class Timers : public ::testing::TestWithParam<Row> {};
TEST_P(Timers, Row) { check_row(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Table, Timers, ::testing::ValuesIn(timer_rows()), row_name);

// Pins the whole help output of update-timer, so any change to an argument's wording, option order
// or help text must be made here as well.
TEST(TimersFamily, HelpShowsTheLongHelpText) {
    // Runs with default run options and with no mock server set up.
    const RunResult result = run_cli({"update-timer", "--help"}, {});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // The long help comes first, then the usage line, then the arguments and the options in the
    // order they are declared. --help itself comes last.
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
    // create-timer's help is checked only by substring, for the part where it differs from
    // update-timer.
    EXPECT_EQ(create.status, 0);
    // --status must follow --timezone directly, with the text "Initial status: active or paused",
    // where update-timer offers cancelled as well.
    EXPECT_NE(create.out.find("--timezone <TIMEZONE>\n          IANA timezone the time of day is evaluated in. "
                              "Defaults to UTC\n\n      --status <STATUS>\n          Initial status: active or "
                              "paused\n"),
              std::string::npos);
}

}  // namespace
}  // namespace quarnel::testing
