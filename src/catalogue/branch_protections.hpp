/*
 * Declares the branch protection subcommands as records whose fields hold parsed values and whose
 * static bind maps each field to an argument. The shared templates in branch_protections build the
 * locators by chaining: bind_approver_locator calls bind_protection_locator, which calls
 * bind_repo, so a record must have every member that the chain names. Help texts used by both
 * create and update are kept as constants here, so the two commands keep the same wording. Create
 * holds plain values with their starting values in member initialisers, while update holds
 * optionals, wrapped in its own args record and bound as a group.
 */
#pragma once
// Branch protections of a repo and their trusted approvers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/arguments/groups.hpp"
#include "cli/arguments/values.hpp"
#include "cli/engine/bind.hpp"

namespace quarnel::cli {

namespace branch_protections {

// Each of these constants is passed to both the create and the update binding;
// kRequireNumApprovalsHelp, for example, describes the same field in both.
inline constexpr std::string_view kRequirePullHelp = "Whether a pull request is required to merge";
inline constexpr std::string_view kRequirePullSingleCommitHelp =
    "Whether the pull request must contain exactly one commit";
inline constexpr std::string_view kRequireFastforwardHelp = "Whether merges must be fast-forward";
inline constexpr std::string_view kAllowOwnerBypassHelp =
    "Whether the repo owner can bypass all pull merge checks for this rule";
inline constexpr std::string_view kAllowMultiCommitFastforwardPullHelp =
    "Whether pulls may exceed one commit when the merge is a pure fast-forward";
inline constexpr std::string_view kRequireNumApprovalsHelp = "Number of required approvals from trusted approvers";

template <class Record>
void bind_repo(auto& arguments) {
    // The first positional of every branch protection command, given as in "website" or
    // "teams/platform/website".
    arguments.positional(&Record::repo, {.id = "repo", .help = "Repo locator"});
}

template <class Record>
void bind_protection_locator(auto& arguments) {
    bind_repo<Record>(arguments);
    // Bound after bind_repo, so the uuid is the second positional: "website abc-123" puts abc-123
    // here.
    arguments.positional(&Record::protection_uuid, {.id = "protection_uuid", .help = "Branch protection uuid"});
}

template <class Record>
void bind_approver_locator(auto& arguments) {
    bind_protection_locator<Record>(arguments);
    // Third positional, bound last, as in "website abc-123 user-uuid-456".
    arguments.positional(&Record::user_uuid, {.id = "user_uuid", .help = "User uuid"});
}

// A boolean of create-branch-protection: false unless given, and takes no value.
template <class Record>
void bind_rule_flag(auto& arguments, bool Record::*field, std::string_view id, std::string_view help) {
    // field points to a plain bool member, so only create's bool fields fit; update's
    // std::optional<bool> fields cannot be passed here and go through option instead.
    arguments.flag(field, {.id = id, .help = help});
}

}  // namespace branch_protections

struct ListBranchProtections {
    // subcommand is constexpr, and catalogue.cpp builds its definitions from records like this one
    // at compile time.
    static constexpr SubcommandText subcommand{
        .name = "list-branch-protections",
        .about = "List branch protections for a repo.",
        .long_about =
            "List branch protections for a repo.\n"
            "\n"
            "Returns paginated branch protections. Use --branch to filter\n"
            "to protections matching a specific branch name.\n"
            "\n"
            "Examples:\n"
            "\n"
            "  list-branch-protections teams/platform/website\n"
            "  list-branch-protections website --branch main",
    };

    std::string repo;
    // Absent unless --branch is given, in which case no branch filter is applied.
    std::optional<std::string> branch;

    static void bind(auto& arguments) {
        branch_protections::bind_repo<ListBranchProtections>(arguments);
        arguments.option(&ListBranchProtections::branch, {.id = "branch", .help = "Filter by branch name"});
    }
};

struct GetBranchProtection {
    static constexpr SubcommandText subcommand{
        .name = "get-branch-protection",
        .about = "Fetch one branch protection by uuid.",
        .long_about =
            "Fetch one branch protection by uuid.\n"
            "\n"
            "Example:\n"
            "\n"
            "  get-branch-protection website abc-123",
    };

    // Get, delete and list-approvers share these two fields and the same locator binding, so they
    // parse "website abc-123" alike.
    std::string repo;
    std::string protection_uuid;

    static void bind(auto& arguments) { branch_protections::bind_protection_locator<GetBranchProtection>(arguments); }
};

struct CreateBranchProtection {
    static constexpr SubcommandText subcommand{
        .name = "create-branch-protection",
        .about = "Create a branch protection.",
        .long_about =
            "Create a branch protection.\n"
            "\n"
            "Examples:\n"
            "\n"
            "  create-branch-protection website --pattern \"main\" --require-num-approvals 2\n"
            "  create-branch-protection teams/platform/website --pattern \"release/*\" --require-pull",
    };

    std::string repo;
    std::string pattern;
    // Every rule switch starts false except require_fastforward; typing --require-pull, as in the
    // second example, makes require_pull true.
    bool require_pull = false;
    bool require_pull_single_commit = false;
    bool require_fastforward = true;
    bool require_owner_merge = false;
    bool allow_owner_bypass = false;
    bool allow_multi_commit_fastforward_pull = false;
    // std::int16_t holds -32768 to 32767; zero approvals is the starting value, and the first
    // example sets it to 2.
    std::int16_t require_num_approvals = 0;

    static void bind(auto& arguments) {
        using R = CreateBranchProtection;
        namespace bp = branch_protections;
        bp::bind_repo<R>(arguments);
        // Bound as a named option rather than a positional, even though the field is a plain
        // string; the ArgList form makes --pattern required.
        arguments.option(&R::pattern, {.id = "pattern", .help = "Branch pattern (glob)"});
        bp::bind_rule_flag<R>(arguments, &R::require_pull, "require_pull", bp::kRequirePullHelp);
        bp::bind_rule_flag<R>(arguments, &R::require_pull_single_commit, "require_pull_single_commit",
                              bp::kRequirePullSingleCommitHelp);
        // Unlike its siblings this one defaults to true, so it takes an explicit value.
        arguments.option(&R::require_fastforward,
                         {.id = "require_fastforward", .has_default = true, .help = bp::kRequireFastforwardHelp});
        bp::bind_rule_flag<R>(arguments, &R::require_owner_merge, "require_owner_merge",
                              "Whether only the repo owner may merge matching pulls");
        bp::bind_rule_flag<R>(arguments, &R::allow_owner_bypass, "allow_owner_bypass", bp::kAllowOwnerBypassHelp);
        bp::bind_rule_flag<R>(arguments, &R::allow_multi_commit_fastforward_pull, "allow_multi_commit_fastforward_pull",
                              bp::kAllowMultiCommitFastforwardPullHelp);
        // Like require_fastforward, this is flagged has_default; these two are the rule fields
        // that take a typed value rather than acting as switches.
        arguments.option(&R::require_num_approvals,
                         {.id = "require_num_approvals", .has_default = true, .help = bp::kRequireNumApprovalsHelp});
    }
};

// The rule fields are optional: only the options given are sent, and the
// booleans take "true" or "false" so that false can be sent.
struct UpdateBranchProtectionArgs {
    // repo and protection_uuid stay plain strings because the protection to change must always be
    // located; every field after them is optional.
    std::string repo;
    std::string protection_uuid;
    std::optional<std::string> pattern;
    std::optional<bool> require_pull;
    std::optional<bool> require_pull_single_commit;
    std::optional<bool> require_fastforward;
    std::optional<bool> require_owner_merge;
    std::optional<bool> allow_owner_bypass;
    std::optional<bool> allow_multi_commit_fastforward_pull;
    // nullopt and 0 differ here: --require-num-approvals 0 stores 0, while leaving the option out
    // keeps nullopt.
    std::optional<std::int16_t> require_num_approvals;

    // For "website abc-123 --require-num-approvals 3", repo is website, protection_uuid is
    // abc-123, require_num_approvals is 3, and every other optional stays empty.
    static void bind(auto& arguments) {
        using R = UpdateBranchProtectionArgs;
        namespace bp = branch_protections;
        bp::bind_protection_locator<R>(arguments);
        arguments.option(&R::pattern, {.id = "pattern", .help = "Branch pattern (glob)"});
        // Bound with option rather than bind_rule_flag, since the field is std::optional<bool> and
        // must accept a typed value such as false.
        arguments.option(&R::require_pull, {.id = "require_pull", .help = bp::kRequirePullHelp});
        arguments.option(&R::require_pull_single_commit,
                         {.id = "require_pull_single_commit", .help = bp::kRequirePullSingleCommitHelp});
        arguments.option(&R::require_fastforward, {.id = "require_fastforward", .help = bp::kRequireFastforwardHelp});
        arguments.option(
            &R::require_owner_merge,
            {.id = "require_owner_merge", .help = "Whether the repo owner is allowed to merge without approvals"});
        arguments.option(&R::allow_owner_bypass, {.id = "allow_owner_bypass", .help = bp::kAllowOwnerBypassHelp});
        arguments.option(&R::allow_multi_commit_fastforward_pull, {.id = "allow_multi_commit_fastforward_pull",
                                                                   .help = bp::kAllowMultiCommitFastforwardPullHelp});
        arguments.option(&R::require_num_approvals,
                         {.id = "require_num_approvals", .help = bp::kRequireNumApprovalsHelp});
    }
};

struct UpdateBranchProtection {
    static constexpr SubcommandText subcommand{
        .name = "update-branch-protection",
        .about = "Update a branch protection.",
        .long_about =
            "Update a branch protection.\n"
            "\n"
            "Updates fields on an existing branch protection. Only provided\n"
            "fields are changed.\n"
            "\n"
            "Example:\n"
            "\n"
            "  update-branch-protection website abc-123 --require-num-approvals 3",
    };

    // Nesting gives the argument set its own type, UpdateBranchProtectionArgs, which the ArgList
    // form of the command also names.
    UpdateBranchProtectionArgs args;

    // group binds the nested record as a whole rather than one field; that record carries its own
    // bind.
    static void bind(auto& arguments) { arguments.group(&UpdateBranchProtection::args); }
};

struct DeleteBranchProtection {
    static constexpr SubcommandText subcommand{
        .name = "delete-branch-protection",
        .about = "Delete a branch protection.",
        .long_about =
            "Delete a branch protection.\n"
            "\n"
            "Example:\n"
            "\n"
            "  delete-branch-protection website abc-123",
    };

    std::string repo;
    std::string protection_uuid;

    static void bind(auto& arguments) {
        branch_protections::bind_protection_locator<DeleteBranchProtection>(arguments);
    }
};

struct ListBranchProtectionApprovers {
    static constexpr SubcommandText subcommand{
        .name = "list-branch-protection-approvers",
        .about = "List trusted approvers for a branch protection.",
        .long_about =
            "List trusted approvers for a branch protection.\n"
            "\n"
            "Example:\n"
            "\n"
            "  list-branch-protection-approvers website abc-123",
    };

    std::string repo;
    std::string protection_uuid;

    static void bind(auto& arguments) {
        branch_protections::bind_protection_locator<ListBranchProtectionApprovers>(arguments);
    }
};

struct CreateBranchProtectionApprover {
    static constexpr SubcommandText subcommand{
        .name = "create-branch-protection-approver",
        .about = "Add a trusted approver to a branch protection.",
        .long_about =
            "Add a trusted approver to a branch protection.\n"
            "\n"
            "Example:\n"
            "\n"
            "  create-branch-protection-approver website abc-123 user-uuid-456",
    };

    // Create and delete approver share these three fields, which bind_approver_locator fills in
    // repo, protection, user order.
    std::string repo;
    std::string protection_uuid;
    std::string user_uuid;

    static void bind(auto& arguments) {
        branch_protections::bind_approver_locator<CreateBranchProtectionApprover>(arguments);
    }
};

struct DeleteBranchProtectionApprover {
    static constexpr SubcommandText subcommand{
        .name = "delete-branch-protection-approver",
        .about = "Remove a trusted approver from a branch protection.",
        .long_about =
            "Remove a trusted approver from a branch protection.\n"
            "\n"
            "Example:\n"
            "\n"
            "  delete-branch-protection-approver website abc-123 user-uuid-456",
    };

    std::string repo;
    std::string protection_uuid;
    std::string user_uuid;

    static void bind(auto& arguments) {
        branch_protections::bind_approver_locator<DeleteBranchProtectionApprover>(arguments);
    }
};

}  // namespace quarnel::cli
