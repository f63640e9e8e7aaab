// get-user, get-user-activity, ping-user, create-user, update-user,
// update-user-activity, delete-user and list-user-history.

#include "catalogue/catalogue.hpp"
#include "e2e/family_rows.hpp"

namespace quarnel::testing {
namespace {

using namespace family;

const std::string kUser = R"({"username":"alice"})";
const std::string kEmptyActivity = "--activity cannot be empty; use --clear to clear activity\n";
const std::string kStdinFailure = "failed to read pull body from stdin\n";
const std::string kNotUtf8 = "Heads \xff up";

TEST(UsersFamily, SendsTheRequestsOfEachSubcommand) {
    const std::vector<FamilyRow> rows = {
        // get-user, get-user-activity, delete-user: the name as typed, self included
        {{"get-user", "self"}, {}, {json_answer(kUser)}, {{"GET", "/v1/users/self", ""}}, kUser + "\n", "", 0},
        {{"get-user-activity", "alice"},
         {},
         {json_answer(R"({"activity":"x"})")},
         {{"GET", "/v1/users/alice/activity", ""}},
         "{\"activity\":\"x\"}\n",
         "",
         0},
        {{"delete-user", "self"}, {}, {json_answer("", 204)}, {{"DELETE", "/v1/users/self", ""}}, "", "", 0},
        {{"get-user", "a/b?c"}, {}, {json_answer(kUser)}, {{"GET", "/v1/users/a%2Fb%3Fc", ""}}, kUser + "\n", "", 0},
        {{"get-user", ".."}, {}, {}, {}, "", "invalid path segment '..'\n", 1},

        // ping-user: self is resolved before standard input is read
        {{"ping-user", "alice"}, {}, {json_answer("", 204)}, {{"POST", "/v1/users/alice/ping", R"({"body":""})"}}, "",
         "", 0},
        {{"ping-user", "alice", "--body", "hi"},
         {},
         {json_answer("", 204)},
         {{"POST", "/v1/users/alice/ping", R"({"body":"hi"})"}},
         "",
         "",
         0},
        {{"ping-user", "self", "--body", "-"},
         "Heads up\n",
         {self_answer(), json_answer("", 204)},
         {self_lookup(), {"POST", "/v1/users/ann/ping", R"({"body":"Heads up\n"})"}},
         "",
         "",
         0},
        {{"ping-user", "self", "--body", "-"}, kNotUtf8, {self_answer()}, {self_lookup()}, "", kStdinFailure, 1},
        {{"ping-user", "self"},
         {},
         {json_answer("who?", 401)},
         {self_lookup()},
         "",
         "who?\nrequest failed with status 401 Unauthorized\n",
         1},
        {{"ping-user", "self"},
         {},
         {json_answer(R"({"name":"ann"})")},
         {self_lookup()},
         "",
         "failed to parse JSON response: error decoding response body\n",
         1},

        // create-user
        {{"create-user", "--username", "alice", "--name", "Alice Smith", "--email", "alice@example.com"},
         {},
         {json_answer(kUser, 201)},
         {{"POST", "/v1/users",
           R"({"username":"alice","name":"Alice Smith","email":"alice@example.com","is_staff":false})"}},
         kUser + "\n",
         "",
         0},
        {{"create-user", "--staff", "--email", "", "--name", "Bob", "--username", "bob"},
         {},
         {json_answer(kUser, 201)},
         {{"POST", "/v1/users", R"({"username":"bob","name":"Bob","email":"","is_staff":true})"}},
         kUser + "\n",
         "",
         0},

        // update-user: only the options given
        {{"update-user", "alice", "--name", "Alice Johnson"},
         {},
         {json_answer(kUser)},
         {{"PUT", "/v1/users/alice", R"({"name":"Alice Johnson"})"}},
         kUser + "\n",
         "",
         0},
        {{"update-user", "alice", "--staff", "false"},
         {},
         {json_answer(kUser)},
         {{"PUT", "/v1/users/alice", R"({"is_staff":false})"}},
         kUser + "\n",
         "",
         0},
        {{"update-user", "alice"}, {}, {json_answer(kUser)}, {{"PUT", "/v1/users/alice", "{}"}}, kUser + "\n", "", 0},
        {{"update-user", "self", "--staff", "true", "--email", "e@x", "--name", "", "--username", "ann2"},
         {},
         {self_answer(), json_answer(kUser)},
         {self_lookup(), {"PUT", "/v1/users/ann", R"({"username":"ann2","name":"","email":"e@x","is_staff":true})"}},
         kUser + "\n",
         "",
         0},

        // update-user-activity: the activity is settled before any request
        {{"update-user-activity", "--clear"},
         {},
         {self_answer(), json_answer(kUser)},
         {self_lookup(), {"PUT", "/v1/users/ann/activity", R"({"activity":""})"}},
         kUser + "\n",
         "",
         0},
        {{"update-user-activity", "bob", "--activity", "x"},
         {},
         {json_answer(kUser)},
         {{"PUT", "/v1/users/bob/activity", R"({"activity":"x"})"}},
         kUser + "\n",
         "",
         0},
        {{"update-user-activity", "--activity=-"},
         "Reviewing\n",
         {self_answer(), json_answer(kUser)},
         {self_lookup(), {"PUT", "/v1/users/ann/activity", R"({"activity":"Reviewing\n"})"}},
         kUser + "\n",
         "",
         0},
        {{"update-user-activity", "--activity", ""}, {}, {}, {}, "", kEmptyActivity, 1},
        {{"update-user-activity", "--activity", "-"}, "", {}, {}, "", kEmptyActivity, 1},
        {{"update-user-activity", "self", "--activity", "-"}, kNotUtf8, {}, {}, "", kStdinFailure, 1},

        // list-user-history: cursors and page size, then kinds, then scopes; the query is always opened
        {{"list-user-history", "alice"}, {}, {json_answer("[]")}, {{"GET", "/v1/users/alice/history?", ""}}, "[]\n", "",
         0},
        {{"list-user-history", "alice", "--per-page", "50", "--before-id", "100"},
         {},
         {json_answer("[]")},
         {{"GET", "/v1/users/alice/history?before_id=100&per_page=50", ""}},
         "[]\n",
         "",
         0},
        {{"list-user-history", "alice", "--scope", "self", "--kind", "reply-created", "--after-id=-2", "--before-id",
          "1", "--scope", "team:a b"},
         {},
         {json_answer("[]")},
         {{"GET",
           "/v1/users/alice/history?before_id=1&after_id=-2&kind%5B%5D=reply-created&scope%5B%5D=self&scope%5B%5D=team%"
           "3Aa+b",
           ""}},
         "[]\n",
         "",
         0},
        {{"list-user-history", "self", "--kind", "a", "--kind", "b"},
         {},
         {self_answer(), json_answer("[]")},
         {self_lookup(), {"GET", "/v1/users/ann/history?kind%5B%5D=a&kind%5B%5D=b", ""}},
         "[]\n",
         "",
         0},
    };
    for (const auto& row : rows) expect_row(row);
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
        expect_refused(args);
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
    for (const auto* def : {&catalogue::get_user, &catalogue::get_user_activity, &catalogue::update_user,
                            &catalogue::update_user_activity, &catalogue::delete_user, &catalogue::list_user_history}) {
        expect_help(std::string(def->name), std::string(def->about), std::string(def->long_about));
    }
}

}  // namespace
}  // namespace quarnel::testing
