// End-to-end table of the signup-invite and rate-limit subcommands.

#include "support/family_table.hpp"

namespace quarnel::testing {
namespace {

// Table of end-to-end rows for the signup-invite and rate-limit subcommands, each checked by
// check_row against canned answers. A row lists the arguments, the answers served in order, the
// exact requests expected (method, path with query, body) and the expected stdout, stderr and exit
// status. Invite rows pin query order and form encoding, path-segment escaping, the default expiry
// and body field order. Rate-limit rows pin the default is_enabled, the signed 32-bit range of
// counts and the equals form needed for negative numbers and booleans. Each table feeds its own
// parameterised suite at the end.
const std::string kUuid = "550e8400-e29b-41d4-a716-446655440000";

// kUuid needs no escaping, so it appears in these paths exactly as typed.
const std::string kInvitePath = "/v1/signup-invites/" + kUuid;
const std::string kLimitPath = "/v1/rate-limits/" + kUuid;
// The CLI prints answer bodies back as received, so the expected stdout is this text plus a
// newline.
const std::string kAnswer = R"({"uuid":"550e8400-e29b-41d4-a716-446655440000"})";

// Compared in full by help_prints_the_long_help, so any change to the help text must be mirrored
// here.
const std::string kListSignupInvitesHelp =
    "List signup invites.\n"
    "\n"
    "Returns paginated signup invites. Requires staff access.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  list-signup-invites\n"
    "  list-signup-invites --status pending --sort -created --search alice@example.com\n"
    "\n"
    "Usage: quarnel-cli list-signup-invites [OPTIONS]\n"
    "\n"
    "Options:\n"
    "      --page <PAGE>\n"
    "          Page number (1-based)\n"
    "\n"
    "      --per-page <PER_PAGE>\n"
    "          Results per page\n"
    "\n"
    "      --search <SEARCH>\n"
    "          Search by invite UUID, invite email, accepted user username, name, or email\n"
    "\n"
    "      --status <STATUS>\n"
    "          Filter by invite status\n"
    "\n"
    "          [possible values: pending, accepted, expired]\n"
    "\n"
    "      --sort <SORT>\n"
    "          Sort by one of: created, -created, accepted, -accepted, expires, -expires\n"
    "\n"
    "  -h, --help\n"
    "          Print help (see a summary with '-h')\n";

// The list path always ends in "?", even with no options. Pairs go out as page, per_page, search,
// status, sort, whatever order they were typed in. Form encoding turns "bob & co+1" into
// bob+%26+co%2B1. An empty --search is still sent as "search=", and per_page 0 is passed through
// as is.
std::vector<Row> invite_rows() {
    // get escapes "/" and "?" so the id stays one path segment, and refuses ".." before sending
    // anything. create defaults expires_at to "1d", puts email first and sends the expiry text
    // unparsed. update sends only the fields given. A 204 with an empty body prints nothing. A 404
    // prints its body and then a status line on stderr, with exit status 1.
    return {
        {.name = "list_without_options_sends_an_empty_query",
         .args = {"list-signup-invites"},
         .answers = {{200, R"({"items":[]})"}},
         .requests = {{"GET", "/v1/signup-invites?"}},
         .out = "{\"items\":[]}\n"},
        {.name = "list_sends_its_pairs_in_fixed_order_form_encoded",
         .args = {"list-signup-invites", "--sort", "-created", "--status", "pending", "--search", "bob & co+1",
                  "--page", "3", "--per-page", "0"},
         .answers = {{200, "[]"}},
         .requests = {{"GET", "/v1/signup-invites?page=3&per_page=0&search=bob+%26+co%2B1&status=pending&sort=-created"}},
         .out = "[]\n"},
        {.name = "list_sends_an_empty_search",
         .args = {"list-signup-invites", "--search", "", "--sort=-expires"},
         .answers = {{200, "[]"}},
         .requests = {{"GET", "/v1/signup-invites?search=&sort=-expires"}},
         .out = "[]\n"},
        {.name = "get_sends_the_uuid_as_typed",
         .args = {"get-signup-invite", kUuid},
         .answers = {{200, kAnswer}},
         .requests = {{"GET", kInvitePath}},
         .out = kAnswer + "\n"},
        {.name = "get_keeps_an_id_within_one_path_segment",
         .args = {"get-signup-invite", "a/b?c"},
         .answers = {{200, kAnswer}},
         .requests = {{"GET", "/v1/signup-invites/a%2Fb%3Fc"}},
         .out = kAnswer + "\n"},
        {.name = "get_refuses_a_dot_segment_before_sending",
         .args = {"get-signup-invite", ".."},
         .err = "invalid path segment '..'\n",
         .status = 1},
        {.name = "create_without_options_expires_in_one_day",
         .args = {"create-signup-invite"},
         .answers = {{201, kAnswer}},
         .requests = {{"POST", "/v1/signup-invites", R"({"expires_at":"1d"})"}},
         .out = kAnswer + "\n"},
        {.name = "create_sends_email_first_and_the_expiry_unparsed",
         .args = {"create-signup-invite", "--expires-at", "2026-04-05T14:00:00Z", "--email", "bob@example.com"},
         .answers = {{201, kAnswer}},
         .requests = {{"POST", "/v1/signup-invites",
                       R"({"email":"bob@example.com","expires_at":"2026-04-05T14:00:00Z"})"}},
         .out = kAnswer + "\n"},
        {.name = "update_with_the_uuid_alone_sends_an_empty_object",
         .args = {"update-signup-invite", kUuid},
         .answers = {{200, kAnswer}},
         .requests = {{"PUT", kInvitePath, "{}"}},
         .out = kAnswer + "\n"},
        {.name = "update_sends_only_the_given_fields",
         .args = {"update-signup-invite", kUuid, "--expires-at", "3d"},
         .answers = {{200, kAnswer}},
         .requests = {{"PUT", kInvitePath, R"({"expires_at":"3d"})"}},
         .out = kAnswer + "\n"},
        {.name = "delete_prints_nothing_for_an_empty_answer",
         .args = {"delete-signup-invite", kUuid},
         .answers = {{204, ""}},
         .requests = {{"DELETE", kInvitePath}}},
        {.name = "a_failed_answer_goes_to_standard_error",
         .args = {"delete-signup-invite", kUuid},
         .answers = {{404, "not found"}},
         .requests = {{"DELETE", kInvitePath}},
         .err = "not found\nrequest failed with status 404 Not Found\n",
         .status = 1},
        refused("sort_outside_the_six_is_refused", {"list-signup-invites", "--sort", "newest"},
                "sort must be one of: created, -created, accepted, -accepted, expires, -expires"),
        refused("status_matches_lower_case_only", {"list-signup-invites", "--status", "Pending"}, "'Pending'"),
        refused("get_needs_a_uuid", {"get-signup-invite"}, "<UUID>"),
        {.name = "help_prints_the_long_help",
         .args = {"list-signup-invites", "--help"},
         .out = kListSignupInvitesHelp},
    };
}

// Unlike the invite list, this list path has no "?" when no paging is given, and page comes before
// per_page. get sends any text as the id. A 404 with an empty body prints only the status line.
std::vector<Row> rate_limit_rows() {
    // Bodies always list scope, max_requests, window_seconds, is_enabled in that order, with the
    // numbers unquoted, whatever the argument order. create adds is_enabled true unless told
    // otherwise, while update sends only what was given. 2147483647 is accepted and 2147483648 is
    // refused. "-1" as a separate argument and "--is-enabled false" are both refused, so negative
    // counts and booleans must use the "=" form. is_enabled accepts only true or false.
    return {
        {.name = "list_without_paging_sends_no_query",
         .args = {"list-rate-limits"},
         .answers = {{200, "[]"}},
         .requests = {{"GET", "/v1/rate-limits"}},
         .out = "[]\n"},
        {.name = "list_sends_page_then_per_page",
         .args = {"list-rate-limits", "--per-page", "50", "--page", "2"},
         .answers = {{200, "[]"}},
         .requests = {{"GET", "/v1/rate-limits?page=2&per_page=50"}},
         .out = "[]\n"},
        {.name = "get_sends_any_text_as_the_id",
         .args = {"get-rate-limit", "not-a-uuid"},
         .answers = {{404, ""}},
         .requests = {{"GET", "/v1/rate-limits/not-a-uuid"}},
         .err = "request failed with status 404 Not Found\n",
         .status = 1},
        {.name = "create_is_enabled_unless_told_otherwise",
         .args = {"create-rate-limit", "--scope", "api:ping-user", "--max-requests", "10", "--window-seconds", "60"},
         .answers = {{201, kAnswer}},
         .requests = {{"POST", "/v1/rate-limits",
                       R"({"scope":"api:ping-user","max_requests":10,"window_seconds":60,"is_enabled":true})"}},
         .out = kAnswer + "\n"},
        {.name = "create_sends_negative_counts_and_a_disabled_rule",
         .args = {"create-rate-limit", "--is-enabled=false", "--window-seconds", "2147483647", "--max-requests=-1",
                  "--scope", ""},
         .answers = {{201, kAnswer}},
         .requests = {{"POST", "/v1/rate-limits",
                       R"({"scope":"","max_requests":-1,"window_seconds":2147483647,"is_enabled":false})"}},
         .out = kAnswer + "\n"},
        {.name = "update_with_the_uuid_alone_sends_an_empty_object",
         .args = {"update-rate-limit", kUuid},
         .answers = {{200, kAnswer}},
         .requests = {{"PUT", kLimitPath, "{}"}},
         .out = kAnswer + "\n"},
        {.name = "update_sends_a_lone_is_enabled",
         .args = {"update-rate-limit", kUuid, "--is-enabled=false"},
         .answers = {{200, kAnswer}},
         .requests = {{"PUT", kLimitPath, R"({"is_enabled":false})"}},
         .out = kAnswer + "\n"},
        {.name = "update_sends_the_fields_in_body_order",
         .args = {"update-rate-limit", "--window-seconds", "120", "--is-enabled=true", kUuid, "--max-requests", "20",
                  "--scope", "api:x"},
         .answers = {{200, kAnswer}},
         .requests = {{"PUT", kLimitPath,
                       R"({"scope":"api:x","max_requests":20,"window_seconds":120,"is_enabled":true})"}},
         .out = kAnswer + "\n"},
        {.name = "delete_sends_one_request",
         .args = {"delete-rate-limit", kUuid},
         .answers = {{204, ""}},
         .requests = {{"DELETE", kLimitPath}}},
        refused("create_needs_the_window", {"create-rate-limit", "--scope", "s", "--max-requests", "10"}, "--window-seconds"),
        refused("counts_stay_in_the_signed_32_bit_range",
                {"create-rate-limit", "--scope", "s", "--max-requests", "2147483648", "--window-seconds", "1"}, "'2147483648'"),
        refused("a_negative_count_needs_the_equals_form",
                {"create-rate-limit", "--scope", "s", "--max-requests", "-1", "--window-seconds", "1"}, "--max-requests"),
        refused("is_enabled_needs_the_equals_form",
                {"create-rate-limit", "--scope", "s", "--max-requests", "1", "--window-seconds", "1", "--is-enabled",
                 "false"}, "--is-enabled="),
        refused("is_enabled_takes_true_or_false", {"update-rate-limit", kUuid, "--is-enabled=yes"}, "'yes'"),
    };
}

// Parameterised suite that runs each invite row through check_row.
class SignupInvites : public ::testing::TestWithParam<Row> {};
TEST_P(SignupInvites, Row) { check_row(GetParam()); }
// row_name turns each .name into the test name, so names must be unique within this table.
INSTANTIATE_TEST_SUITE_P(Table, SignupInvites, ::testing::ValuesIn(invite_rows()), row_name);

// Separate suite for the rate-limit rows. Its row names only need to be unique within this table,
// which is why "update_with_the_uuid_alone_sends_an_empty_object" can also appear in the invite
// table.
class RateLimits : public ::testing::TestWithParam<Row> {};
TEST_P(RateLimits, Row) { check_row(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Table, RateLimits, ::testing::ValuesIn(rate_limit_rows()), row_name);

}  // namespace
}  // namespace quarnel::testing
