// End-to-end table of the user-, team- and repo-skill subcommands. The rows run
// in a directory that holds the skill files they read.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "support/family_table.hpp"

namespace quarnel::testing {
namespace {

namespace fs = std::filesystem;

// Runs the user-, team- and repo-skill commands through row tables, all inside one shared
// directory of prepared files so that relative --file paths resolve. A skill's content, taken from
// a file or from standard input, is sent verbatim as the JSON 'content' field. User commands
// default to the authenticated user and look it up first. Team commands put the team into one path
// segment. Repo commands resolve a locator the way the repo commands do. The rows fix that file
// reads and slug checks come after any self lookup, and that a file that cannot be read stops the
// command before its main request.
const std::string kSkillText = "---\nname: deploy\n---\nSay \"hi\"\tand go.\n";
// kSkillText written as a JSON string, with each newline, quote and tab escaped and the trailing
// newline kept, so the sent body must match it byte for byte.
const std::string kSkillJson = R"({"content":"---\nname: deploy\n---\nSay \"hi\"\tand go.\n"})";
const std::string kAnswer = R"({"slug":"deploy"})";
// Contents of bad.md and the standard input for the refusing row. Both cases report a read failure
// and send no request.
const std::string kNotUtf8 = "bad \xff\xfe bytes\n";

// Exact help output for get-user-skill. The row that prints it checks that only the about line is
// shown, with no long help, and that --user defaults to 'self'.
const std::string kGetUserSkillHelp =
    "Fetch a user skill by slug\n"
    "\n"
    "Usage: quarnel-cli get-user-skill [OPTIONS] <SLUG>\n"
    "\n"
    "Arguments:\n"
    "  <SLUG>\n"
    "\n"
    "Options:\n"
    "      --user <USER>\n"
    "          [default: self]\n"
    "\n"
    "  -h, --help\n"
    "          Print help\n";

// SKILL.md, an empty file, a file named "-", a file that is not UTF-8 and a
// directory, made once for the whole table and removed at exit.
class SkillDirectory {
public:
    // The file named '-' lets the './-' row show that a path only spelled like standard input
    // reads the file. 'folder' makes a directory given to --file fail with the same message as a
    // missing file.
    SkillDirectory() {
        folder_.write("SKILL.md", kSkillText);
        folder_.write("empty.md", "");
        folder_.write("-", "from the file named -\n");
        folder_.write("bad.md", kNotUtf8);
        fs::create_directory(folder_.path("folder"));
    }

    // Directory passed to check_row as the place where the rows run.
    std::string path() const { return folder_.path(); }

private:
    TempDir folder_;
};

// A function-local static, so the files are written on the first call only, however many suites
// reach it, and the object lives until program exit.
std::string skill_directory() {
    static const SkillDirectory directory;
    return directory.path();
}

// When no user is given, the self lookup supplies the name ('alice'); a positional user or --user
// skips the lookup. Slugs are percent-encoded into one segment, so '../admin' becomes
// '..%2Fadmin'. '..' alone is refused, and only after the lookup has been sent. '--file -' reads
// standard input.
std::vector<Row> user_skill_rows() {
    return {
        {.name = "list_defaults_to_the_authenticated_user",
         .args = {"list-user-skills"},
         .answers = {self_answer("alice"), {200, "[]"}},
         .requests = {self_lookup(), {"GET", "/v1/users/alice/skills"}},
         .out = "[]\n"},
        {.name = "list_of_a_named_user_sends_no_lookup",
         .args = {"list-user-skills", "bob", "--per-page", "10"},
         .answers = {{200, "[]"}},
         .requests = {{"GET", "/v1/users/bob/skills?per_page=10"}},
         .out = "[]\n"},
        {.name = "get_looks_up_self_then_fetches",
         .args = {"get-user-skill", "deploy"},
         .answers = {self_answer("alice"), {200, kAnswer}},
         .requests = {self_lookup(), {"GET", "/v1/users/alice/skills/deploy"}},
         .out = kAnswer + "\n"},
        {.name = "get_for_another_user",
         .args = {"get-user-skill", "deploy", "--user", "bob"},
         .answers = {{200, kAnswer}},
         .requests = {{"GET", "/v1/users/bob/skills/deploy"}},
         .out = kAnswer + "\n"},
        {.name = "a_failed_lookup_stops_the_command",
         .args = {"get-user-skill", "deploy"},
         .answers = {{401, "bad token"}},
         .requests = {self_lookup()},
         .err = "bad token\nrequest failed with status 401 Unauthorized\n",
         .status = 1},
        {.name = "create_reads_the_file_after_the_lookup",
         .args = {"create-user-skill", "--file", "SKILL.md"},
         .answers = {self_answer("alice"), {201, kAnswer}},
         .requests = {self_lookup(), {"POST", "/v1/users/alice/skills", kSkillJson}},
         .out = kAnswer + "\n"},
        {.name = "update_reads_standard_input",
         .args = {"update-user-skill", "--file", "-", "--user", "bob", "deploy"},
         .stdin_text = kSkillText,
         .answers = {{200, kAnswer}},
         .requests = {{"PUT", "/v1/users/bob/skills/deploy", kSkillJson}},
         .out = kAnswer + "\n"},
        {.name = "delete_for_another_user",
         .args = {"delete-user-skill", "deploy", "--user", "bob"},
         .answers = {{204, ""}},
         .requests = {{"DELETE", "/v1/users/bob/skills/deploy"}}},
        {.name = "a_slug_stays_one_path_segment",
         .args = {"delete-user-skill", "../admin", "--user", "bob"},
         .answers = {{204, ""}},
         .requests = {{"DELETE", "/v1/users/bob/skills/..%2Fadmin"}}},
        {.name = "a_dot_slug_is_refused_after_the_lookup",
         .args = {"get-user-skill", ".."},
         .answers = {self_answer("alice")},
         .requests = {self_lookup()},
         .err = "invalid path segment '..'\n",
         .status = 1},
        refused("get_takes_one_positional", {"get-user-skill", "deploy", "bob"}, "'bob'"),
        {.name = "help_shows_the_about_line_alone",
         .args = {"get-user-skill", "--help"},
         .out = kGetUserSkillHelp},
    };
}

// The team is sent as typed in one segment, so 'teams/platform' becomes 'teams%2Fplatform'.
// '--file -' and '--file=-/' both read standard input, while './-' reads the file named '-'. An
// empty file sends empty content. A missing file, a directory, refused file content and refused
// standard input all fail before any request. The path in the row so named is echoed with
// replacement characters.
std::vector<Row> team_skill_rows() {
    return {
        {.name = "list_sends_the_team_as_given",
         .args = {"list-team-skills", "platform", "--page", "2"},
         .answers = {{200, "[]"}},
         .requests = {{"GET", "/v1/teams/platform/skills?page=2"}},
         .out = "[]\n"},
        {.name = "list_keeps_a_teams_prefix_inside_the_segment",
         .args = {"list-team-skills", "teams/platform"},
         .answers = {{200, "[]"}},
         .requests = {{"GET", "/v1/teams/teams%2Fplatform/skills"}},
         .out = "[]\n"},
        {.name = "get_fetches_one_skill",
         .args = {"get-team-skill", "platform", "deploy"},
         .answers = {{200, kAnswer}},
         .requests = {{"GET", "/v1/teams/platform/skills/deploy"}},
         .out = kAnswer + "\n"},
        {.name = "create_from_standard_input_keeps_the_line_break",
         .args = {"create-team-skill", "platform", "--file", "-"},
         .stdin_text = "# Deploy\n",
         .answers = {{201, kAnswer}},
         .requests = {{"POST", "/v1/teams/platform/skills", R"({"content":"# Deploy\n"})"}},
         .out = kAnswer + "\n"},
        {.name = "create_from_standard_input_with_a_trailing_slash",
         .args = {"create-team-skill", "platform", "--file=-/"},
         .stdin_text = "x",
         .answers = {{201, kAnswer}},
         .requests = {{"POST", "/v1/teams/platform/skills", R"({"content":"x"})"}},
         .out = kAnswer + "\n"},
        {.name = "create_reads_the_file_named_dash",
         .args = {"create-team-skill", "platform", "--file", "./-"},
         .stdin_text = "not this",
         .answers = {{201, kAnswer}},
         .requests = {{"POST", "/v1/teams/platform/skills", R"({"content":"from the file named -\n"})"}},
         .out = kAnswer + "\n"},
        {.name = "update_sends_an_empty_file_as_empty_content",
         .args = {"update-team-skill", "platform", "deploy", "--file", "empty.md"},
         .answers = {{200, kAnswer}},
         .requests = {{"PUT", "/v1/teams/platform/skills/deploy", R"({"content":""})"}},
         .out = kAnswer + "\n"},
        {.name = "delete_sends_one_request",
         .args = {"delete-team-skill", "platform", "deploy"},
         .answers = {{204, ""}},
         .requests = {{"DELETE", "/v1/teams/platform/skills/deploy"}}},
        {.name = "a_missing_file_sends_nothing",
         .args = {"create-team-skill", "platform", "--file", "missing.md"},
         .err = "failed to read skill file 'missing.md'\n",
         .status = 1},
        {.name = "a_directory_is_no_skill_file",
         .args = {"create-team-skill", "platform", "--file", "folder"},
         .err = "failed to read skill file 'folder'\n",
         .status = 1},
        {.name = "a_file_that_is_not_utf8_is_refused",
         .args = {"update-team-skill", "platform", "deploy", "--file", "bad.md"},
         .err = "failed to read skill file 'bad.md'\n",
         .status = 1},
        {.name = "a_path_that_is_not_utf8_is_shown_with_replacements",
         .args = {"create-team-skill", "platform", "--file", "no\xffpe.md"},
         .err = "failed to read skill file 'no\xEF\xBF\xBDpe.md'\n",
         .status = 1},
        {.name = "standard_input_that_is_not_utf8_is_refused",
         .args = {"create-team-skill", "platform", "--file", "-"},
         .stdin_text = kNotUtf8,
         .err = "failed to read skill content from stdin\n",
         .status = 1},
        {.name = "a_failed_answer_goes_to_standard_error",
         .args = {"get-team-skill", "platform", "deploy"},
         .answers = {{404, R"({"error":"not found"})"}},
         .requests = {{"GET", "/v1/teams/platform/skills/deploy"}},
         .err = "{\"error\":\"not found\"}\nrequest failed with status 404 Not Found\n",
         .status = 1},
        refused("get_needs_a_slug", {"get-team-skill", "platform"}, "<SLUG>"),
        refused("create_needs_a_file", {"create-team-skill", "platform"}, "--file"),
    };
}

// A bare slug resolves to the authenticated user's repo through the lookup, so a file error then
// fails after that lookup. A malformed locator fails before anything is sent: 'web site' gets the
// message that also offers '<repo_slug>', while 'a/website' gets the two-form one.
std::vector<Row> repo_skill_rows() {
    return {
        {.name = "list_of_a_team_repo",
         .args = {"list-repo-skills", "teams/platform/website"},
         .answers = {{200, "[]"}},
         .requests = {{"GET", "/v1/teams/platform/repos/website/skills"}},
         .out = "[]\n"},
        {.name = "get_of_a_bare_slug_looks_up_the_owner",
         .args = {"get-repo-skill", "website", "deploy"},
         .answers = {self_answer("alice"), {200, kAnswer}},
         .requests = {self_lookup(), {"GET", "/v1/users/alice/repos/website/skills/deploy"}},
         .out = kAnswer + "\n"},
        {.name = "create_posts_the_file",
         .args = {"create-repo-skill", "bob/website", "--file", "SKILL.md"},
         .answers = {{201, kAnswer}},
         .requests = {{"POST", "/v1/users/bob/repos/website/skills", kSkillJson}},
         .out = kAnswer + "\n"},
        {.name = "create_with_a_missing_file_fails_after_the_lookup",
         .args = {"create-repo-skill", "website", "--file", "missing.md"},
         .answers = {self_answer("alice")},
         .requests = {self_lookup()},
         .err = "failed to read skill file 'missing.md'\n",
         .status = 1},
        {.name = "update_replaces_the_skill",
         .args = {"update-repo-skill", "bob/website", "deploy", "--file", "SKILL.md"},
         .answers = {{200, kAnswer}},
         .requests = {{"PUT", "/v1/users/bob/repos/website/skills/deploy", kSkillJson}},
         .out = kAnswer + "\n"},
        {.name = "delete_sends_one_request",
         .args = {"delete-repo-skill", "teams/platform/website", "deploy"},
         .answers = {{204, ""}},
         .requests = {{"DELETE", "/v1/teams/platform/repos/website/skills/deploy"}}},
        {.name = "an_invalid_bare_locator_sends_nothing",
         .args = {"list-repo-skills", "web site"},
         .err = "invalid repo locator 'web site', expected 'teams/<team_slug>/<repo_slug>', "
                "'<username>/<repo_slug>', or '<repo_slug>'\n",
         .status = 1},
        {.name = "an_invalid_locator_with_slashes_sends_nothing",
         .args = {"create-repo-skill", "a/website", "--file", "SKILL.md"},
         .err = "invalid repo locator 'a/website', expected 'teams/<team_slug>/<repo_slug>' or "
                "'<username>/<repo_slug>'\n",
         .status = 1},
    };
}

// Three instantiations share this one test under the prefixes UserSkills, TeamSkills and
// RepoSkills. Every row is checked against skill_directory(), so the first row to run creates the
// files.
class SkillRows : public ::testing::TestWithParam<Row> {};
TEST_P(SkillRows, Row) { check_row(GetParam(), skill_directory()); }
INSTANTIATE_TEST_SUITE_P(UserSkills, SkillRows, ::testing::ValuesIn(user_skill_rows()), row_name);
INSTANTIATE_TEST_SUITE_P(TeamSkills, SkillRows, ::testing::ValuesIn(team_skill_rows()), row_name);
INSTANTIATE_TEST_SUITE_P(RepoSkills, SkillRows, ::testing::ValuesIn(repo_skill_rows()), row_name);

}  // namespace
}  // namespace quarnel::testing
