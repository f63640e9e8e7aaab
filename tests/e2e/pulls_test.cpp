// End-to-end table of the pull subcommands.

#include "support/family_table.hpp"

namespace quarnel::testing {
namespace {

const std::string kRepo = "teams/platform/website";
const std::string kPulls = "/v1/teams/platform/repos/website/pulls";
const std::string kPull17 = kPulls + "/17";
const std::string kAlicePulls = "/v1/users/alice/repos/website/pulls";
const std::string kAnswer = R"({"number":17})";
const std::string kPrinted = kAnswer + "\n";
const std::string kNotUtf8 = std::string("bad \xC3\x28 bytes");
const std::string kStdinFailure = "failed to read pull body from stdin\n";

std::vector<std::string> create_pull(std::string repo, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"create-pull", std::move(repo), "--source-repo", "alice/website",
                                     "--source-ref", "feature", "--target-ref", "main", "--title", "Add feature"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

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

const std::vector<Row> kRows = {
    // create-pull
    {"CreateRequiredOnly", create_pull(kRepo), {}, {{201, kAnswer}},
     {{"POST", kPulls, kCreateRequired + "}"}}, kPrinted, "", 0},
    {"CreateBareSlugBodyFromStdinAndEveryOption",
     create_pull("website", {"--visibility", "private", "--status", "merged", "--body", "-"}), "Pull description\n",
     {self_answer("alice"), {201, kAnswer}},
     {self_lookup(),
      {"POST", kAlicePulls,
       kCreateRequired + R"(,"body":"Pull description\n","status":"merged","visibility":"private"})"}},
     kPrinted, "", 0},
    {"CreateSourceRepoSentAsTyped",
     {"create-pull", kRepo, "--source-repo", "website", "--source-ref", "f", "--target-ref", "main", "--title", "T"},
     {}, {{201, kAnswer}},
     {{"POST", kPulls, R"({"source_repo":"website","source_ref":"f","target_ref":"main","title":"T"})"}}, kPrinted,
     "", 0},
    {"CreateEmptyBodyIsSentAsEmptyText", create_pull(kRepo, {"--body", ""}), "unread", {{201, kAnswer}},
     {{"POST", kPulls, kCreateRequired + R"(,"body":""})"}}, kPrinted, "", 0},
    {"CreateBodyNotUtf8SendsNothing", create_pull(kRepo, {"--body", "-"}), kNotUtf8, {}, {}, "", kStdinFailure,
     1},
    {"CreateBodyReadAfterSelfLookup", create_pull("website", {"--body", "-"}), kNotUtf8, {self_answer("alice")},
     {self_lookup()}, "", kStdinFailure, 1},
    {"CreateInvalidLocatorBeforeStdin", create_pull("a/b/c/d", {"--body", "-"}), kNotUtf8, {}, {}, "",
     "invalid repo locator 'a/b/c/d', expected 'teams/<team_slug>/<repo_slug>' or '<username>/<repo_slug>'\n", 1},
    {"CreateServerRefusal", create_pull(kRepo), {}, {{409, R"({"error":"exists"})"}},
     {{"POST", kPulls, kCreateRequired + "}"}}, "",
     "{\"error\":\"exists\"}\nrequest failed with status 409 Conflict\n", 1},
    refused("CreateWithoutSourceRepoDoesNotParse",
            {"create-pull", kRepo, "--source-ref", "a", "--target-ref", "b", "--title", "t"}, "--source-repo"),
    refused("CreateUnknownVisibilityDoesNotParse", create_pull(kRepo, {"--visibility", "Public"}), "Public"),

    // list-pulls
    {"ListNoOptionSendsNoQuery", {"list-pulls", kRepo}, {}, {{200, "[]"}}, {{"GET", kPulls, ""}}, "[]\n", "", 0},
    {"ListQueryInRecordOrder", {"list-pulls", kRepo, "--visibility", "private", "--per-page", "5", "--status", "open"},
     {}, {{200, "[]"}}, {{"GET", kPulls + "?per_page=5&status=open&visibility=private", ""}}, "[]\n", "", 0},
    {"ListEveryFilterEncoded",
     {"list-pulls", "alice/website", "--closed-by", "carol", "--merged-by", "bob", "--created-by", "a b&c",
      "--target-ref", "release/1.0", "--visibility", "public", "--status", "draft", "--per-page", "0", "--page",
      "2"},
     {}, {{200, "[]"}},
     {{"GET",
       kAlicePulls + "?page=2&per_page=0&status=draft&target_ref=release%2F1.0&created_by=a+b%26c&merged_by=bob"
                     "&closed_by=carol&visibility=public",
       ""}},
     "[]\n", "", 0},
    {"ListFailedSelfLookupStops", {"list-pulls", "website"}, {}, {{401, "no token"}}, {self_lookup()}, "",
     "no token\nrequest failed with status 401 Unauthorized\n", 1},

    // get-pull
    {"Get", {"get-pull", kRepo, "17"}, {}, {{200, kAnswer}}, {{"GET", kPull17, ""}}, kPrinted, "", 0},
    {"GetNegativeNumber", {"get-pull", kRepo, "--", "-5"}, {}, {{404, ""}}, {{"GET", kPulls + "/-5", ""}}, "",
     "request failed with status 404 Not Found\n", 1},
    refused("GetNumberNotAnInteger", {"get-pull", kRepo, "abc"}, "abc"),
    refused("GetNumberAboveRange", {"get-pull", kRepo, "2147483648"}, "2147483648"),
    refused("GetWithoutNumber", {"get-pull", kRepo}, "<NUMBER>"),

    // update-pull
    {"UpdateNoOptionSendsEmptyObject", {"update-pull", kRepo, "17"}, {}, {{200, kAnswer}},
     {{"PUT", kPull17, "{}"}}, kPrinted, "", 0},
    {"UpdateTargetRefBeforeSourceRef",
     {"update-pull", kRepo, "17", "--title", "T", "--source-ref", "feat", "--target-ref", "main"}, {},
     {{200, kAnswer}}, {{"PUT", kPull17, R"({"target_ref":"main","source_ref":"feat","title":"T"})"}}, kPrinted, "",
     0},
    {"UpdateBodyFromStdin", {"update-pull", "website", "17", "--visibility", "public", "--body", "-"},
     "line one\nline \"two\"\n", {self_answer("alice"), {200, kAnswer}},
     {self_lookup(), {"PUT", kAlicePulls + "/17", R"({"body":"line one\nline \"two\"\n","visibility":"public"})"}},
     kPrinted, "", 0},
    refused("UpdateHasNoStatusOption", {"update-pull", kRepo, "17", "--status", "open"}, "--status"),

    // update-pull-status
    {"StatusAlone", {"update-pull-status", kRepo, "17", "--status", "merged"}, {}, {{200, kAnswer}},
     {{"PUT", kPull17 + "/status", R"({"status":"merged"})"}}, kPrinted, "", 0},
    {"StatusWithMergeCommitOid",
     {"update-pull-status", kRepo, "17", "--merge-commit-oid", "abc", "--status", "open"}, {}, {{200, kAnswer}},
     {{"PUT", kPull17 + "/status", R"({"status":"open","merge_commit_oid":"abc"})"}}, kPrinted, "", 0},
    refused("StatusIsCaseSensitive", {"update-pull-status", kRepo, "17", "--status", "Closed"}, "Closed"),
    refused("StatusIsRequired", {"update-pull-status", kRepo, "17"}, "--status"),

    // merge-pull
    {"MergeNoOptionSendsEmptyObject", {"merge-pull", kRepo, "17"}, {}, {{200, kAnswer}},
     {{"POST", kPull17 + "/merge", "{}"}}, kPrinted, "", 0},
    {"MergeEveryOptionWithMessageFromStdin",
     {"merge-pull", kRepo, "17", "--message", "-", "--expected-source-oid", "def", "--expected-target-oid", "abc"},
     "Merge feature\n", {{200, kAnswer}},
     {{"POST", kPull17 + "/merge",
       R"({"expected_target_oid":"abc","expected_source_oid":"def","message":"Merge feature\n"})"}},
     kPrinted, "", 0},
    {"MergeMessageNotUtf8", {"merge-pull", kRepo, "17", "--message", "-"}, kNotUtf8, {}, {}, "", kStdinFailure, 1},
    {"MergeMessageOtherThanDashIsSentAsTyped", {"merge-pull", kRepo, "17", "--message", " -"}, "unread",
     {{200, kAnswer}}, {{"POST", kPull17 + "/merge", R"({"message":" -"})"}}, kPrinted, "", 0},

    // get-pull-protection
    {"Protection", {"get-pull-protection", kRepo, "17"}, {}, {{200, R"({"blocked":false})"}},
     {{"GET", kPull17 + "/protection", ""}}, "{\"blocked\":false}\n", "", 0},

    // help
    {"LongHelp", {"create-pull", "--help"}, {}, {}, {}, kCreatePullHelp, "", 0},
};

class PullsTable : public ::testing::TestWithParam<Row> {};

TEST_P(PullsTable, SendsAndPrintsExactly) { check_row(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Pulls, PullsTable, ::testing::ValuesIn(kRows), row_name);

}  // namespace
}  // namespace quarnel::testing
