// End-to-end table of the branch protection and approver subcommands.

#include "support/family_table.hpp"

namespace quarnel::testing {
namespace {

// Team locator of the form teams/<team>/<repo>. Rows using it send their request with no lookup
// first. "alice/website" goes straight to /v1/users/alice/repos/website, while a bare "website"
// first needs a self lookup to find the user. If that lookup fails, only the lookup is sent and
// its failure is reported with status 1. A four-part locator fails with status 1 before any
// request is sent.
const std::string kRepo = "teams/platform/website";
// Collection path for kRepo: team "platform" and repo "website". list adds ?branch= only when
// --branch is given, form-encoding the value, so "release/1.0 rc" goes out as release%2F1.0+rc.
const std::string kProtections = "/v1/teams/platform/repos/website/protections";
// Path of one protection; the approver rows extend it with /approvers and a user id. Ids taken
// from the command line stay one path segment: "a/b#c" is sent as a%2Fb%23c and "u/v" as u%2Fv.
const std::string kAbc = kProtections + "/abc-123";
// Minimal answer body that every printing row except the approver and list rows scripts.
const std::string kAnswer = R"({"uuid":"abc-123"})";
// Printed form of kAnswer: the body with one newline added.
const std::string kPrinted = kAnswer + "\n";

// The whole long help, byte for byte: the catalogue's texts inside the parser's layout.
const std::string kCreateBranchProtectionHelp = R"help(Create a branch protection.

Examples:

  create-branch-protection website --pattern "main" --require-num-approvals 2
  create-branch-protection teams/platform/website --pattern "release/*" --require-pull

Usage: quarnel-cli create-branch-protection [OPTIONS] --pattern <PATTERN> <REPO>

Arguments:
  <REPO>
          Repo locator

Options:
      --pattern <PATTERN>
          Branch pattern (glob)

      --require-pull
          Whether a pull request is required to merge

      --require-pull-single-commit
          Whether the pull request must contain exactly one commit

      --require-fastforward <REQUIRE_FASTFORWARD>
          Whether merges must be fast-forward

          [default: true]
          [possible values: true, false]

      --require-owner-merge
          Whether only the repo owner may merge matching pulls

      --allow-owner-bypass
          Whether the repo owner can bypass all pull merge checks for this rule

      --allow-multi-commit-fastforward-pull
          Whether pulls may exceed one commit when the merge is a pure fast-forward

      --require-num-approvals <REQUIRE_NUM_APPROVALS>
          Number of required approvals from trusted approvers

          [default: 0]

  -h, --help
          Print help (see a summary with '-h')
)help";

// Create always sends all eight keys in one fixed order, filling unset options with defaults:
// require_fastforward true, require_num_approvals 0, every other boolean false. The count is
// accepted from -32768 through 32767 and refused just outside that range or when it is not a
// number. The plain flags take no value, and --require-fastforward needs "true" or "false" in
// exact case. Update sends only the options given, in create's key order whatever the argument
// order, or "{}" when none are given. Each of update's booleans needs an explicit true or false.
const std::vector<Row> kRows = {
    // list-branch-protections
    {.name = "ListNoBranchSendsNoQuery",
     .args = {"list-branch-protections", kRepo},
     .answers = {{200, "[]"}},
     .requests = {{"GET", kProtections, ""}},
     .out = "[]\n"},
    {.name = "ListBranchIsEncoded",
     .args = {"list-branch-protections", kRepo, "--branch", "release/1.0 rc"},
     .answers = {{200, "[]"}},
     .requests = {{"GET", kProtections + "?branch=release%2F1.0+rc", ""}},
     .out = "[]\n"},
    refused("ListHasNoPaging", {"list-branch-protections", kRepo, "--per-page", "5"}, "--per-page"),

    // get-branch-protection
    {.name = "Get",
     .args = {"get-branch-protection", kRepo, "abc-123"},
     .answers = {{200, kAnswer}},
     .requests = {{"GET", kAbc, ""}},
     .out = kPrinted},
    {.name = "GetIdIsOnePathSegment",
     .args = {"get-branch-protection", kRepo, "a/b#c"},
     .answers = {{404, "gone"}},
     .requests = {{"GET", kProtections + "/a%2Fb%23c", ""}},
     .err = "gone\nrequest failed with status 404 Not Found\n",
     .status = 1},

    // create-branch-protection
    {.name = "CreateDefaultsAfterSelfLookup",
     .args = {"create-branch-protection", "website", "--pattern", "main"},
     .answers = {self_answer("alice"), {201, kAnswer}},
     .requests = {self_lookup(),
                  {"POST", "/v1/users/alice/repos/website/protections",
                   R"({"branch_pattern":"main","require_pull":false,"require_pull_single_commit":false,)"
                   R"("require_fastforward":true,"require_owner_merge":false,"allow_owner_bypass":false,)"
                   R"("allow_multi_commit_fastforward_pull":false,"require_num_approvals":0})"}},
     .out = kPrinted},
    {.name = "CreateFastForwardFalseAndNegativeCount",
     .args = {"create-branch-protection", kRepo, "--pattern", "release/*", "--require-fastforward", "false",
              "--require-num-approvals=-1"},
     .answers = {{201, kAnswer}},
     .requests = {{"POST", kProtections,
                   R"({"branch_pattern":"release/*","require_pull":false,"require_pull_single_commit":false,)"
                   R"("require_fastforward":false,"require_owner_merge":false,"allow_owner_bypass":false,)"
                   R"("allow_multi_commit_fastforward_pull":false,"require_num_approvals":-1})"}},
     .out = kPrinted},
    {.name = "CreateEveryFlag",
     .args = {"create-branch-protection", kRepo, "--allow-multi-commit-fastforward-pull", "--require-num-approvals",
              "32767", "--allow-owner-bypass", "--require-owner-merge", "--require-pull-single-commit",
              "--require-pull", "--pattern", ""},
     .answers = {{201, kAnswer}},
     .requests = {{"POST", kProtections,
                   R"({"branch_pattern":"","require_pull":true,"require_pull_single_commit":true,)"
                   R"("require_fastforward":true,"require_owner_merge":true,"allow_owner_bypass":true,)"
                   R"("allow_multi_commit_fastforward_pull":true,"require_num_approvals":32767})"}},
     .out = kPrinted},
    {.name = "CreateLowestCount",
     .args = {"create-branch-protection", kRepo, "--pattern", "x", "--require-num-approvals=-32768"},
     .answers = {{201, kAnswer}},
     .requests = {{"POST", kProtections,
                   R"({"branch_pattern":"x","require_pull":false,"require_pull_single_commit":false,)"
                   R"("require_fastforward":true,"require_owner_merge":false,"allow_owner_bypass":false,)"
                   R"("allow_multi_commit_fastforward_pull":false,"require_num_approvals":-32768})"}},
     .out = kPrinted},
    refused("CreateWithoutPattern", {"create-branch-protection", kRepo}, "--pattern"),
    refused("CreateFastForwardNeedsValue",
            {"create-branch-protection", kRepo, "--pattern", "x", "--require-fastforward"}, "--require-fastforward"),
    refused("CreateFastForwardIsCaseSensitive",
            {"create-branch-protection", kRepo, "--pattern", "x", "--require-fastforward", "TRUE"}, "TRUE"),
    refused("CreateFlagTakesNoValue",
            {"create-branch-protection", kRepo, "--pattern", "x", "--require-pull=true"}, "--require-pull"),
    refused("CreateCountAboveRange",
            {"create-branch-protection", kRepo, "--pattern", "x", "--require-num-approvals", "32768"}, "32768"),
    refused("CreateCountBelowRange",
            {"create-branch-protection", kRepo, "--pattern", "x", "--require-num-approvals=-32769"}, "-32769"),
    refused("CreateCountNotANumber",
            {"create-branch-protection", kRepo, "--pattern", "x", "--require-num-approvals", "two"}, "two"),

    // update-branch-protection
    {.name = "UpdateNoOptionSendsEmptyObject",
     .args = {"update-branch-protection", "alice/website", "abc-123"},
     .answers = {{200, kAnswer}},
     .requests = {{"PUT", "/v1/users/alice/repos/website/protections/abc-123", "{}"}},
     .out = kPrinted},
    {.name = "UpdateCountAlone",
     .args = {"update-branch-protection", kRepo, "abc-123", "--require-num-approvals", "3"},
     .answers = {{200, kAnswer}},
     .requests = {{"PUT", kAbc, R"({"require_num_approvals":3})"}},
     .out = kPrinted},
    {.name = "UpdatePatternAndFalse",
     .args = {"update-branch-protection", kRepo, "abc-123", "--require-pull", "false", "--pattern", "main"},
     .answers = {{200, kAnswer}},
     .requests = {{"PUT", kAbc, R"({"branch_pattern":"main","require_pull":false})"}},
     .out = kPrinted},
    {.name = "UpdateEveryOptionInKeyOrder",
     .args = {"update-branch-protection", kRepo, "abc-123", "--require-num-approvals=-1",
              "--allow-multi-commit-fastforward-pull", "true", "--allow-owner-bypass", "false", "--require-owner-merge",
              "true", "--require-fastforward", "false", "--require-pull-single-commit", "true", "--require-pull",
              "true", "--pattern", "release/*"},
     .answers = {{200, kAnswer}},
     .requests = {{"PUT", kAbc,
                   R"({"branch_pattern":"release/*","require_pull":true,"require_pull_single_commit":true,)"
                   R"("require_fastforward":false,"require_owner_merge":true,"allow_owner_bypass":false,)"
                   R"("allow_multi_commit_fastforward_pull":true,"require_num_approvals":-1})"}},
     .out = kPrinted},
    refused("UpdateBooleanTakesOnlyTrueOrFalse",
            {"update-branch-protection", kRepo, "abc-123", "--require-pull", "yes"}, "yes"),
    refused("UpdateBooleanNeedsValue",
            {"update-branch-protection", kRepo, "abc-123", "--require-pull"}, "--require-pull"),
    refused("UpdateWithoutProtectionId", {"update-branch-protection", kRepo}, "<PROTECTION_UUID>"),

    // delete-branch-protection
    {.name = "Delete",
     .args = {"delete-branch-protection", kRepo, "abc-123"},
     .answers = {{204, ""}},
     .requests = {{"DELETE", kAbc, ""}}},

    // approvers
    {.name = "ListApprovers",
     .args = {"list-branch-protection-approvers", kRepo, "abc-123"},
     .answers = {{200, "[]"}},
     .requests = {{"GET", kAbc + "/approvers", ""}},
     .out = "[]\n"},
    {.name = "CreateApprover",
     .args = {"create-branch-protection-approver", kRepo, "abc-123", "user-uuid-456"},
     .answers = {{201, R"({"user_uuid":"user-uuid-456"})"}},
     .requests = {{"POST", kAbc + "/approvers", R"({"user_uuid":"user-uuid-456"})"}},
     .out = "{\"user_uuid\":\"user-uuid-456\"}\n"},
    {.name = "DeleteApprover",
     .args = {"delete-branch-protection-approver", kRepo, "abc-123", "user-uuid-456"},
     .answers = {{204, ""}},
     .requests = {{"DELETE", kAbc + "/approvers/user-uuid-456", ""}}},
    {.name = "DeleteApproverIdIsOnePathSegment",
     .args = {"delete-branch-protection-approver", kRepo, "abc-123", "u/v"},
     .answers = {{204, ""}},
     .requests = {{"DELETE", kAbc + "/approvers/u%2Fv", ""}}},
    refused("ApproverWithoutUserId", {"create-branch-protection-approver", kRepo, "abc-123"}, "<USER_UUID>"),

    // locators
    {.name = "FourPartLocatorSendsNothing",
     .args = {"get-branch-protection", "a/b/c/d", "abc-123"},
     .err = "invalid repo locator 'a/b/c/d', expected 'teams/<team_slug>/<repo_slug>' or '<username>/<repo_slug>'\n",
     .status = 1},
    {.name = "BareSlugSelfLookupFails",
     .args = {"delete-branch-protection", "website", "abc-123"},
     .answers = {{500, "down"}},
     .requests = {self_lookup()},
     .err = "down\nrequest failed with status 500 Internal Server Error\n",
     .status = 1},

    // help
    {.name = "LongHelp",
     .args = {"create-branch-protection", "--help"},
     .out = kCreateBranchProtectionHelp},
};

// Parameterised fixture over kRows: each row becomes one test instance.
class BranchProtectionsTable : public ::testing::TestWithParam<Row> {};

// Every row goes through check_row, including rows that script no answer, such as LongHelp and
// FourPartLocatorSendsNothing.
TEST_P(BranchProtectionsTable, SendsAndPrintsExactly) { check_row(GetParam()); }

// row_name supplies each instance's name from the table.
INSTANTIATE_TEST_SUITE_P(BranchProtections, BranchProtectionsTable, ::testing::ValuesIn(kRows), row_name);

}  // namespace
}  // namespace quarnel::testing
