// list-users, get-self, get-site-settings and update-site-settings.

#include "support/family_table.hpp"

namespace quarnel::testing {
namespace {

// Checks the user and site-settings commands. Each success row expects exactly one request,
// answered with kOk, and the command echoing that answer; one_request builds these rows. Refused
// rows expect the parser to reject the arguments. The settings rows fix that PUT bodies list keys
// in alphabetical order whatever the flag order, and that an empty object is sent when no flags
// are given.
const std::string kOk = R"({"ok":true})";

// Fills in the single 200 answer and the expected echo, so each row states only its name, its
// arguments and the one request.
Row one_request(std::string name, std::vector<std::string> args, ExpectedRequest sent) {
    return {.name = std::move(name),
            .args = std::move(args),
            .answers = {{200, kOk}},
            .requests = {std::move(sent)},
            .out = kOk + "\n"};
}

// These rows fix the bounds. --page 0 is sent as page=0, but -1 and 4294967296 (2^32) are refused.
// --signup-invite-max-per-24h accepts -1 and 0 but refuses 2147483648 (2^31). Boolean settings
// accept only the '=true' or '=false' form. '--signup-invite-min-account-age=' sends an empty
// string.
std::vector<Row> site_rows() {
    return {
        one_request("list_users", {"list-users"}, {"GET", "/v1/users"}),
        one_request("list_users_page_size", {"list-users", "--per-page", "50"}, {"GET", "/v1/users?per_page=50"}),
        one_request("list_users_page_and_page_size",
                    {"list-users", "--per-page", "50", "--page", "2"}, {"GET", "/v1/users?page=2&per_page=50"}),
        one_request("list_users_page_zero", {"list-users", "--page", "0"}, {"GET", "/v1/users?page=0"}),
        one_request("get_self", {"get-self"}, {"GET", "/v1/users/self"}),
        one_request("get_settings", {"get-site-settings"}, {"GET", "/v1/site-settings"}),
        one_request("update_settings_without_options_sends_an_empty_object",
                    {"update-site-settings"}, {"PUT", "/v1/site-settings", "{}"}),
        one_request("update_settings_flags_false_and_true",
                    {"update-site-settings", "--signups-enabled=false", "--rate-limits-enabled=true"},
                    {"PUT", "/v1/site-settings", R"({"rate_limits_enabled":true,"signups_enabled":false})"}),
        one_request("update_settings_zero_and_a_choice",
                    {"update-site-settings", "--signup-invite-max-per-24h=0", "--signup-invite-creators=anyone"},
                    {"PUT", "/v1/site-settings",
                     R"({"signup_invite_creators":"anyone","signup_invite_max_per_24h":0})"}),
        one_request("update_settings_negative_and_empty_values",
                    {"update-site-settings", "--signup-invite-max-per-24h=-1", "--signup-invite-min-account-age=",
                     "--signups-require-invite=true"},
                    {"PUT", "/v1/site-settings",
                     R"({"signup_invite_max_per_24h":-1,"signup_invite_min_account_age":"",)"
                     R"("signups_require_invite":true})"}),
        // what the parser refuses
        refused("update_flag_needs_the_equals_form", {"update-site-settings", "--signups-enabled", "true"}),
        refused("update_flag_takes_true_or_false", {"update-site-settings", "--signups-enabled=yes"}),
        refused("update_flag_needs_a_value", {"update-site-settings", "--signups-enabled"}),
        refused("update_count_above_range", {"update-site-settings", "--signup-invite-max-per-24h=2147483648"}),
        refused("list_page_above_range", {"list-users", "--page", "4294967296"}),
        refused("list_negative_page", {"list-users", "--page", "-1"}),
        refused("list_negative_page_with_equals", {"list-users", "--page=-1"}),
        refused("get_self_takes_no_positional", {"get-self", "extra"}),
    };
}

class Site : public ::testing::TestWithParam<Row> {};
TEST_P(Site, Row) { check_row(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Table, Site, ::testing::ValuesIn(site_rows()), row_name);

// Checks get-self's about line and long help in one standalone test rather than in a help table.
TEST(SiteFamily, HelpShowsTheLongHelpText) {
    check_help({.subcommand = "get-self",
                .about = "Fetch the authenticated user.",
                .long_help = "Fetch the authenticated user.\n\n"
                             "Returns the user associated with the current QUARNEL_API_TOKEN.\n\n"
                             "Example:\n\n"
                             "  get-self"});
}

}  // namespace
}  // namespace quarnel::testing
