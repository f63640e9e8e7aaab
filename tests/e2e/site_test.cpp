// list-users, get-self, get-site-settings and update-site-settings.

#include "support/family_table.hpp"

namespace quarnel::testing {
namespace {

const std::string kOk = R"({"ok":true})";

Row one_request(std::vector<std::string> args, ExpectedRequest sent) {
    return {.args = std::move(args), .answers = {{200, kOk}}, .requests = {std::move(sent)}, .out = kOk + "\n"};
}

TEST(SiteFamily, SendsTheRequestOfEachSubcommand) {
    const std::vector<Row> rows = {
        one_request({"list-users"}, {"GET", "/v1/users"}),
        one_request({"list-users", "--per-page", "50"}, {"GET", "/v1/users?per_page=50"}),
        one_request({"list-users", "--per-page", "50", "--page", "2"}, {"GET", "/v1/users?page=2&per_page=50"}),
        one_request({"list-users", "--page", "0"}, {"GET", "/v1/users?page=0"}),
        one_request({"get-self"}, {"GET", "/v1/users/self"}),
        one_request({"get-site-settings"}, {"GET", "/v1/site-settings"}),
        one_request({"update-site-settings"}, {"PUT", "/v1/site-settings", "{}"}),
        one_request({"update-site-settings", "--signups-enabled=false", "--rate-limits-enabled=true"},
                    {"PUT", "/v1/site-settings", R"({"rate_limits_enabled":true,"signups_enabled":false})"}),
        one_request({"update-site-settings", "--signup-invite-max-per-24h=0", "--signup-invite-creators=anyone"},
                    {"PUT", "/v1/site-settings",
                     R"({"signup_invite_creators":"anyone","signup_invite_max_per_24h":0})"}),
        one_request({"update-site-settings", "--signup-invite-max-per-24h=-1", "--signup-invite-min-account-age=",
                     "--signups-require-invite=true"},
                    {"PUT", "/v1/site-settings",
                     R"({"signup_invite_max_per_24h":-1,"signup_invite_min_account_age":"",)"
                     R"("signups_require_invite":true})"}),
    };
    for (const auto& row : rows) check_row(row);
}

TEST(SiteFamily, ParserRefusesWhatTheDefinitionsForbid) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"update-site-settings", "--signups-enabled", "true"},
             {"update-site-settings", "--signups-enabled=yes"},
             {"update-site-settings", "--signups-enabled"},
             {"update-site-settings", "--signup-invite-max-per-24h=2147483648"},
             {"list-users", "--page", "4294967296"},
             {"list-users", "--page", "-1"},
             {"list-users", "--page=-1"},
             {"get-self", "extra"},
         }) {
        check_row(refused("", args));
    }
}

TEST(SiteFamily, HelpShowsTheLongHelpText) {
    expect_help("get-self", "Fetch the authenticated user.",
                "Fetch the authenticated user.\n\n"
                "Returns the user associated with the current QUARNEL_API_TOKEN.\n\n"
                "Example:\n\n"
                "  get-self");
}

}  // namespace
}  // namespace quarnel::testing
