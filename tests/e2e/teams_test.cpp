// list-teams, get-team, get-team-activity, create-team, update-team,
// delete-team, list-members, create-member, update-member and delete-member.

#include "catalogue/catalogue.hpp"
#include "support/family_table.hpp"

namespace quarnel::testing {
namespace {

const std::string kTeam = R"({"slug":"platform"})";

Row one_request(std::vector<std::string> args, ExpectedRequest sent) {
    return {.args = std::move(args), .answers = {{200, kTeam}}, .requests = {std::move(sent)}, .out = kTeam + "\n"};
}

TEST(TeamsFamily, SendsTheRequestOfEachSubcommand) {
    const std::vector<Row> rows = {
        // list-teams: paging pairs follow the path's own "all=true"
        one_request({"list-teams"}, {"GET", "/v1/teams", ""}),
        one_request({"list-teams", "--all"}, {"GET", "/v1/teams?all=true", ""}),
        one_request({"list-teams", "--per-page", "50", "--all", "--page", "2"},
                    {"GET", "/v1/teams?all=true&page=2&per_page=50", ""}),
        one_request({"list-teams", "--per-page", "10"}, {"GET", "/v1/teams?per_page=10", ""}),

        one_request({"get-team", "platform"}, {"GET", "/v1/teams/platform", ""}),

        // get-team-activity: sort first, as typed; the query is opened even when empty
        one_request({"get-team-activity", "platform", "--page", "2", "--sort", "-activity_updated_at"},
                    {"GET", "/v1/teams/platform/activity?sort=-activity_updated_at&page=2", ""}),
        one_request({"get-team-activity", "platform"}, {"GET", "/v1/teams/platform/activity?", ""}),
        one_request({"get-team-activity", "platform", "--per-page", "10", "--sort", "name & more"},
                    {"GET", "/v1/teams/platform/activity?sort=name+%26+more&per_page=10", ""}),

        one_request({"create-team", "--slug", "platform", "--name", "Platform"},
                    {"POST", "/v1/teams", R"({"name":"Platform","slug":"platform"})"}),

        // update-team: only the options given, and the request is sent even without any
        one_request({"update-team", "platform"}, {"PUT", "/v1/teams/platform", "{}"}),
        one_request({"update-team", "platform", "--name", ""}, {"PUT", "/v1/teams/platform", R"({"name":""})"}),
        one_request({"update-team", "--slug", "eng", "platform", "--name", "Engineering"},
                    {"PUT", "/v1/teams/platform", R"({"name":"Engineering","slug":"eng"})"}),

        one_request({"delete-team", "platform"}, {"DELETE", "/v1/teams/platform", ""}),

        one_request({"list-members", "platform"}, {"GET", "/v1/teams/platform/members", ""}),
        one_request({"list-members", "platform", "--page", "0"}, {"GET", "/v1/teams/platform/members?page=0", ""}),

        // the new member's name goes in the body, not in the path
        one_request({"create-member", "platform", "alice", "--role", "owner"},
                    {"POST", "/v1/teams/platform/members", R"({"username":"alice","role":"owner"})"}),
        one_request({"update-member", "platform", "alice", "--role", "member"},
                    {"PUT", "/v1/teams/platform/members/alice", R"({"role":"member"})"}),
        one_request({"delete-member", "platform", "alice"}, {"DELETE", "/v1/teams/platform/members/alice", ""}),

        // self is an ordinary name here, and every name stays one path segment
        one_request({"delete-member", "self", "self"}, {"DELETE", "/v1/teams/self/members/self", ""}),
        one_request({"get-team", "teams/platform"}, {"GET", "/v1/teams/teams%2Fplatform", ""}),
        {"delete member dot segment fails",
         {"delete-member", "platform", "."}, {}, {}, {}, "", "invalid path segment '.'\n", 1},

        {"delete team server error",
         {"delete-team", "platform"},
         {},
         {{500, R"({"error":"boom"})"}},
         {{"DELETE", "/v1/teams/platform", ""}},
         "",
         "{\"error\":\"boom\"}\nrequest failed with status 500 Internal Server Error\n",
         1},
    };
    for (const auto& row : rows) check_row(row);
}

TEST(TeamsFamily, ParserRefusesWhatTheDefinitionsForbid) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"list-teams", "--all=true"},
             {"list-teams", "--all", "true"},
             {"list-teams", "--page", "-1"},
             {"list-members", "platform", "--per-page", "4294967296"},
             {"create-member", "platform", "alice"},
             {"create-member", "platform", "alice", "--role", "Owner"},
             {"create-team", "--name", "Platform"},
             {"update-team", "--name", "X"},
             {"delete-member", "platform"},
             {"get-team", "-platform"},
         }) {
        check_row(refused("", args));
    }
}

TEST(TeamsFamily, HelpShowsTheAboutLineAndTheLongHelp) {
    expect_help("list-teams", "List teams the caller is a member of. Use --all for all teams (staff only).",
                "List teams the caller is a member of. Use --all for all teams (staff only).\n\n"
                "Without --all, returns only teams the authenticated user belongs to.\n"
                "With --all, returns all teams (staff only).\n\n"
                "Examples:\n\n"
                "  list-teams\n"
                "  list-teams --all");
    for (const auto* def :
         {&cli::GetTeam::subcommand, &cli::GetTeamActivity::subcommand, &cli::CreateTeam::subcommand,
          &cli::UpdateTeam::subcommand, &cli::DeleteTeam::subcommand, &cli::ListMembers::subcommand,
          &cli::CreateMember::subcommand, &cli::UpdateMember::subcommand, &cli::DeleteMember::subcommand}) {
        expect_help(std::string(def->name), std::string(def->about), std::string(def->long_about));
    }
}

}  // namespace
}  // namespace quarnel::testing
