// list-teams, get-team, get-team-activity, create-team, update-team,
// delete-team, list-members, create-member, update-member and delete-member.

#include "catalogue/catalogue.hpp"
#include "support/family_table.hpp"

namespace quarnel::testing {
namespace {

// The single canned answer body for the rows built by one_request. Each of those rows expects this
// text echoed to standard output, so they check the request that was sent, not how the output is
// formatted.
const std::string kTeam = R"({"slug":"platform"})";

// Builds a success row with one scripted 200 answer carrying kTeam, exactly one expected request
// `sent`, and standard output of kTeam plus a newline. The error and status fields keep the Row
// defaults. Rows that need no request, another status or error output are written out with
// designated initializers instead.
Row one_request(std::string name, std::vector<std::string> args, ExpectedRequest sent) {
    // Designated initializers must follow the declaration order of Row's members, so this order
    // matches name, args, answers, requests, out.
    return {.name = std::move(name),
            .args = std::move(args),
            .answers = {{200, kTeam}},
            .requests = {std::move(sent)},
            .out = kTeam + "\n"};
}

// The rows pin how options become the query. Typed order does not matter: "--per-page 50 --all
// --page 2" still sends all=true&page=2&per_page=50. For get-team-activity, sort precedes page,
// and a bare call still sends a trailing "?". Values are form-encoded, so "name & more" becomes
// name+%26+more. A team name is one path segment, so "teams/platform" becomes teams%2Fplatform.
// For update-team, only given options enter the body, and --name "" is kept as an empty string.
std::vector<Row> team_rows() {
    // The failure rows list no answers. The "." segment row expects no requests, an error line and
    // status 1. The 500 row expects the server's body, then the status line, on standard error.
    // The rows built by refused carry only a name and arguments. They cover an --all given a
    // value, a negative page, a per-page of 4294967296, a missing or upper-case role, a missing
    // slug, team or member, and a team starting with a hyphen.
    return {
        // list-teams: paging pairs follow the path's own "all=true"
        one_request("list", {"list-teams"}, {"GET", "/v1/teams", ""}),
        one_request("list_all", {"list-teams", "--all"}, {"GET", "/v1/teams?all=true", ""}),
        one_request("list_all_then_paging", {"list-teams", "--per-page", "50", "--all", "--page", "2"},
                    {"GET", "/v1/teams?all=true&page=2&per_page=50", ""}),
        one_request("list_page_size", {"list-teams", "--per-page", "10"}, {"GET", "/v1/teams?per_page=10", ""}),

        one_request("get", {"get-team", "platform"}, {"GET", "/v1/teams/platform", ""}),

        // get-team-activity: sort first, as typed; the query is opened even when empty
        one_request("activity_sort_before_paging",
                    {"get-team-activity", "platform", "--page", "2", "--sort", "-activity_updated_at"},
                    {"GET", "/v1/teams/platform/activity?sort=-activity_updated_at&page=2", ""}),
        one_request("activity_query_opened_when_empty",
                    {"get-team-activity", "platform"}, {"GET", "/v1/teams/platform/activity?", ""}),
        one_request("activity_sort_encoded",
                    {"get-team-activity", "platform", "--per-page", "10", "--sort", "name & more"},
                    {"GET", "/v1/teams/platform/activity?sort=name+%26+more&per_page=10", ""}),

        one_request("create", {"create-team", "--slug", "platform", "--name", "Platform"},
                    {"POST", "/v1/teams", R"({"name":"Platform","slug":"platform"})"}),

        // update-team: only the options given, and the request is sent even without any
        one_request("update_without_options_sends_an_empty_object",
                    {"update-team", "platform"}, {"PUT", "/v1/teams/platform", "{}"}),
        one_request("update_empty_name",
                    {"update-team", "platform", "--name", ""}, {"PUT", "/v1/teams/platform", R"({"name":""})"}),
        one_request("update_name_and_slug", {"update-team", "--slug", "eng", "platform", "--name", "Engineering"},
                    {"PUT", "/v1/teams/platform", R"({"name":"Engineering","slug":"eng"})"}),

        one_request("delete", {"delete-team", "platform"}, {"DELETE", "/v1/teams/platform", ""}),

        one_request("list_members", {"list-members", "platform"}, {"GET", "/v1/teams/platform/members", ""}),
        one_request("list_members_page_zero",
                    {"list-members", "platform", "--page", "0"}, {"GET", "/v1/teams/platform/members?page=0", ""}),

        // the new member's name goes in the body, not in the path
        one_request("create_member_name_in_the_body", {"create-member", "platform", "alice", "--role", "owner"},
                    {"POST", "/v1/teams/platform/members", R"({"username":"alice","role":"owner"})"}),
        one_request("update_member", {"update-member", "platform", "alice", "--role", "member"},
                    {"PUT", "/v1/teams/platform/members/alice", R"({"role":"member"})"}),
        one_request("delete_member",
                    {"delete-member", "platform", "alice"}, {"DELETE", "/v1/teams/platform/members/alice", ""}),

        // self is an ordinary name here, and every name stays one path segment
        one_request("self_is_an_ordinary_name",
                    {"delete-member", "self", "self"}, {"DELETE", "/v1/teams/self/members/self", ""}),
        one_request("team_name_stays_one_path_segment",
                    {"get-team", "teams/platform"}, {"GET", "/v1/teams/teams%2Fplatform", ""}),
        {.name = "delete_member_dot_segment_fails",
         .args = {"delete-member", "platform", "."},
         .err = "invalid path segment '.'\n",
         .status = 1},

        {.name = "delete_server_error",
         .args = {"delete-team", "platform"},
         .answers = {{500, R"({"error":"boom"})"}},
         .requests = {{"DELETE", "/v1/teams/platform", ""}},
         .err = "{\"error\":\"boom\"}\nrequest failed with status 500 Internal Server Error\n",
         .status = 1},
        // what the parser refuses
        refused("list_all_takes_no_value", {"list-teams", "--all=true"}),
        refused("list_all_takes_no_positional", {"list-teams", "--all", "true"}),
        refused("list_negative_page", {"list-teams", "--page", "-1"}),
        refused("list_members_page_size_above_range", {"list-members", "platform", "--per-page", "4294967296"}),
        refused("create_member_needs_a_role", {"create-member", "platform", "alice"}),
        refused("create_member_role_is_lower_case", {"create-member", "platform", "alice", "--role", "Owner"}),
        refused("create_needs_a_slug", {"create-team", "--name", "Platform"}),
        refused("update_needs_a_team", {"update-team", "--name", "X"}),
        refused("delete_member_needs_a_member", {"delete-member", "platform"}),
        refused("get_team_starting_with_a_hyphen", {"get-team", "-platform"}),
    };
}

// One parameterized test runs check_row on each row of team_rows.
class Teams : public ::testing::TestWithParam<Row> {};
TEST_P(Teams, Row) { check_row(GetParam()); }
// row_name supplies each generated test's name from its row, so row names must stay unique and
// contain only letters, digits and underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Table, Teams, ::testing::ValuesIn(team_rows()), row_name);

// Only list-teams has its help texts written out here, about line and long help with examples. The
// other nine rows come from help_of applied to each cli command type's subcommand member.
std::vector<HelpRow> team_help_rows() {
    return {
        {.subcommand = "list-teams",
         .about = "List teams the caller is a member of. Use --all for all teams (staff only).",
         .long_help = "List teams the caller is a member of. Use --all for all teams (staff only).\n\n"
                      "Without --all, returns only teams the authenticated user belongs to.\n"
                      "With --all, returns all teams (staff only).\n\n"
                      "Examples:\n\n"
                      "  list-teams\n"
                      "  list-teams --all"},
        help_of(cli::GetTeam::subcommand),
        help_of(cli::GetTeamActivity::subcommand),
        help_of(cli::CreateTeam::subcommand),
        help_of(cli::UpdateTeam::subcommand),
        help_of(cli::DeleteTeam::subcommand),
        help_of(cli::ListMembers::subcommand),
        help_of(cli::CreateMember::subcommand),
        help_of(cli::UpdateMember::subcommand),
        help_of(cli::DeleteMember::subcommand),
    };
}

// A second parameterized suite runs check_help on each help row, named by help_row_name.
class TeamsHelp : public ::testing::TestWithParam<HelpRow> {};
TEST_P(TeamsHelp, Row) { check_help(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Table, TeamsHelp, ::testing::ValuesIn(team_help_rows()), help_row_name);

}  // namespace
}  // namespace quarnel::testing
