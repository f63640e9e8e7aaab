// list-repos, get-repo, create-repo and update-repo.

#include "catalogue/catalogue.hpp"
#include "support/family_table.hpp"

namespace quarnel::testing {
namespace {

// Runs the repo commands through a table of rows, each giving arguments, the answers served in
// order, the requests expected, and the expected output, error text and exit status. A repo
// locator is 'teams/<team>/<repo>', '<user>/<repo>' or a bare slug. A bare slug, like a missing
// --owner, costs one self lookup before the real request, while a malformed locator fails before
// anything is sent. get-repo rewrites byte sizes in the answer for display, and update-repo turns
// a typed size into a byte count. Help text is compared in a second table.
const std::string kRepo = R"({"slug":"website"})";
// Message for locators that contain a slash, with '{}' marking where with_locator inserts the
// locator. A bare slug that fails gets a longer message that also offers '<repo_slug>', so
// 'my_repo' is not built from this template.
const std::string kShortLocatorMessage =
    "invalid repo locator '{}', expected 'teams/<team_slug>/<repo_slug>' or '<username>/<repo_slug>'\n";

// Replaces only the first '{}' with the locator, so 'alice/' yields "invalid repo locator
// 'alice/', ...". The message is taken by value, which leaves the shared template unchanged. A
// message without '{}' would make find return npos and replace throw std::out_of_range.
std::string with_locator(std::string message, const std::string& locator) {
    return message.replace(message.find("{}"), 2, locator);
}

// Without --owner, list-repos and create-repo look up the authenticated user first, while '--owner
// self' is sent as typed. create-repo and update-repo send keys in the fixed order name,
// description, about, slug, visibility, default_branch, max_disk_bytes, whatever order the flags
// come in, and an empty --about is still sent. --max-disk-bytes becomes a byte count: '1 GiB' is
// 1073741824 and '1.5k' is 1500. '1.5' is refused for having no unit, and '8EiB' (2^63) for
// exceeding i64::MAX. Conversion happens after the locator is resolved, so a bad size fails after
// any self lookup.
std::vector<Row> repo_rows() {
    // In get-repo answers, integer sizes under disk_bytes and max_disk_bytes become display texts:
    // 1073741824 gives '1.07 GB', 1500 gives '1.50 kB', 9223372036854775807 gives '9.22 EB' and 0
    // gives '0 B'. A negative size becomes its bare digits, '-1'. Null, fractions such as 2.5,
    // texts such as '5 kB', and 9223372036854775808, one past the largest signed 64-bit value, are
    // kept as they came. The object is reprinted compact with sorted keys, so 1.50 prints as 1.5
    // and 10e2 as 1000.0. An array answer is printed untouched.
    return {
        // list-repos: the owner, or the authenticated user when it is omitted
        {.name = "list_without_owner_looks_up_self",
         .args = {"list-repos"},
         .answers = {self_answer("ann"), {200, "[]"}},
         .requests = {self_lookup(), {"GET", "/v1/users/ann/repos", ""}},
         .out = "[]\n"},
        {.name = "list_team_owner_with_paging",
         .args = {"list-repos", "--per-page", "50", "--owner", "teams/platform", "--page", "2"},
         .answers = {{200, "[]"}},
         .requests = {{"GET", "/v1/teams/platform/repos?page=2&per_page=50", ""}},
         .out = "[]\n"},
        {.name = "list_owner_self_as_typed",
         .args = {"list-repos", "--owner", "self"},
         .answers = {{200, "[]"}},
         .requests = {{"GET", "/v1/users/self/repos", ""}},
         .out = "[]\n"},
        {.name = "list_owner_of_three_parts_fails",
         .args = {"list-repos", "--owner", "teams/a/b"},
         .err = "invalid owner locator 'teams/a/b', expected 'teams/<team_slug>' or '<username>'\n",
         .status = 1},

        // get-repo: the sizes become display texts, the object is written compact with sorted keys
        {.name = "get_sizes_become_display_texts",
         .args = {"get-repo", "teams/platform/website"},
         .answers = {{200, R"({"slug":"website","max_disk_bytes":1073741824,"disk_bytes":0,"ratio":1.50,"big":10e2})"}},
         .requests = {{"GET", "/v1/teams/platform/repos/website", ""}},
         .out = R"({"big":1000.0,"disk_bytes":"0 B","max_disk_bytes":"1.07 GB","ratio":1.5,"slug":"website"})"
                "\n"},
        {.name = "get_negative_and_null_sizes",
         .args = {"get-repo", "alice/website"},
         .answers = {{200, R"({"disk_bytes":-1,"max_disk_bytes":null})"}},
         .requests = {{"GET", "/v1/users/alice/repos/website", ""}},
         .out = R"({"disk_bytes":"-1","max_disk_bytes":null})"
                "\n"},
        {.name = "get_fraction_and_out_of_range_sizes_kept",
         .args = {"get-repo", "alice/website"},
         .answers = {{200, R"({"disk_bytes":2.5,"max_disk_bytes":9223372036854775808})"}},
         .requests = {{"GET", "/v1/users/alice/repos/website", ""}},
         .out = R"({"disk_bytes":2.5,"max_disk_bytes":9223372036854775808})"
                "\n"},
        {.name = "get_text_size_kept_and_largest_size_shown",
         .args = {"get-repo", "alice/website"},
         .answers = {{200, R"({"disk_bytes":"5 kB","max_disk_bytes":9223372036854775807})"}},
         .requests = {{"GET", "/v1/users/alice/repos/website", ""}},
         .out = R"({"disk_bytes":"5 kB","max_disk_bytes":"9.22 EB"})"
                "\n"},
        {.name = "get_array_answer_printed_as_is",
         .args = {"get-repo", "alice/website"},
         .answers = {{200, R"([{"disk_bytes":1}])"}},
         .requests = {{"GET", "/v1/users/alice/repos/website", ""}},
         .out = R"([{"disk_bytes":1}])"
                "\n"},
        {.name = "get_bare_slug_looks_up_self",
         .args = {"get-repo", "website"},
         .answers = {self_answer("ann"), {200, R"({"disk_bytes":1500})"}},
         .requests = {self_lookup(), {"GET", "/v1/users/ann/repos/website", ""}},
         .out = R"({"disk_bytes":"1.50 kB"})"
                "\n"},
        {.name = "get_answer_not_json",
         .args = {"get-repo", "alice/website"},
         .answers = {{200, "not json"}},
         .requests = {{"GET", "/v1/users/alice/repos/website", ""}},
         .err = "failed to parse JSON response: error decoding response body\n",
         .status = 1},
        {.name = "get_missing_repo",
         .args = {"get-repo", "alice/website"},
         .answers = {{404, "not found"}},
         .requests = {{"GET", "/v1/users/alice/repos/website", ""}},
         .err = "not found\nrequest failed with status 404 Not Found\n",
         .status = 1},
        {.name = "get_locator_of_four_parts_fails",
         .args = {"get-repo", "teams/platform/web/site"},
         .err = with_locator(kShortLocatorMessage, "teams/platform/web/site"),
         .status = 1},
        {.name = "get_invalid_bare_slug_fails",
         .args = {"get-repo", "my_repo"},
         .err = "invalid repo locator 'my_repo', expected 'teams/<team_slug>/<repo_slug>', '<username>/<repo_slug>', "
                "or '<repo_slug>'\n",
         .status = 1},
        {.name = "get_failed_self_lookup_stops",
         .args = {"get-repo", "website"},
         .answers = {{401, "bad token"}},
         .requests = {self_lookup()},
         .err = "bad token\nrequest failed with status 401 Unauthorized\n",
         .status = 1},

        // create-repo
        {.name = "create_for_self",
         .args = {"create-repo", "--name", "Website", "--slug", "website", "--visibility", "public", "--default-branch",
                  "main"},
         .answers = {self_answer("ann"), {201, kRepo}},
         .requests = {self_lookup(),
                      {"POST", "/v1/users/ann/repos",
                       R"({"name":"Website","slug":"website","visibility":"public","default_branch":"main"})"}},
         .out = kRepo + "\n"},
        {.name = "create_for_team_with_every_option",
         .args = {"create-repo", "--default-branch", "main", "--visibility", "private", "--about", "", "--slug", "api",
                  "--description", "The API", "--name", "API", "--owner", "teams/platform"},
         .answers = {{201, kRepo}},
         .requests = {{"POST", "/v1/teams/platform/repos",
                       R"({"name":"API","description":"The API","about":"","slug":"api","visibility":"private",)"
                       R"("default_branch":"main"})"}},
         .out = kRepo + "\n"},
        {.name = "create_owner_of_one_part_fails",
         .args = {"create-repo", "--owner", "a", "--name", "W", "--slug", "w", "--visibility", "public",
                  "--default-branch", "main"},
         .err = "invalid owner locator 'a', expected 'teams/<team_slug>' or '<username>'\n",
         .status = 1},

        // update-repo: only the options given, the size converted after the locator is resolved
        {.name = "update_without_options_sends_empty_object",
         .args = {"update-repo", "teams/platform/website"},
         .answers = {{200, kRepo}},
         .requests = {{"PUT", "/v1/teams/platform/repos/website", "{}"}},
         .out = kRepo + "\n"},
        {.name = "update_every_option",
         .args = {"update-repo", "alice/website", "--max-disk-bytes", "1 GiB", "--default-branch", "dev",
                  "--visibility", "private", "--slug", "site", "--about", "About", "--description", "Desc", "--name",
                  "Site"},
         .answers = {{200, kRepo}},
         .requests = {{"PUT", "/v1/users/alice/repos/website",
                       R"({"name":"Site","description":"Desc","about":"About","slug":"site","visibility":"private",)"
                       R"("default_branch":"dev","max_disk_bytes":1073741824})"}},
         .out = kRepo + "\n"},
        {.name = "update_size_after_self_lookup",
         .args = {"update-repo", "website", "--max-disk-bytes", "1.5k"},
         .answers = {self_answer("ann"), {200, kRepo}},
         .requests = {self_lookup(), {"PUT", "/v1/users/ann/repos/website", R"({"max_disk_bytes":1500})"}},
         .out = kRepo + "\n"},
        {.name = "update_size_without_unit_fails_after_self_lookup",
         .args = {"update-repo", "website", "--max-disk-bytes", "1.5"},
         .answers = {self_answer("ann")},
         .requests = {self_lookup()},
         .err = "invalid byte size '1.5': couldn't parse \"\" into a known SI unit, Failed to parse unit \"\"\n",
         .status = 1},
        {.name = "update_size_with_unknown_unit_fails",
         .args = {"update-repo", "alice/website", "--max-disk-bytes", "10 bytes"},
         .err = "invalid byte size '10 bytes': couldn't parse \"bytes\" into a known SI unit, Failed to parse unit "
                "\"byt...\"\n",
         .status = 1},
        {.name = "update_size_with_a_short_unit_that_ends_in_a_wide_character_shows_dots",
         .args = {"update-repo", "alice/website", "--max-disk-bytes", "1 ab\u20ac"},
         .err = "invalid byte size '1 ab\u20ac': couldn't parse \"ab\u20ac\" into a known SI unit, Failed to parse "
                "unit \"ab\u20ac...\"\n",
         .status = 1},
        {.name = "update_size_with_direction_controls_in_the_unit_shows_them_escaped",
         .args = {"update-repo", "alice/website", "--max-disk-bytes", "1 k\u2067B\u2069\u202E"},
         .err = "invalid byte size '1 k\u2067B\u2069\u202E': couldn't parse \"k\\u{2067}B\\u{2069}\\u{202e}\" into a "
                "known SI unit, Failed to parse unit \"k\u2067...\"\n",
         .status = 1},
        {.name = "update_size_not_a_number_fails",
         .args = {"update-repo", "alice/website", "--max-disk-bytes", "abc"},
         .err = "invalid byte size 'abc': couldn't parse \"abc\" into a byte size, cannot parse float from empty "
                "string\n",
         .status = 1},
        {.name = "update_size_above_range_fails",
         .args = {"update-repo", "alice/website", "--max-disk-bytes", "8EiB"},
         .err = "byte size '8EiB' exceeds i64::MAX\n",
         .status = 1},
        {.name = "update_locator_without_slug_fails",
         .args = {"update-repo", "alice/", "--name", "x"},
         .err = with_locator(kShortLocatorMessage, "alice/"),
         .status = 1},
        // what the parser refuses
        refused("create_needs_a_default_branch",
                {"create-repo", "--name", "Website", "--slug", "website", "--visibility", "public"}),
        refused("create_visibility_is_lower_case",
                {"create-repo", "--name", "W", "--slug", "w", "--visibility", "Public", "--default-branch", "main"}),
        refused("get_needs_a_repo", {"get-repo"}),
        refused("update_visibility_outside_the_values", {"update-repo", "website", "--visibility", "internal"}),
        refused("list_negative_page", {"list-repos", "--page", "-1"}),
    };
}

// Each instance runs check_row on one row of repo_rows(), which is called once when the suite
// registers its parameters.
class Repos : public ::testing::TestWithParam<Row> {};
TEST_P(Repos, Row) { check_row(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Table, Repos, ::testing::ValuesIn(repo_rows()), row_name);

// Help expectations: update-repo's text is written out in full, while the rows for the other three
// subcommands come from help_of applied to the subcommand of each cli type.
std::vector<HelpRow> repo_help_rows() {
    return {
        {.subcommand = "update-repo",
         .about = "Update a repo by locator or self shorthand.",
         .long_help = "Update a repo by locator or self shorthand.\n\n"
                      "Updates fields on an existing repo. Only provided fields are\n"
                      "changed. Requires team membership or ownership.\n\n"
                      "Examples:\n\n"
                      "  update-repo teams/platform/website --name \"New Name\"\n"
                      "  update-repo website --visibility private\n"
                      "  update-repo website --max-disk-bytes \"1 GB\""},
        help_of(cli::ListRepos::subcommand),
        help_of(cli::GetRepo::subcommand),
        help_of(cli::CreateRepo::subcommand),
    };
}

class ReposHelp : public ::testing::TestWithParam<HelpRow> {};
TEST_P(ReposHelp, Row) { check_help(GetParam()); }
// One help test per entry of repo_help_rows(), named by help_row_name.
INSTANTIATE_TEST_SUITE_P(Table, ReposHelp, ::testing::ValuesIn(repo_help_rows()), help_row_name);

}  // namespace
}  // namespace quarnel::testing
