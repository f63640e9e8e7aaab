// acquire-lock, get-lock-ticket, heartbeat-lock-ticket and release-lock-ticket.

#include <gtest/gtest.h>

#include <regex>

#include "support/family_table.hpp"
#include "support/harness.hpp"

namespace quarnel::testing {
namespace {

const Answer kSelf{200, R"({"username":"alice"})"};
const Answer kOk{200, R"({"ok":true})"};
// The CLI prints the answer body followed by one newline, so every successful row expects kOk's
// body with "\n" appended.
const std::string kPrinted = "{\"ok\":true}\n";
// Upper-case on purpose: the rows expect this exact text in request_uuid, so the typed UUID must
// be sent without being lower-cased.
const std::string kUuid = "550E8400-E29B-41D4-A716-446655440000";
// Shared by every rejected --request-uuid form. Those rows script no answers and expect no
// requests, so the check has to come before the self lookup.
const std::string kUuidMessage = "--request-uuid must be a UUID\n";

// Runs each row in turn. An ASSERT failure inside check_row returns only from that call, so the
// later rows are still checked.
void check_rows(const std::vector<Row>& rows) {
    for (const auto& row : rows) check_row(row);
}

// Covers the accepted UUID forms (hyphenated, braced, urn:uuid: and 32 bare digits) and the
// defaults lease_seconds 60 and wait_seconds 0. Zero and negative counts pass through unchecked,
// and --team works with or without its teams/ prefix. Each name or ticket id is percent-encoded as
// one path segment, e.g. "db/main" becomes db%2Fmain and "a b?c" becomes a%20b%3Fc.
TEST(LocksFamily, SendsTheRequestOfEachSubcommand) {
    // A two-part repo locator is read as <username>/<repo_slug> even when its first part is
    // "teams", so "teams/platform" addresses repo platform of user teams. Rows that name no owner
    // send the self lookup first, then use paths under /v1/users/alice.
    check_rows({
        // The typed request UUID goes out as typed, in each of its four forms.
        {.name = "uuid_upper_case",
         .args = {"acquire-lock", "deploy", "--team", "platform", "--lease-seconds", "300", "--wait-seconds", "30",
                  "--request-uuid", kUuid},
         .answers = {kOk},
         .requests = {{"POST", "/v1/teams/platform/locks/deploy/tickets",
                       R"({"request_uuid":"550E8400-E29B-41D4-A716-446655440000","lease_seconds":300,"wait_seconds":30})"}},
         .out = kPrinted},
        {.name = "uuid_braced",
         .args = {"acquire-lock", "deploy", "--repo", "alice/website", "--request-uuid",
                  "{550e8400-e29b-41d4-a716-446655440000}"},
         .answers = {kOk},
         .requests = {{"POST", "/v1/users/alice/repos/website/locks/deploy/tickets",
                       R"({"request_uuid":"{550e8400-e29b-41d4-a716-446655440000}","lease_seconds":60,"wait_seconds":0})"}},
         .out = kPrinted},
        {.name = "uuid_urn",
         .args = {"acquire-lock", "deploy", "--repo", "teams/platform/website", "--request-uuid",
                  "urn:uuid:550e8400-e29b-41d4-a716-446655440000"},
         .answers = {kOk},
         .requests = {{"POST", "/v1/teams/platform/repos/website/locks/deploy/tickets",
                       R"({"request_uuid":"urn:uuid:550e8400-e29b-41d4-a716-446655440000","lease_seconds":60,"wait_seconds":0})"}},
         .out = kPrinted},
        {.name = "uuid_simple_bare_repo_unbounded_counts",
         .args = {"acquire-lock", "deploy", "--repo", "website", "--request-uuid", "550e8400e29b41d4a716446655440000",
                  "--lease-seconds", "0", "--wait-seconds=-5"},
         .answers = {kSelf, kOk},
         .requests = {self_lookup(),
                      {"POST", "/v1/users/alice/repos/website/locks/deploy/tickets",
                       R"({"request_uuid":"550e8400e29b41d4a716446655440000","lease_seconds":0,"wait_seconds":-5})"}},
         .out = kPrinted},
        {.args = {"get-lock-ticket", "deploy", "abc-123"},
         .answers = {kSelf, kOk},
         .requests = {self_lookup(), {"GET", "/v1/users/alice/locks/deploy/tickets/abc-123"}},
         .out = kPrinted},
        {.args = {"heartbeat-lock-ticket", "deploy", "abc-123", "--repo", "teams/platform/website"},
         .answers = {kOk},
         .requests = {{"PUT", "/v1/teams/platform/repos/website/locks/deploy/tickets/abc-123", R"({"lease_seconds":60})"}},
         .out = kPrinted},
        {.args = {"heartbeat-lock-ticket", "deploy", "abc-123", "--team", "platform", "--lease-seconds=-1"},
         .answers = {kOk},
         .requests = {{"PUT", "/v1/teams/platform/locks/deploy/tickets/abc-123", R"({"lease_seconds":-1})"}},
         .out = kPrinted},
        {.args = {"release-lock-ticket", "deploy", "abc-123", "--team", "teams/platform"},
         .answers = {kOk},
         .requests = {{"DELETE", "/v1/teams/platform/locks/deploy/tickets/abc-123"}},
         .out = kPrinted},
        {.name = "two_parts_name_a_user_repo_even_teams",
         .args = {"get-lock-ticket", "deploy", "abc-123", "--repo", "teams/platform"},
         .answers = {kOk},
         .requests = {{"GET", "/v1/users/teams/repos/platform/locks/deploy/tickets/abc-123"}},
         .out = kPrinted},
        {.name = "names_and_ids_are_one_path_segment_each",
         .args = {"get-lock-ticket", "db/main", "a b?c", "--team", "platform"},
         .answers = {kOk},
         .requests = {{"GET", "/v1/teams/platform/locks/db%2Fmain/tickets/a%20b%3Fc"}},
         .out = kPrinted},
    });
}

// Each row fails at a different step and must send only the requests made before that step. UUID
// and locator checks send nothing, a failed self lookup sends only the lookup, and a refused
// acquire sends its one POST.
TEST(LocksFamily, ReportsEachFailureOfItsOwnStep) {
    // An empty --team is reported as 'teams/', so the team value gets the teams/ prefix before it
    // is validated. The urn:uuid: prefix is refused in front of the 32-digit form, though each is
    // accepted on its own. A server failure puts the answer body, then the status line, on
    // standard error and exits with status 1.
    check_rows({
        // The request UUID is checked before the scope lookup.
        {.name = "uuid_not_hex",
         .args = {"acquire-lock", "deploy", "--request-uuid", "deploy-1"},
         .err = kUuidMessage,
         .status = 1},
        {.name = "uuid_one_digit_short",
         .args = {"acquire-lock", "deploy", "--request-uuid", "550e8400e29b41d4a71644665544000"},
         .err = kUuidMessage,
         .status = 1},
        {.name = "uuid_with_a_non_hex_digit",
         .args = {"acquire-lock", "deploy", "--request-uuid", "550e8400-e29b-41d4-a716-44665544000g"},
         .err = kUuidMessage,
         .status = 1},
        {.name = "uuid_urn_before_the_simple_form",
         .args = {"acquire-lock", "deploy", "--request-uuid", "urn:uuid:550e8400e29b41d4a716446655440000"},
         .err = kUuidMessage,
         .status = 1},
        {.args = {"acquire-lock", "deploy", "--team", ""},
         .err = "invalid owner locator 'teams/', expected 'teams/<team_slug>' or '<username>'\n",
         .status = 1},
        {.args = {"release-lock-ticket", "deploy", "abc-123", "--repo", "my repo"},
         .err = "invalid repo locator 'my repo', expected 'teams/<team_slug>/<repo_slug>', "
                "'<username>/<repo_slug>', or '<repo_slug>'\n",
         .status = 1},
        {.args = {"get-lock-ticket", "deploy", "..", "--team", "platform"},
         .err = "invalid path segment '..'\n",
         .status = 1},
        {.name = "failed_user_lookup_stops_the_command",
         .args = {"heartbeat-lock-ticket", "deploy", "abc-123"},
         .answers = {Answer{401, R"({"error":"bad token"})"}},
         .requests = {self_lookup()},
         .err = "{\"error\":\"bad token\"}\nrequest failed with status 401 Unauthorized\n",
         .status = 1},
        {.args = {"acquire-lock", "deploy", "--team", "platform", "--request-uuid", kUuid},
         .answers = {Answer{409, R"({"error":"held"})"}},
         .requests = {{"POST", "/v1/teams/platform/locks/deploy/tickets",
                       R"({"request_uuid":"550E8400-E29B-41D4-A716-446655440000","lease_seconds":60,"wait_seconds":0})"}},
         .err = "{\"error\":\"held\"}\nrequest failed with status 409 Conflict\n",
         .status = 1},
    });
}

// Without --request-uuid the CLI must generate one. Two separate runs are compared, so a constant
// or reused value fails even when each value is well formed.
TEST(LocksFamily, GeneratesAFreshVersionFourRequestUuid) {
    // Matches only lower-case hex with version digit 4 and variant digit 8, 9, a or b. It also
    // pins the key order and the default counts, and group 1 captures the UUID alone.
    const std::regex body_form(
        R"re(\{"request_uuid":"([0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12})",)re"
        R"re("lease_seconds":60,"wait_seconds":0\})re");
    std::vector<std::string> uuids;
    for (int run = 0; run < 2; ++run) {
        MockServer server;
        // No scope is given, so the first answer serves the self lookup and the second serves the
        // POST to alice's user scope.
        server.script({kSelf, kOk});
        const RunResult result = run_cli({"acquire-lock", "deploy"}, {.env = api_env(server.base_url())});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, kPrinted);
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].target, "/v1/users/self");
        EXPECT_EQ(requests[1].method, "POST");
        EXPECT_EQ(requests[1].target, "/v1/users/alice/locks/deploy/tickets");
        std::smatch match;
        ASSERT_TRUE(std::regex_match(requests[1].body, match, body_form)) << requests[1].body;
        // match[1] is the captured UUID without the surrounding JSON.
        uuids.push_back(match[1]);
    }
    EXPECT_NE(uuids[0], uuids[1]);
}

// Each pair holds a command line and a text its standard error must contain. refused() turns the
// pair into a row expecting exit status 2, empty standard output and no request.
TEST(LocksFamily, ParserRefusesWhatTheDefinitionsForbid) {
    // The conflict message names whichever of --team and --repo comes second. 2147483648 is one
    // above the top of the range shown in its message. The '1.5' row checks only the start of a
    // longer message.
    const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
        {{"acquire-lock"}, "error: the following required argument was not provided:\n  <LOCK_NAME>\n"},
        {{"get-lock-ticket", "deploy"}, "error: the following required argument was not provided:\n  <TICKET_UUID>\n"},
        {{"acquire-lock", "deploy", "--team", "platform", "--repo", "website"},
         "error: the argument '--repo <REPO>' cannot be used with '--team <TEAM>'\n"},
        {{"release-lock-ticket", "deploy", "abc-123", "--repo", "website", "--team", "platform"},
         "error: the argument '--team <TEAM>' cannot be used with '--repo <REPO>'\n"},
        {{"heartbeat-lock-ticket", "deploy", "abc-123", "--lease-seconds", "2147483648"},
         "error: invalid value '2147483648' for '--lease-seconds <LEASE_SECONDS>': 2147483648 is not in "
         "-2147483648..=2147483647\n"},
        {{"acquire-lock", "deploy", "--wait-seconds", "1.5"}, "error: invalid value '1.5' for '--wait-seconds "},
    };
    // The subcommand serves as the row name. These rows are not test parameters, so two
    // acquire-lock rows with the same name clash with nothing.
    for (const auto& [args, error_start] : rows) check_row(refused(args.front(), args, error_start));
}

// acquire-lock has a long description, so --help must print it in full, byte for byte, with exit
// status 0 and nothing on standard error.
TEST(LocksFamily, HelpShowsTheLongHelpText) {
    // Default run options with no API environment; help is expected to succeed without one.
    const RunResult result = run_cli({"acquire-lock", "--help"}, {});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "Acquire or queue for a lease lock.\n"
              "\n"
              "Omit --team and --repo for your user scope. Preserve --request-uuid\n"
              "when retrying so the request is idempotent.\n"
              "\n"
              "Usage: quarnel-cli acquire-lock [OPTIONS] <LOCK_NAME>\n"
              "\n"
              "Arguments:\n"
              "  <LOCK_NAME>\n"
              "          Lock name: 1-200 ASCII letters, digits, '.', '_', or '-'\n"
              "\n"
              "Options:\n"
              "      --team <TEAM>\n"
              "          Address a team lock. Requires active team membership\n"
              "\n"
              "      --repo <REPO>\n"
              "          Address a repo lock. Requires maintainer access\n"
              "\n"
              "      --request-uuid <REQUEST_UUID>\n"
              "          Stable idempotency UUID. Generated when omitted\n"
              "\n"
              "      --lease-seconds <LEASE_SECONDS>\n"
              "          Lease length in seconds\n"
              "\n"
              "          [default: 60]\n"
              "\n"
              "      --wait-seconds <WAIT_SECONDS>\n"
              "          Maximum queue wait in seconds. Zero fails immediately when held\n"
              "\n"
              "          [default: 0]\n"
              "\n"
              "  -h, --help\n"
              "          Print help (see a summary with '-h')\n");

    // get-lock-ticket has only a one-line summary, so its help goes straight from that summary to
    // the usage line.
    const RunResult no_long_help = run_cli({"get-lock-ticket", "--help"}, {});
    EXPECT_EQ(no_long_help.status, 0);
    // rfind with start position 0 can match only at the beginning, so it returns 0 exactly when
    // the output starts with the expected text.
    EXPECT_EQ(no_long_help.out.rfind("Poll an owned lock ticket\n\nUsage: quarnel-cli get-lock-ticket [OPTIONS] "
                                     "<LOCK_NAME> <TICKET_UUID>\n",
                                     0),
              0u);
}

}  // namespace
}  // namespace quarnel::testing
