// get-user, get-user-activity, ping-user, create-user, update-user,
// update-user-activity, delete-user and list-user-history.

#include "catalogue/catalogue.hpp"
#include "support/family_table.hpp"

namespace quarnel::testing {
namespace {

// Canned reply body used by most successful rows; each command is expected to print it unchanged
// with one trailing newline added, so `out` is `kUser + "\n"`.
const std::string kUser = R"({"username":"alice"})";
// Shared by an empty inline `--activity ""` and an empty standard input after `--activity -`. Both
// rows expect the same message, so the activity is checked for emptiness only after standard input
// has been read.
const std::string kEmptyActivity = "--activity cannot be empty; use --clear to clear activity\n";
// Expected for both ping-user and update-user-activity when standard input is not valid UTF-8. The
// ping row still expects the self lookup to have been sent first. The activity row expects no
// request at all, even though it names self, because the activity is settled before any request.
const std::string kStdinFailure = "failed to read pull body from stdin\n";
// The 0xFF byte can never appear in well-formed UTF-8, so reading this text from standard input
// must fail even though the rest is plain ASCII.
const std::string kNotUtf8 = "Heads \xff up";

// Builds the table of command-line cases. Each Row gives the arguments, optional standard input,
// the server answers, the requests expected in the same order, and the expected stdout, stderr and
// exit status. Where a row passes `self`, its answers start with `self_answer(name)` and its
// requests with `self_lookup()`. The later request then uses that name in its path, for example
// `ann` in `/v1/users/ann/ping`.
std::vector<Row> user_rows() {
    // Points the rows pin down: path names are percent-encoded into one segment (`a/b?c` becomes
    // `a%2Fb%3Fc`), while `..` is rejected with no request sent. JSON bodies keep the order
    // username, name, email, is_staff whatever order the options were typed in. The history query
    // lists before_id, then after_id, then per_page, then each `kind[]` and `scope[]` in typed
    // order, form-encoded so `team:a b` becomes `team%3Aa+b`. `--after-id=-2` is accepted, but a
    // negative `--per-page` is refused.
    return {
        // get-user, get-user-activity, delete-user: the name as typed, self included
        {.name = "get_self_as_typed",
         .args = {"get-user", "self"},
         .answers = {{200, kUser}},
         .requests = {{"GET", "/v1/users/self", ""}},
         .out = kUser + "\n"},
        {.name = "get_activity",
         .args = {"get-user-activity", "alice"},
         .answers = {{200, R"({"activity":"x"})"}},
         .requests = {{"GET", "/v1/users/alice/activity", ""}},
         .out = "{\"activity\":\"x\"}\n"},
        {.name = "delete_self_as_typed",
         .args = {"delete-user", "self"},
         .answers = {{204, ""}},
         .requests = {{"DELETE", "/v1/users/self", ""}}},
        {.name = "get_name_stays_one_path_segment",
         .args = {"get-user", "a/b?c"},
         .answers = {{200, kUser}},
         .requests = {{"GET", "/v1/users/a%2Fb%3Fc", ""}},
         .out = kUser + "\n"},
        {.name = "get_dot_segment_fails",
         .args = {"get-user", ".."},
         .err = "invalid path segment '..'\n",
         .status = 1},

        // ping-user: self is resolved before standard input is read
        {.name = "ping_without_body_sends_empty_body",
         .args = {"ping-user", "alice"},
         .answers = {{204, ""}},
         .requests = {{"POST", "/v1/users/alice/ping", R"({"body":""})"}}},
        {.name = "ping_inline_body",
         .args = {"ping-user", "alice", "--body", "hi"},
         .answers = {{204, ""}},
         .requests = {{"POST", "/v1/users/alice/ping", R"({"body":"hi"})"}}},
        {.name = "ping_self_body_from_stdin",
         .args = {"ping-user", "self", "--body", "-"},
         .stdin_text = "Heads up\n",
         .answers = {self_answer("ann"), {204, ""}},
         .requests = {self_lookup(), {"POST", "/v1/users/ann/ping", R"({"body":"Heads up\n"})"}}},
        {.name = "ping_stdin_not_utf8_after_self_lookup",
         .args = {"ping-user", "self", "--body", "-"},
         .stdin_text = kNotUtf8,
         .answers = {self_answer("ann")},
         .requests = {self_lookup()},
         .err = kStdinFailure,
         .status = 1},
        {.name = "ping_failed_self_lookup",
         .args = {"ping-user", "self"},
         .answers = {{401, "who?"}},
         .requests = {self_lookup()},
         .err = "who?\nrequest failed with status 401 Unauthorized\n",
         .status = 1},
        {.name = "ping_self_answer_without_username",
         .args = {"ping-user", "self"},
         .answers = {{200, R"({"name":"ann"})"}},
         .requests = {self_lookup()},
         .err = "failed to parse JSON response: error decoding response body\n",
         .status = 1},

        // create-user
        {.name = "create_without_staff",
         .args = {"create-user", "--username", "alice", "--name", "Alice Smith", "--email", "alice@example.com"},
         .answers = {{201, kUser}},
         .requests = {{"POST", "/v1/users",
                       R"({"username":"alice","name":"Alice Smith","email":"alice@example.com","is_staff":false})"}},
         .out = kUser + "\n"},
        {.name = "create_staff_with_empty_email",
         .args = {"create-user", "--staff", "--email", "", "--name", "Bob", "--username", "bob"},
         .answers = {{201, kUser}},
         .requests = {{"POST", "/v1/users", R"({"username":"bob","name":"Bob","email":"","is_staff":true})"}},
         .out = kUser + "\n"},

        // update-user: only the options given
        {.name = "update_name_alone",
         .args = {"update-user", "alice", "--name", "Alice Johnson"},
         .answers = {{200, kUser}},
         .requests = {{"PUT", "/v1/users/alice", R"({"name":"Alice Johnson"})"}},
         .out = kUser + "\n"},
        {.name = "update_staff_false",
         .args = {"update-user", "alice", "--staff", "false"},
         .answers = {{200, kUser}},
         .requests = {{"PUT", "/v1/users/alice", R"({"is_staff":false})"}},
         .out = kUser + "\n"},
        {.name = "update_without_options_sends_empty_object",
         .args = {"update-user", "alice"},
         .answers = {{200, kUser}},
         .requests = {{"PUT", "/v1/users/alice", "{}"}},
         .out = kUser + "\n"},
        {.name = "update_self_every_field",
         .args = {"update-user", "self", "--staff", "true", "--email", "e@x", "--name", "", "--username", "ann2"},
         .answers = {self_answer("ann"), {200, kUser}},
         .requests = {self_lookup(),
                      {"PUT", "/v1/users/ann", R"({"username":"ann2","name":"","email":"e@x","is_staff":true})"}},
         .out = kUser + "\n"},

        // update-user-activity: the activity is settled before any request
        {.name = "activity_clear_for_self",
         .args = {"update-user-activity", "--clear"},
         .answers = {self_answer("ann"), {200, kUser}},
         .requests = {self_lookup(), {"PUT", "/v1/users/ann/activity", R"({"activity":""})"}},
         .out = kUser + "\n"},
        {.name = "activity_inline_for_another_user",
         .args = {"update-user-activity", "bob", "--activity", "x"},
         .answers = {{200, kUser}},
         .requests = {{"PUT", "/v1/users/bob/activity", R"({"activity":"x"})"}},
         .out = kUser + "\n"},
        {.name = "activity_from_stdin_for_self",
         .args = {"update-user-activity", "--activity=-"},
         .stdin_text = "Reviewing\n",
         .answers = {self_answer("ann"), {200, kUser}},
         .requests = {self_lookup(), {"PUT", "/v1/users/ann/activity", R"({"activity":"Reviewing\n"})"}},
         .out = kUser + "\n"},
        {.name = "activity_empty_fails",
         .args = {"update-user-activity", "--activity", ""},
         .err = kEmptyActivity,
         .status = 1},
        {.name = "activity_empty_stdin_fails",
         .args = {"update-user-activity", "--activity", "-"},
         .stdin_text = "",
         .err = kEmptyActivity,
         .status = 1},
        {.name = "activity_stdin_not_utf8_fails",
         .args = {"update-user-activity", "self", "--activity", "-"},
         .stdin_text = kNotUtf8,
         .err = kStdinFailure,
         .status = 1},

        // list-user-history: cursors and page size, then kinds, then scopes; the query is always opened
        {.name = "history_without_options_opens_query",
         .args = {"list-user-history", "alice"},
         .answers = {{200, "[]"}},
         .requests = {{"GET", "/v1/users/alice/history?", ""}},
         .out = "[]\n"},
        {.name = "history_cursor_before_page_size",
         .args = {"list-user-history", "alice", "--per-page", "50", "--before-id", "100"},
         .answers = {{200, "[]"}},
         .requests = {{"GET", "/v1/users/alice/history?before_id=100&per_page=50", ""}},
         .out = "[]\n"},
        {.name = "history_cursors_then_kinds_then_scopes",
         .args = {"list-user-history", "alice", "--scope", "self", "--kind", "reply-created", "--after-id=-2",
                  "--before-id", "1", "--scope", "team:a b"},
         .answers = {{200, "[]"}},
         .requests = {{"GET",
                       "/v1/users/alice/history?before_id=1&after_id=-2&kind%5B%5D=reply-created&scope%5B%5D=self"
                       "&scope%5B%5D=team%3Aa+b",
                       ""}},
         .out = "[]\n"},
        {.name = "history_of_self_with_kinds",
         .args = {"list-user-history", "self", "--kind", "a", "--kind", "b"},
         .answers = {self_answer("ann"), {200, "[]"}},
         .requests = {self_lookup(), {"GET", "/v1/users/ann/history?kind%5B%5D=a&kind%5B%5D=b", ""}},
         .out = "[]\n"},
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

// Value-parameterised fixture, so every Row from `user_rows` becomes its own test instance sharing
// one test body.
class Users : public ::testing::TestWithParam<Row> {};
// Every table row goes through the same `check_row` on its parameter; the per-case behaviour lives
// entirely in the Row data.
TEST_P(Users, Row) { check_row(GetParam()); }
// `row_name` supplies each instance's name. GoogleTest requires these names to be unique and made
// only of letters, digits and underscores, so a new row needs a fresh snake_case `name`.
INSTANTIATE_TEST_SUITE_P(Table, Users, ::testing::ValuesIn(user_rows()), row_name);

// Table of help-text cases. The ping-user and create-user rows spell out the exact `about` line
// and full long help. The remaining rows are produced by `help_of` from each command type's
// `subcommand` name.
std::vector<HelpRow> user_help_rows() {
    // Inside these C++ literals `\n` ends a help line, while `\\n` in the printf example leaves a
    // literal backslash-n in the help. The user then sees `printf 'Heads up\n'` as the shell
    // command to copy. Blank lines between sections come from `\n\n`.
    return {
        {.subcommand = "ping-user",
         .about = "Send a ping mention to a user.",
         .long_help = "Send a ping mention to a user.\n\n"
                      "Creates a `user-mention` ping event for the target user. The body\n"
                      "is optional and can be provided inline or piped from stdin with\n"
                      "`--body -`.\n\n"
                      "Examples:\n\n"
                      "  ping-user alice\n"
                      "  ping-user self --body \"Need your eyes on this\"\n"
                      "  printf 'Heads up\\n' | ping-user alice --body -"},
        // The second example ends in the bare flag: `--staff true` would not parse.
        {.subcommand = "create-user",
         .about = "Create a user.",
         .long_help = "Create a user.\n\n"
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

// Separate parameterised fixture for help output, so help rows are not mixed with the request and
// response rows above.
class UsersHelp : public ::testing::TestWithParam<HelpRow> {};
// Each HelpRow is passed to `check_help`; adding a subcommand's help case only needs a new table
// entry.
TEST_P(UsersHelp, Row) { check_help(GetParam()); }
// Names come from `help_row_name`, which GoogleTest requires to give unique identifier-safe names.
// Listing the same subcommand twice in `user_help_rows` could therefore break test registration.
INSTANTIATE_TEST_SUITE_P(Table, UsersHelp, ::testing::ValuesIn(user_help_rows()), help_row_name);

}  // namespace
}  // namespace quarnel::testing
