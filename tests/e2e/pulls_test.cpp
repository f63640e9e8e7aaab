// End-to-end table of the pull subcommands.

#include "support/family_table.hpp"

namespace quarnel::testing {
namespace {

// A full team locator, so rows using it expect no self lookup.
const std::string kRepo = "teams/platform/website";
// List queries append to kPulls in a fixed key order: page, per_page, status, target_ref,
// created_by, merged_by, closed_by, visibility. Values are form-encoded, so a space becomes +, &
// becomes %26 and / becomes %2F. Options not given are left out, and with none given no query is
// sent.
const std::string kPulls = "/v1/teams/platform/repos/website/pulls";
// Further paths build on this one, e.g. kPull17 + "/merge" is
// /v1/teams/platform/repos/website/pulls/17/merge.
const std::string kPull17 = kPulls + "/17";
// Target once the self lookup has answered alice for the bare slug "website".
const std::string kAlicePulls = "/v1/users/alice/repos/website/pulls";
const std::string kAnswer = R"({"number":17})";
// Successful answers are printed followed by one newline.
const std::string kPrinted = kAnswer + "\n";
// Standard input the CLI must refuse to read as a body or message. Each row that feeds it through
// '-' expects kStdinFailure and exit status 1.
const std::string kNotUtf8 = std::string("bad \xC3\x28 bytes");
// The three create rows fed kNotUtf8 fix the order of steps. The locator is checked before
// standard input is read, the self lookup for a bare slug comes before the read, and a failed read
// sends no POST.
const std::string kStdinFailure = "failed to read pull body from stdin\n";

// Builds a create-pull command line with every required option, then appends the extra options
// after --title. For example, create_pull("website", {"--body", "-"}) ends in --title "Add
// feature" --body -.
std::vector<std::string> create_pull(std::string repo, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"create-pull", std::move(repo), "--source-repo", "alice/website",
                                     "--source-ref", "feature", "--target-ref", "main", "--title", "Add feature"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Left without its closing brace so rows can either close it with "}" or append optional keys.
// Those keys follow title in the order body, status, visibility.
const std::string kCreateRequired =
    R"({"source_repo":"alice/website","source_ref":"feature","target_ref":"main","title":"Add feature")";

// The whole long help, byte for byte: the catalogue's texts inside the parser's layout.
const std::string kCreatePullHelp = R"help(Create a pull targeting a repo.

Creates a pull request to merge a source ref into a target ref.
The source repo is specified with --source-repo and can be a fork
or the same repo. The body can be piped from stdin with `--body -`.

Examples:

  create-pull teams/platform/website --source-repo alice/website --source-ref feature --target-ref main --title "Add feature"
  echo "Pull description" | create-pull website --source-repo alice/website --source-ref fix --target-ref main --title "Bug fix" --body -

Usage: quarnel-cli create-pull [OPTIONS] --source-repo <SOURCE_REPO> --source-ref <SOURCE_REF> --target-ref <TARGET_REF> --title <TITLE> <REPO>

Arguments:
  <REPO>
          Target repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`), or `<repo_slug>` for authenticated user

Options:
      --source-repo <SOURCE_REPO>
          Source repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`)

      --source-ref <SOURCE_REF>
          Source ref

      --target-ref <TARGET_REF>
          Target ref

      --title <TITLE>
          Pull title

      --body <BODY>
          Pull body. Pass '-' to read from stdin

      --status <STATUS>
          Initial status (open or draft)

          [possible values: open, draft, closed, merged]

      --visibility <VISIBILITY>
          Pull visibility (public or private)

          [possible values: public, private]

  -h, --help
          Print help (see a summary with '-h')
)help";

// Each row is one test case named by .name. JSON key order is fixed by the CLI, not by option
// order: update sends target_ref, source_ref, title, and merge sends expected_target_oid,
// expected_source_oid, message. --source-repo is sent as typed and never resolved. An empty
// --body, or a --message other than exactly '-', leaves standard input unread. After '--' a
// negative number reaches the path as /-5. Numbers above 2147483647 and non-integers are refused
// by the parser. update-pull takes no --status; that belongs to update-pull-status.
const std::vector<Row> kRows = {
    // create-pull
    {.name = "CreateRequiredOnly",
     .args = create_pull(kRepo),
     .answers = {{201, kAnswer}},
     .requests = {{"POST", kPulls, kCreateRequired + "}"}},
     .out = kPrinted},
    {.name = "CreateBareSlugBodyFromStdinAndEveryOption",
     .args = create_pull("website", {"--visibility", "private", "--status", "merged", "--body", "-"}),
     .stdin_text = "Pull description\n",
     .answers = {self_answer("alice"), {201, kAnswer}},
     .requests = {self_lookup(),
                  {"POST", kAlicePulls,
                   kCreateRequired + R"(,"body":"Pull description\n","status":"merged","visibility":"private"})"}},
     .out = kPrinted},
    {.name = "CreateSourceRepoSentAsTyped",
     .args = {"create-pull", kRepo, "--source-repo", "website", "--source-ref", "f", "--target-ref", "main", "--title",
              "T"},
     .answers = {{201, kAnswer}},
     .requests = {{"POST", kPulls, R"({"source_repo":"website","source_ref":"f","target_ref":"main","title":"T"})"}},
     .out = kPrinted},
    {.name = "CreateEmptyBodyIsSentAsEmptyText",
     .args = create_pull(kRepo, {"--body", ""}),
     .stdin_text = "unread",
     .answers = {{201, kAnswer}},
     .requests = {{"POST", kPulls, kCreateRequired + R"(,"body":""})"}},
     .out = kPrinted},
    {.name = "CreateBodyNotUtf8SendsNothing",
     .args = create_pull(kRepo, {"--body", "-"}),
     .stdin_text = kNotUtf8,
     .err = kStdinFailure,
     .status = 1},
    {.name = "CreateBodyReadAfterSelfLookup",
     .args = create_pull("website", {"--body", "-"}),
     .stdin_text = kNotUtf8,
     .answers = {self_answer("alice")},
     .requests = {self_lookup()},
     .err = kStdinFailure,
     .status = 1},
    {.name = "CreateInvalidLocatorBeforeStdin",
     .args = create_pull("a/b/c/d", {"--body", "-"}),
     .stdin_text = kNotUtf8,
     .err = "invalid repo locator 'a/b/c/d', expected 'teams/<team_slug>/<repo_slug>' or '<username>/<repo_slug>'\n",
     .status = 1},
    {.name = "CreateServerRefusal",
     .args = create_pull(kRepo),
     .answers = {{409, R"({"error":"exists"})"}},
     .requests = {{"POST", kPulls, kCreateRequired + "}"}},
     .err = "{\"error\":\"exists\"}\nrequest failed with status 409 Conflict\n",
     .status = 1},
    refused("CreateWithoutSourceRepoDoesNotParse",
            {"create-pull", kRepo, "--source-ref", "a", "--target-ref", "b", "--title", "t"}, "--source-repo"),
    refused("CreateUnknownVisibilityDoesNotParse", create_pull(kRepo, {"--visibility", "Public"}), "Public"),

    // list-pulls
    {.name = "ListNoOptionSendsNoQuery",
     .args = {"list-pulls", kRepo},
     .answers = {{200, "[]"}},
     .requests = {{"GET", kPulls, ""}},
     .out = "[]\n"},
    {.name = "ListQueryInRecordOrder",
     .args = {"list-pulls", kRepo, "--visibility", "private", "--per-page", "5", "--status", "open"},
     .answers = {{200, "[]"}},
     .requests = {{"GET", kPulls + "?per_page=5&status=open&visibility=private", ""}},
     .out = "[]\n"},
    {.name = "ListEveryFilterEncoded",
     .args = {"list-pulls", "alice/website", "--closed-by", "carol", "--merged-by", "bob", "--created-by", "a b&c",
              "--target-ref", "release/1.0", "--visibility", "public", "--status", "draft", "--per-page", "0", "--page",
              "2"},
     .answers = {{200, "[]"}},
     .requests = {{"GET",
                   kAlicePulls + "?page=2&per_page=0&status=draft&target_ref=release%2F1.0&created_by=a+b%26c"
                                 "&merged_by=bob&closed_by=carol&visibility=public",
                   ""}},
     .out = "[]\n"},
    {.name = "ListFailedSelfLookupStops",
     .args = {"list-pulls", "website"},
     .answers = {{401, "no token"}},
     .requests = {self_lookup()},
     .err = "no token\nrequest failed with status 401 Unauthorized\n",
     .status = 1},

    // get-pull
    {.name = "Get",
     .args = {"get-pull", kRepo, "17"},
     .answers = {{200, kAnswer}},
     .requests = {{"GET", kPull17, ""}},
     .out = kPrinted},
    {.name = "GetNegativeNumber",
     .args = {"get-pull", kRepo, "--", "-5"},
     .answers = {{404, ""}},
     .requests = {{"GET", kPulls + "/-5", ""}},
     .err = "request failed with status 404 Not Found\n",
     .status = 1},
    refused("GetNumberNotAnInteger", {"get-pull", kRepo, "abc"}, "abc"),
    refused("GetNumberAboveRange", {"get-pull", kRepo, "2147483648"}, "2147483648"),
    refused("GetWithoutNumber", {"get-pull", kRepo}, "<NUMBER>"),

    // update-pull
    {.name = "UpdateNoOptionSendsEmptyObject",
     .args = {"update-pull", kRepo, "17"},
     .answers = {{200, kAnswer}},
     .requests = {{"PUT", kPull17, "{}"}},
     .out = kPrinted},
    {.name = "UpdateTargetRefBeforeSourceRef",
     .args = {"update-pull", kRepo, "17", "--title", "T", "--source-ref", "feat", "--target-ref", "main"},
     .answers = {{200, kAnswer}},
     .requests = {{"PUT", kPull17, R"({"target_ref":"main","source_ref":"feat","title":"T"})"}},
     .out = kPrinted},
    {.name = "UpdateBodyFromStdin",
     .args = {"update-pull", "website", "17", "--visibility", "public", "--body", "-"},
     .stdin_text = "line one\nline \"two\"\n",
     .answers = {self_answer("alice"), {200, kAnswer}},
     .requests = {self_lookup(),
                  {"PUT", kAlicePulls + "/17", R"({"body":"line one\nline \"two\"\n","visibility":"public"})"}},
     .out = kPrinted},
    refused("UpdateHasNoStatusOption", {"update-pull", kRepo, "17", "--status", "open"}, "--status"),

    // update-pull-status
    {.name = "StatusAlone",
     .args = {"update-pull-status", kRepo, "17", "--status", "merged"},
     .answers = {{200, kAnswer}},
     .requests = {{"PUT", kPull17 + "/status", R"({"status":"merged"})"}},
     .out = kPrinted},
    {.name = "StatusWithMergeCommitOid",
     .args = {"update-pull-status", kRepo, "17", "--merge-commit-oid", "abc", "--status", "open"},
     .answers = {{200, kAnswer}},
     .requests = {{"PUT", kPull17 + "/status", R"({"status":"open","merge_commit_oid":"abc"})"}},
     .out = kPrinted},
    refused("StatusIsCaseSensitive", {"update-pull-status", kRepo, "17", "--status", "Closed"}, "Closed"),
    refused("StatusIsRequired", {"update-pull-status", kRepo, "17"}, "--status"),

    // merge-pull
    {.name = "MergeNoOptionSendsEmptyObject",
     .args = {"merge-pull", kRepo, "17"},
     .answers = {{200, kAnswer}},
     .requests = {{"POST", kPull17 + "/merge", "{}"}},
     .out = kPrinted},
    {.name = "MergeEveryOptionWithMessageFromStdin",
     .args = {"merge-pull", kRepo, "17", "--message", "-", "--expected-source-oid", "def", "--expected-target-oid",
              "abc"},
     .stdin_text = "Merge feature\n",
     .answers = {{200, kAnswer}},
     .requests = {{"POST", kPull17 + "/merge",
                   R"({"expected_target_oid":"abc","expected_source_oid":"def","message":"Merge feature\n"})"}},
     .out = kPrinted},
    {.name = "MergeMessageNotUtf8",
     .args = {"merge-pull", kRepo, "17", "--message", "-"},
     .stdin_text = kNotUtf8,
     .err = kStdinFailure,
     .status = 1},
    {.name = "MergeMessageOtherThanDashIsSentAsTyped",
     .args = {"merge-pull", kRepo, "17", "--message", " -"},
     .stdin_text = "unread",
     .answers = {{200, kAnswer}},
     .requests = {{"POST", kPull17 + "/merge", R"({"message":" -"})"}},
     .out = kPrinted},

    // get-pull-protection
    {.name = "Protection",
     .args = {"get-pull-protection", kRepo, "17"},
     .answers = {{200, R"({"blocked":false})"}},
     .requests = {{"GET", kPull17 + "/protection", ""}},
     .out = "{\"blocked\":false}\n"},

    // help
    {.name = "LongHelp",
     .args = {"create-pull", "--help"},
     .out = kCreatePullHelp},
};

// Empty fixture; the parameter carries the whole Row.
class PullsTable : public ::testing::TestWithParam<Row> {};

// Each row is checked on its own, so one failing row does not hide the others.
TEST_P(PullsTable, SendsAndPrintsExactly) { check_row(GetParam()); }

// row_name takes test names from .name, so each must be unique and consist only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Pulls, PullsTable, ::testing::ValuesIn(kRows), row_name);

}  // namespace
}  // namespace quarnel::testing
