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

std::vector<Row> user_rows() {
    return {
        // get-user, get-user-activity, delete-user: the name as typed, self included
        {"get_self_as_typed",
         {"get-user", "self"}, {}, {{200, kUser}}, {{"GET", "/v1/users/self", ""}}, kUser + "\n", "", 0},
        {"get_activity",
         {"get-user-activity", "alice"},
         {},
         {{200, R"({"activity":"x"})"}},
         {{"GET", "/v1/users/alice/activity", ""}},
         "{\"activity\":\"x\"}\n",
         "",
         0},
        {"delete_self_as_typed",
         {"delete-user", "self"}, {}, {{204, ""}}, {{"DELETE", "/v1/users/self", ""}}, "", "", 0},
        {"get_name_stays_one_path_segment",
         {"get-user", "a/b?c"}, {}, {{200, kUser}}, {{"GET", "/v1/users/a%2Fb%3Fc", ""}}, kUser + "\n", "", 0},
        {"get_dot_segment_fails",
         {"get-user", ".."}, {}, {}, {}, "", "invalid path segment '..'\n", 1},

        // ping-user: self is resolved before standard input is read
        {"ping_without_body_sends_empty_body",
         {"ping-user", "alice"}, {}, {{204, ""}}, {{"POST", "/v1/users/alice/ping", R"({"body":""})"}}, "",
         "", 0},
        {"ping_inline_body",
         {"ping-user", "alice", "--body", "hi"},
         {},
         {{204, ""}},
         {{"POST", "/v1/users/alice/ping", R"({"body":"hi"})"}},
         "",
         "",
         0},
        {"ping_self_body_from_stdin",
         {"ping-user", "self", "--body", "-"},
         "Heads up\n",
         {self_answer("ann"), {204, ""}},
         {self_lookup(), {"POST", "/v1/users/ann/ping", R"({"body":"Heads up\n"})"}},
         "",
         "",
         0},
        {"ping_stdin_not_utf8_after_self_lookup",
         {"ping-user", "self", "--body", "-"}, kNotUtf8, {self_answer("ann")}, {self_lookup()}, "", kStdinFailure, 1},
        {"ping_failed_self_lookup",
         {"ping-user", "self"},
         {},
         {{401, "who?"}},
         {self_lookup()},
         "",
         "who?\nrequest failed with status 401 Unauthorized\n",
         1},
        {"ping_self_answer_without_username",
         {"ping-user", "self"},
         {},
         {{200, R"({"name":"ann"})"}},
         {self_lookup()},
         "",
         "failed to parse JSON response: error decoding response body\n",
         1},

        // create-user
        {"create_without_staff",
         {"create-user", "--username", "alice", "--name", "Alice Smith", "--email", "alice@example.com"},
         {},
         {{201, kUser}},
         {{"POST", "/v1/users",
           R"({"username":"alice","name":"Alice Smith","email":"alice@example.com","is_staff":false})"}},
         kUser + "\n",
         "",
         0},
        {"create_staff_with_empty_email",
         {"create-user", "--staff", "--email", "", "--name", "Bob", "--username", "bob"},
         {},
         {{201, kUser}},
         {{"POST", "/v1/users", R"({"username":"bob","name":"Bob","email":"","is_staff":true})"}},
         kUser + "\n",
         "",
         0},

        // update-user: only the options given
        {"update_name_alone",
         {"update-user", "alice", "--name", "Alice Johnson"},
         {},
         {{200, kUser}},
         {{"PUT", "/v1/users/alice", R"({"name":"Alice Johnson"})"}},
         kUser + "\n",
         "",
         0},
        {"update_staff_false",
         {"update-user", "alice", "--staff", "false"},
         {},
         {{200, kUser}},
         {{"PUT", "/v1/users/alice", R"({"is_staff":false})"}},
         kUser + "\n",
         "",
         0},
        {"update_without_options_sends_empty_object",
         {"update-user", "alice"}, {}, {{200, kUser}}, {{"PUT", "/v1/users/alice", "{}"}}, kUser + "\n", "", 0},
        {"update_self_every_field",
         {"update-user", "self", "--staff", "true", "--email", "e@x", "--name", "", "--username", "ann2"},
         {},
         {self_answer("ann"), {200, kUser}},
         {self_lookup(), {"PUT", "/v1/users/ann", R"({"username":"ann2","name":"","email":"e@x","is_staff":true})"}},
         kUser + "\n",
         "",
         0},

        // update-user-activity: the activity is settled before any request
        {"activity_clear_for_self",
         {"update-user-activity", "--clear"},
         {},
         {self_answer("ann"), {200, kUser}},
         {self_lookup(), {"PUT", "/v1/users/ann/activity", R"({"activity":""})"}},
         kUser + "\n",
         "",
         0},
        {"activity_inline_for_another_user",
         {"update-user-activity", "bob", "--activity", "x"},
         {},
         {{200, kUser}},
         {{"PUT", "/v1/users/bob/activity", R"({"activity":"x"})"}},
         kUser + "\n",
         "",
         0},
        {"activity_from_stdin_for_self",
         {"update-user-activity", "--activity=-"},
         "Reviewing\n",
         {self_answer("ann"), {200, kUser}},
         {self_lookup(), {"PUT", "/v1/users/ann/activity", R"({"activity":"Reviewing\n"})"}},
         kUser + "\n",
         "",
         0},
        {"activity_empty_fails",
         {"update-user-activity", "--activity", ""}, {}, {}, {}, "", kEmptyActivity, 1},
        {"activity_empty_stdin_fails",
         {"update-user-activity", "--activity", "-"}, "", {}, {}, "", kEmptyActivity, 1},
        {"activity_stdin_not_utf8_fails",
         {"update-user-activity", "self", "--activity", "-"}, kNotUtf8, {}, {}, "", kStdinFailure, 1},

        // list-user-history: cursors and page size, then kinds, then scopes; the query is always opened
        {"history_without_options_opens_query",
         {"list-user-history", "alice"}, {}, {{200, "[]"}}, {{"GET", "/v1/users/alice/history?", ""}}, "[]\n", "",
         0},
        {"history_cursor_before_page_size",
         {"list-user-history", "alice", "--per-page", "50", "--before-id", "100"},
         {},
         {{200, "[]"}},
         {{"GET", "/v1/users/alice/history?before_id=100&per_page=50", ""}},
         "[]\n",
         "",
         0},
        {"history_cursors_then_kinds_then_scopes",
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
        {"history_of_self_with_kinds",
         {"list-user-history", "self", "--kind", "a", "--kind", "b"},
         {},
         {self_answer("ann"), {200, "[]"}},
         {self_lookup(), {"GET", "/v1/users/ann/history?kind%5B%5D=a&kind%5B%5D=b", ""}},
         "[]\n",
         "",
         0},
        // what the parser refuses
        refused("create_staff_takes_no_value",
                {"create-user", "--username", "bob", "--name", "Bob", "--email", "bob@example.com", "--staff", "true"}),
        refused("create_needs_an_email", {"create-user", "--username", "bob", "--name", "Bob"}),
        refused("update_staff_takes_true_or_false", {"update-user", "alice", "--staff", "yes"}),
        refused("update_needs_a_user", {"update-user", "--name", "x"}),
        refused("activity_needs_a_value_or_clear", {"update-user-activity"}),
        refused("activity_value_and_clear_exclude_each_other", {"update-user-activity", "--activity", "x", "--clear"}),
        refused("history_needs_a_user", {"list-user-history", "--kind", "a"}),
        refused("history_negative_page_size", {"list-user-history", "alice", "--per-page", "-1"}),
        refused("get_user_starting_with_a_hyphen", {"get-user", "-x"}),
    };
}

class Users : public ::testing::TestWithParam<Row> {};
TEST_P(Users, Row) { check_row(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Table, Users, ::testing::ValuesIn(user_rows()), row_name);

std::vector<HelpRow> user_help_rows() {
    return {
        {"ping-user", "Send a ping mention to a user.",
         "Send a ping mention to a user.\n\n"
         "Creates a `user-mention` ping event for the target user. The body\n"
         "is optional and can be provided inline or piped from stdin with\n"
         "`--body -`.\n\n"
         "Examples:\n\n"
         "  ping-user alice\n"
         "  ping-user self --body \"Need your eyes on this\"\n"
         "  printf 'Heads up\\n' | ping-user alice --body -"},
        // The second example ends in the bare flag: `--staff true` would not parse.
        {"create-user", "Create a user.",
         "Create a user.\n\n"
         "Creates a new user account. Requires staff access.\n\n"
         "Example:\n\n"
         "  create-user --username alice --name \"Alice Smith\" --email alice@example.com\n"
         "  create-user --username bob --name \"Bob Jones\" --email bob@example.com --staff"},
        help_of(cli::GetUser::subcommand),
        help_of(cli::GetUserActivity::subcommand),
        help_of(cli::UpdateUser::subcommand),
        help_of(cli::UpdateUserActivity::subcommand),
        help_of(cli::DeleteUser::subcommand),
        help_of(cli::ListUserHistory::subcommand),
    };
}

class UsersHelp : public ::testing::TestWithParam<HelpRow> {};
TEST_P(UsersHelp, Row) { check_help(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Table, UsersHelp, ::testing::ValuesIn(user_help_rows()), help_row_name);

}  // namespace
}  // namespace quarnel::testing
