// list-users, get-self, get-site-settings and update-site-settings.

#include <gtest/gtest.h>

#include "support/harness.hpp"

namespace quarnel::testing {
namespace {

struct Row {
    std::vector<std::string> args;
    std::string method;
    std::string target;
    std::string body;  // expected request body
    int status;
    std::string err;
};

TEST(SiteFamily, SendsTheRequestOfEachSubcommand) {
    const std::vector<Row> rows = {
        {{"list-users"}, "GET", "/v1/users", "", 0, ""},
        {{"list-users", "--per-page", "50"}, "GET", "/v1/users?per_page=50", "", 0, ""},
        {{"list-users", "--per-page", "50", "--page", "2"}, "GET", "/v1/users?page=2&per_page=50", "", 0, ""},
        {{"list-users", "--page", "0"}, "GET", "/v1/users?page=0", "", 0, ""},
        {{"get-self"}, "GET", "/v1/users/self", "", 0, ""},
        {{"get-site-settings"}, "GET", "/v1/site-settings", "", 0, ""},
        {{"update-site-settings"}, "PUT", "/v1/site-settings", "{}", 0, ""},
        {{"update-site-settings", "--signups-enabled=false", "--rate-limits-enabled=true"}, "PUT",
         "/v1/site-settings", R"({"rate_limits_enabled":true,"signups_enabled":false})", 0, ""},
        {{"update-site-settings", "--signup-invite-max-per-24h=0", "--signup-invite-creators=anyone"}, "PUT",
         "/v1/site-settings", R"({"signup_invite_creators":"anyone","signup_invite_max_per_24h":0})", 0, ""},
        {{"update-site-settings", "--signup-invite-max-per-24h=-1", "--signup-invite-min-account-age=",
          "--signups-require-invite=true"},
         "PUT", "/v1/site-settings",
         R"({"signup_invite_max_per_24h":-1,"signup_invite_min_account_age":"","signups_require_invite":true})", 0,
         ""},
    };
    for (const auto& row : rows) {
        MockServer server;
        server.script({Answer{200, R"({"ok":true})"}});
        const RunResult result = run_cli(row.args, {.env = api_env(server.base_url())});
        EXPECT_EQ(result.status, row.status) << row.args[0] << result.err;
        EXPECT_EQ(result.out, "{\"ok\":true}\n");
        EXPECT_EQ(result.err, row.err);
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u) << row.args[0];
        EXPECT_EQ(requests[0].method, row.method);
        EXPECT_EQ(requests[0].target, row.target);
        EXPECT_EQ(requests[0].body, row.body);
        EXPECT_EQ(requests[0].header("authorization"), "Bearer secret-token");
        if (row.method == "PUT") {
            EXPECT_EQ(requests[0].header("content-type"), "application/json");
        }
    }
}

TEST(SiteFamily, ParserRefusesWhatTheDefinitionsForbid) {
    for (const std::vector<std::string>& args : {
             std::vector<std::string>{"update-site-settings", "--signups-enabled", "true"},
             std::vector<std::string>{"update-site-settings", "--signups-enabled=yes"},
             std::vector<std::string>{"update-site-settings", "--signups-enabled"},
             std::vector<std::string>{"update-site-settings", "--signup-invite-max-per-24h=2147483648"},
             std::vector<std::string>{"list-users", "--page", "4294967296"},
             std::vector<std::string>{"list-users", "--page", "-1"},
             std::vector<std::string>{"list-users", "--page=-1"},
             std::vector<std::string>{"get-self", "extra"},
         }) {
        MockServer server;
        const RunResult result = run_cli(args, {.env = api_env(server.base_url())});
        EXPECT_EQ(result.status, 2) << args.back();
        EXPECT_EQ(result.err.rfind("error: ", 0), 0u) << result.err;
        EXPECT_TRUE(server.requests().empty());
    }
}

TEST(SiteFamily, HelpShowsTheLongHelpText) {
    const RunResult result = run_cli({"get-self", "--help"}, {});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.rfind("Fetch the authenticated user.\n\nReturns the user associated with the current "
                               "QUARNEL_API_TOKEN.\n\nExample:\n\n  get-self\n",
                               0),
              0u);
}

}  // namespace
}  // namespace quarnel::testing
