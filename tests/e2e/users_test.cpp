// get-user, get-user-activity, ping-user, create-user, update-user,
// update-user-activity, delete-user and list-user-history.

#include "catalogue/catalogue.hpp"
#include "support/family_table.hpp"

namespace quarnel::testing {
namespace {

const std::string kUser = R"({"username":"alice"})";
const std::string kEmptyActivity = "--activity cannot be empty; use --clear to clear activity\n";
const std::string kStdinFailure = "failed to read pull body from stdin\n";
const std::string kNotUtf8 = "Heads \xff up";

TEST(UsersFamily, SendsTheRequestsOfEachSubcommand) {
    const std::vector<Row> rows = {
        // get-user, get-user-activity, delete-user: the name as typed, self included
        {"get self as typed",
         {"get-user", "self"}, {}, {{200, kUser}}, {{"GET", "/v1/users/self", ""}}, kUser + "\n", "", 0},
        {"get activity",
         {"get-user-activity", "alice"},
         {},
         {{200, R"({"activity":"x"})"}},
         {{"GET", "/v1/users/alice/activity", ""}},
         "{\"activity\":\"x\"}\n",
         "",
         0},
        {"delete self as typed",
         {"delete-user", "self"}, {}, {{204, ""}}, {{"DELETE", "/v1/users/self", ""}}, "", "", 0},
        {"get name stays one path segment",
         {"get-user", "a/b?c"}, {}, {{200, kUser}}, {{"GET", "/v1/users/a%2Fb%3Fc", ""}}, kUser + "\n", "", 0},
        {"get dot segment fails",
         {"get-user", ".."}, {}, {}, {}, "", "invalid path segment '..'\n", 1},

        // ping-user: self is resolved before standard input is read
        {"ping without body sends empty body",
         {"ping-user", "alice"}, {}, {{204, ""}}, {{"POST", "/v1/users/alice/ping", R"({"body":""})"}}, "",
         "", 0},
        {"ping inline body",
         {"ping-user", "alice", "--body", "hi"},
         {},
         {{204, ""}},
         {{"POST", "/v1/users/alice/ping", R"({"body":"hi"})"}},
         "",
         "",
         0},
        {"ping self body from stdin",
         {"ping-user", "self", "--body", "-"},
         "Heads up\n",
         {self_answer("ann"), {204, ""}},
         {self_lookup(), {"POST", "/v1/users/ann/ping", R"({"body":"Heads up\n"})"}},
         "",
         "",
         0},
        {"ping stdin not utf8 after self lookup",
         {"ping-user", "self", "--body", "-"}, kNotUtf8, {self_answer("ann")}, {self_lookup()}, "", kStdinFailure, 1},
        {"ping failed self lookup",
         {"ping-user", "self"},
         {},
         {{401, "who?"}},
         {self_lookup()},
         "",
         "who?\nrequest failed with status 401 Unauthorized\n",
         1},
        {"ping self answer without username",
         {"ping-user", "self"},
         {},
         {{200, R"({"name":"ann"})"}},
         {self_lookup()},
         "",
         "failed to parse JSON response: error decoding response body\n",
         1},

        // create-user
        {"create without staff",
         {"create-user", "--username", "alice", "--name", "Alice Smith", "--email", "alice@example.com"},
         {},
         {{201, kUser}},
         {{"POST", "/v1/users",
           R"({"username":"alice","name":"Alice Smith","email":"alice@example.com","is_staff":false})"}},
         kUser + "\n",
         "",
         0},
        {"create staff with empty email",
         {"create-user", "--staff", "--email", "", "--name", "Bob", "--username", "bob"},
         {},
         {{201, kUser}},
         {{"POST", "/v1/users", R"({"username":"bob","name":"Bob","email":"","is_staff":true})"}},
         kUser + "\n",
         "",
         0},

        // update-user: only the options given
        {"update name alone",
         {"update-user", "alice", "--name", "Alice Johnson"},
         {},
         {{200, kUser}},
         {{"PUT", "/v1/users/alice", R"({"name":"Alice Johnson"})"}},
         kUser + "\n",
         "",
         0},
        {"update staff false",
         {"update-user", "alice", "--staff", "false"},
         {},
         {{200, kUser}},
         {{"PUT", "/v1/users/alice", R"({"is_staff":false})"}},
         kUser + "\n",
         "",
         0},
        {"update without options sends empty object",
         {"update-user", "alice"}, {}, {{200, kUser}}, {{"PUT", "/v1/users/alice", "{}"}}, kUser + "\n", "", 0},
        {"update self every field",
         {"update-user", "self", "--staff", "true", "--email", "e@x", "--name", "", "--username", "ann2"},
         {},
         {self_answer("ann"), {200, kUser}},
         {self_lookup(), {"PUT", "/v1/users/ann", R"({"username":"ann2","name":"","email":"e@x","is_staff":true})"}},
         kUser + "\n",
         "",
         0},

        // update-user-activity: the activity is settled before any request
        {"activity clear for self",
         {"update-user-activity", "--clear"},
         {},
         {self_answer("ann"), {200, kUser}},
         {self_lookup(), {"PUT", "/v1/users/ann/activity", R"({"activity":""})"}},
         kUser + "\n",
         "",
         0},
        {"activity inline for another user",
         {"update-user-activity", "bob", "--activity", "x"},
         {},
         {{200, kUser}},
         {{"PUT", "/v1/users/bob/activity", R"({"activity":"x"})"}},
         kUser + "\n",
         "",
         0},
        {"activity from stdin for self",
         {"update-user-activity", "--activity=-"},
         "Reviewing\n",
         {self_answer("ann"), {200, kUser}},
         {self_lookup(), {"PUT", "/v1/users/ann/activity", R"({"activity":"Reviewing\n"})"}},
         kUser + "\n",
         "",
         0},
        {"activity empty fails",
         {"update-user-activity", "--activity", ""}, {}, {}, {}, "", kEmptyActivity, 1},
        {"activity empty stdin fails",
         {"update-user-activity", "--activity", "-"}, "", {}, {}, "", kEmptyActivity, 1},
        {"activity stdin not utf8 fails",
         {"update-user-activity", "self", "--activity", "-"}, kNotUtf8, {}, {}, "", kStdinFailure, 1},

        // list-user-history: cursors and page size, then kinds, then scopes; the query is always opened
        {"history without options opens query",
         {"list-user-history", "alice"}, {}, {{200, "[]"}}, {{"GET", "/v1/users/alice/history?", ""}}, "[]\n", "",
         0},
        {"history cursor before page size",
         {"list-user-history", "alice", "--per-page", "50", "--before-id", "100"},
         {},
         {{200, "[]"}},
         {{"GET", "/v1/users/alice/history?before_id=100&per_page=50", ""}},
         "[]\n",
         "",
         0},
        {"history cursors then kinds then scopes",
         {"list-user-history", "alice", "--scope", "self", "--kind", "reply-created", "--after-id=-2", "--before-id",
          "1", "--scope", "team:a b"},
         {},
         {{200, "[]"}},
         {{"GET",
           "/v1/users/alice/history?before_id=1&after_id=-2&kind%5B%5D=reply-created&scope%5B%5D=self&scope%5B%5D=team%"
           "3Aa+b",
           ""}},
         "[]\n",
         "",
         0},
        {"history of self with kinds",
         {"list-user-history", "self", "--kind", "a", "--kind", "b"},
         {},
         {self_answer("ann"), {200, "[]"}},
         {self_lookup(), {"GET", "/v1/users/ann/history?kind%5B%5D=a&kind%5B%5D=b", ""}},
         "[]\n",
         "",
         0},
    };
    for (const auto& row : rows) check_row(row);
}

TEST(UsersFamily, ParserRefusesWhatTheDefinitionsForbid) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"create-user", "--username", "bob", "--name", "Bob", "--email", "bob@example.com", "--staff", "true"},
             {"create-user", "--username", "bob", "--name", "Bob"},
             {"update-user", "alice", "--staff", "yes"},
             {"update-user", "--name", "x"},
             {"update-user-activity"},
             {"update-user-activity", "--activity", "x", "--clear"},
             {"list-user-history", "--kind", "a"},
             {"list-user-history", "alice", "--per-page", "-1"},
             {"get-user", "-x"},
         }) {
        check_row(refused("", args));
    }
}

TEST(UsersFamily, HelpShowsTheAboutLineAndTheLongHelp) {
    expect_help("ping-user", "Send a ping mention to a user.",
                "Send a ping mention to a user.\n\n"
                "Creates a `user-mention` ping event for the target user. The body\n"
                "is optional and can be provided inline or piped from stdin with\n"
                "`--body -`.\n\n"
                "Examples:\n\n"
                "  ping-user alice\n"
                "  ping-user self --body \"Need your eyes on this\"\n"
                "  printf 'Heads up\\n' | ping-user alice --body -");
    // The second example ends in the bare flag: `--staff true` would not parse.
    expect_help("create-user", "Create a user.",
                "Create a user.\n\n"
                "Creates a new user account. Requires staff access.\n\n"
                "Example:\n\n"
                "  create-user --username alice --name \"Alice Smith\" --email alice@example.com\n"
                "  create-user --username bob --name \"Bob Jones\" --email bob@example.com --staff");
    for (const auto* def :
         {&cli::GetUser::subcommand, &cli::GetUserActivity::subcommand, &cli::UpdateUser::subcommand,
          &cli::UpdateUserActivity::subcommand, &cli::DeleteUser::subcommand, &cli::ListUserHistory::subcommand}) {
        expect_help(std::string(def->name), std::string(def->about), std::string(def->long_about));
    }
}

}  // namespace
}  // namespace quarnel::testing
