// End-to-end table of the branch protection and approver subcommands.

#include "support/family_table.hpp"

namespace quarnel::testing {
namespace {

const std::string kRepo = "teams/platform/website";
const std::string kProtections = "/v1/teams/platform/repos/website/protections";
const std::string kAbc = kProtections + "/abc-123";
const std::string kAnswer = R"({"uuid":"abc-123"})";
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

const std::vector<Row> kRows = {
    // list-branch-protections
    {"ListNoBranchSendsNoQuery", {"list-branch-protections", kRepo}, {}, {{200, "[]"}},
     {{"GET", kProtections, ""}}, "[]\n", "", 0},
    {"ListBranchIsEncoded", {"list-branch-protections", kRepo, "--branch", "release/1.0 rc"}, {}, {{200, "[]"}},
     {{"GET", kProtections + "?branch=release%2F1.0+rc", ""}}, "[]\n", "", 0},
    refused("ListHasNoPaging", {"list-branch-protections", kRepo, "--per-page", "5"}, "--per-page"),

    // get-branch-protection
    {"Get", {"get-branch-protection", kRepo, "abc-123"}, {}, {{200, kAnswer}}, {{"GET", kAbc, ""}}, kPrinted, "", 0},
    {"GetIdIsOnePathSegment", {"get-branch-protection", kRepo, "a/b#c"}, {}, {{404, "gone"}},
     {{"GET", kProtections + "/a%2Fb%23c", ""}}, "", "gone\nrequest failed with status 404 Not Found\n", 1},

    // create-branch-protection
    {"CreateDefaultsAfterSelfLookup", {"create-branch-protection", "website", "--pattern", "main"}, {},
     {self_answer("alice"), {201, kAnswer}},
     {self_lookup(),
      {"POST", "/v1/users/alice/repos/website/protections",
       R"({"branch_pattern":"main","require_pull":false,"require_pull_single_commit":false,)"
       R"("require_fastforward":true,"require_owner_merge":false,"allow_owner_bypass":false,)"
       R"("allow_multi_commit_fastforward_pull":false,"require_num_approvals":0})"}},
     kPrinted, "", 0},
    {"CreateFastForwardFalseAndNegativeCount",
     {"create-branch-protection", kRepo, "--pattern", "release/*", "--require-fastforward", "false",
      "--require-num-approvals=-1"},
     {}, {{201, kAnswer}},
     {{"POST", kProtections,
       R"({"branch_pattern":"release/*","require_pull":false,"require_pull_single_commit":false,)"
       R"("require_fastforward":false,"require_owner_merge":false,"allow_owner_bypass":false,)"
       R"("allow_multi_commit_fastforward_pull":false,"require_num_approvals":-1})"}},
     kPrinted, "", 0},
    {"CreateEveryFlag",
     {"create-branch-protection", kRepo, "--allow-multi-commit-fastforward-pull", "--require-num-approvals", "32767",
      "--allow-owner-bypass", "--require-owner-merge", "--require-pull-single-commit", "--require-pull",
      "--pattern", ""},
     {}, {{201, kAnswer}},
     {{"POST", kProtections,
       R"({"branch_pattern":"","require_pull":true,"require_pull_single_commit":true,)"
       R"("require_fastforward":true,"require_owner_merge":true,"allow_owner_bypass":true,)"
       R"("allow_multi_commit_fastforward_pull":true,"require_num_approvals":32767})"}},
     kPrinted, "", 0},
    {"CreateLowestCount", {"create-branch-protection", kRepo, "--pattern", "x", "--require-num-approvals=-32768"},
     {}, {{201, kAnswer}},
     {{"POST", kProtections,
       R"({"branch_pattern":"x","require_pull":false,"require_pull_single_commit":false,)"
       R"("require_fastforward":true,"require_owner_merge":false,"allow_owner_bypass":false,)"
       R"("allow_multi_commit_fastforward_pull":false,"require_num_approvals":-32768})"}},
     kPrinted, "", 0},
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
    {"UpdateNoOptionSendsEmptyObject", {"update-branch-protection", "alice/website", "abc-123"}, {},
     {{200, kAnswer}}, {{"PUT", "/v1/users/alice/repos/website/protections/abc-123", "{}"}}, kPrinted, "", 0},
    {"UpdateCountAlone", {"update-branch-protection", kRepo, "abc-123", "--require-num-approvals", "3"}, {},
     {{200, kAnswer}}, {{"PUT", kAbc, R"({"require_num_approvals":3})"}}, kPrinted, "", 0},
    {"UpdatePatternAndFalse", {"update-branch-protection", kRepo, "abc-123", "--require-pull", "false", "--pattern",
                               "main"},
     {}, {{200, kAnswer}}, {{"PUT", kAbc, R"({"branch_pattern":"main","require_pull":false})"}}, kPrinted, "", 0},
    {"UpdateEveryOptionInKeyOrder",
     {"update-branch-protection", kRepo, "abc-123", "--require-num-approvals=-1",
      "--allow-multi-commit-fastforward-pull", "true", "--allow-owner-bypass", "false", "--require-owner-merge",
      "true", "--require-fastforward", "false", "--require-pull-single-commit", "true", "--require-pull", "true",
      "--pattern", "release/*"},
     {}, {{200, kAnswer}},
     {{"PUT", kAbc,
       R"({"branch_pattern":"release/*","require_pull":true,"require_pull_single_commit":true,)"
       R"("require_fastforward":false,"require_owner_merge":true,"allow_owner_bypass":false,)"
       R"("allow_multi_commit_fastforward_pull":true,"require_num_approvals":-1})"}},
     kPrinted, "", 0},
    refused("UpdateBooleanTakesOnlyTrueOrFalse",
            {"update-branch-protection", kRepo, "abc-123", "--require-pull", "yes"}, "yes"),
    refused("UpdateBooleanNeedsValue",
            {"update-branch-protection", kRepo, "abc-123", "--require-pull"}, "--require-pull"),
    refused("UpdateWithoutProtectionId", {"update-branch-protection", kRepo}, "<PROTECTION_UUID>"),

    // delete-branch-protection
    {"Delete", {"delete-branch-protection", kRepo, "abc-123"}, {}, {{204, ""}}, {{"DELETE", kAbc, ""}}, "", "", 0},

    // approvers
    {"ListApprovers", {"list-branch-protection-approvers", kRepo, "abc-123"}, {}, {{200, "[]"}},
     {{"GET", kAbc + "/approvers", ""}}, "[]\n", "", 0},
    {"CreateApprover", {"create-branch-protection-approver", kRepo, "abc-123", "user-uuid-456"}, {},
     {{201, R"({"user_uuid":"user-uuid-456"})"}},
     {{"POST", kAbc + "/approvers", R"({"user_uuid":"user-uuid-456"})"}}, "{\"user_uuid\":\"user-uuid-456\"}\n", "",
     0},
    {"DeleteApprover", {"delete-branch-protection-approver", kRepo, "abc-123", "user-uuid-456"}, {}, {{204, ""}},
     {{"DELETE", kAbc + "/approvers/user-uuid-456", ""}}, "", "", 0},
    {"DeleteApproverIdIsOnePathSegment", {"delete-branch-protection-approver", kRepo, "abc-123", "u/v"}, {},
     {{204, ""}}, {{"DELETE", kAbc + "/approvers/u%2Fv", ""}}, "", "", 0},
    refused("ApproverWithoutUserId", {"create-branch-protection-approver", kRepo, "abc-123"}, "<USER_UUID>"),

    // locators
    {"FourPartLocatorSendsNothing", {"get-branch-protection", "a/b/c/d", "abc-123"}, {}, {}, {}, "",
     "invalid repo locator 'a/b/c/d', expected 'teams/<team_slug>/<repo_slug>' or '<username>/<repo_slug>'\n", 1},
    {"BareSlugSelfLookupFails", {"delete-branch-protection", "website", "abc-123"}, {},
     {{500, "down"}}, {self_lookup()}, "", "down\nrequest failed with status 500 Internal Server Error\n", 1},

    // help
    {"LongHelp", {"create-branch-protection", "--help"}, {}, {}, {}, kCreateBranchProtectionHelp, "", 0},
};

class BranchProtectionsTable : public ::testing::TestWithParam<Row> {};

TEST_P(BranchProtectionsTable, SendsAndPrintsExactly) { check_row(GetParam()); }

INSTANTIATE_TEST_SUITE_P(BranchProtections, BranchProtectionsTable, ::testing::ValuesIn(kRows), row_name);

}  // namespace
}  // namespace quarnel::testing
