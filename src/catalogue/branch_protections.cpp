/*
 * Builds the argument lists of the eight branch protection subcommands. Each is a SubcommandDef
 * that pairs a name and help with a function appending to a cli::ArgList. The locators nest: first
 * the repo, then the repo and protection uuid, then those and a user uuid, so commands acting on
 * the same thing take the same leading positionals. Most of the create command's booleans are
 * switches that take no value, while update takes its whole list from
 * cli::UpdateBranchProtectionArgs.
 */
#include "catalogue/catalogue.hpp"
#include "cli/groups.hpp"
#include "cli/values.hpp"

namespace quarnel::catalogue {

constexpr std::string_view kRepoHelp = "Repo locator";
constexpr std::string_view kProtectionUuidHelp = "Branch protection uuid";

static void add_repo(cli::ArgList& args) {
    // Every command here starts with this required positional; the examples accept both "website"
    // and a path like "teams/platform/website".
    args.push_back({.id = "repo", .long_name = {}, .value_name = "REPO", .required = true, .help = kRepoHelp});
}

// Order matters: repo is appended before protection_uuid, the order in which the examples give
// them, e.g. "website abc-123".
static void add_protection_locator(cli::ArgList& args) {
    add_repo(args);
    args.push_back({.id = "protection_uuid",
                    .long_name = {},
                    .value_name = "PROTECTION_UUID",
                    .required = true,
                    .help = kProtectionUuidHelp});
}

// Extends the protection locator with a third positional, so approver commands read "website
// abc-123 user-uuid-456".
static void add_approver_locator(cli::ArgList& args) {
    add_protection_locator(args);
    args.push_back(
        {.id = "user_uuid", .long_name = {}, .value_name = "USER_UUID", .required = true, .help = "User uuid"});
}

// A boolean that is false unless given, and takes no value.
static void add_flag(cli::ArgList& args, std::string_view id, std::string_view long_name, std::string_view help) {
    // SetTrue with no value_name: typing --require-pull stores true, and leaving it out keeps the
    // false default text.
    args.push_back({.id = id,
                    .long_name = long_name,
                    .value_name = {},
                    .type = &cli::vt::boolean,
                    .action = cli::Action::SetTrue,
                    .default_value = cli::default_text_false(),
                    .help = help});
}

static void define_list_branch_protections(cli::ArgList& args) {
    add_repo(args);
    // Named and optional, so "list-branch-protections website" lists them all, while "--branch
    // main" narrows the list to protections that match main.
    args.push_back({.id = "branch", .long_name = "branch", .value_name = "BRANCH", .help = "Filter by branch name"});
}

// Get, delete and list-approvers share this two-positional locator, so all three parse "website
// abc-123" the same way.
static void define_get_branch_protection(cli::ArgList& args) { add_protection_locator(args); }

static void define_create_branch_protection(cli::ArgList& args) {
    add_repo(args);
    args.push_back({.id = "pattern",
                    .long_name = "pattern",
                    .value_name = "PATTERN",
                    .required = true,
                    .help = "Branch pattern (glob)"});
    // Create sets only the switches that are typed: in the first example, --pattern "main"
    // --require-num-approvals 2 leaves all five add_flag switches false.
    add_flag(args, "require_pull", "require-pull", "Whether a pull request is required to merge");
    add_flag(args, "require_pull_single_commit", "require-pull-single-commit",
             "Whether the pull request must contain exactly one commit");
    // Unlike its siblings this one defaults to true, so it takes an explicit value.
    args.push_back({.id = "require_fastforward",
                    .long_name = "require-fastforward",
                    .value_name = "REQUIRE_FASTFORWARD",
                    .type = &cli::vt::boolean,
                    .default_value = cli::default_text_require_fastforward(),
                    .help = "Whether merges must be fast-forward"});
    add_flag(args, "require_owner_merge", "require-owner-merge",
             "Whether only the repo owner may merge matching pulls");
    add_flag(args, "allow_owner_bypass", "allow-owner-bypass",
             "Whether the repo owner can bypass all pull merge checks for this rule");
    add_flag(args, "allow_multi_commit_fastforward_pull", "allow-multi-commit-fastforward-pull",
             "Whether pulls may exceed one commit when the merge is a pure fast-forward");
    // A signed 16-bit value with its own default text; the first example sets it to 2.
    args.push_back({.id = "require_num_approvals",
                    .long_name = "require-num-approvals",
                    .value_name = "REQUIRE_NUM_APPROVALS",
                    .type = &cli::vt::i16,
                    .default_value = cli::default_text_require_num_approvals(),
                    .help = "Number of required approvals from trusted approvers"});
}

static void define_update_branch_protection(cli::ArgList& args) {
    // Update's arguments come wholly from cli::UpdateBranchProtectionArgs, so changes to its
    // options belong there rather than in this definer.
    cli::UpdateBranchProtectionArgs::define_arguments(args);
}

static void define_delete_branch_protection(cli::ArgList& args) { add_protection_locator(args); }

static void define_list_branch_protection_approvers(cli::ArgList& args) { add_protection_locator(args); }

// Adding and removing an approver take identical arguments; only the command text differs.
static void define_create_branch_protection_approver(cli::ArgList& args) { add_approver_locator(args); }

static void define_delete_branch_protection_approver(cli::ArgList& args) { add_approver_locator(args); }

// Each definition is the command name, a one-line summary, the long help and the definer that
// fills its argument list; the examples follow that definer's positional order.
const cli::SubcommandDef list_branch_protections = {
    "list-branch-protections",
    "List branch protections for a repo.",
    "List branch protections for a repo.\n"
    "\n"
    "Returns paginated branch protections. Use --branch to filter\n"
    "to protections matching a specific branch name.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  list-branch-protections teams/platform/website\n"
    "  list-branch-protections website --branch main",
    define_list_branch_protections};

const cli::SubcommandDef get_branch_protection = {
    "get-branch-protection",
    "Fetch one branch protection by uuid.",
    "Fetch one branch protection by uuid.\n"
    "\n"
    "Example:\n"
    "\n"
    "  get-branch-protection website abc-123",
    define_get_branch_protection};

const cli::SubcommandDef create_branch_protection = {
    "create-branch-protection",
    "Create a branch protection.",
    "Create a branch protection.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  create-branch-protection website --pattern \"main\" --require-num-approvals 2\n"
    "  create-branch-protection teams/platform/website --pattern \"release/*\" --require-pull",
    define_create_branch_protection};

// With only provided fields changed, the example changes just the approval count of protection
// abc-123, to 3.
const cli::SubcommandDef update_branch_protection = {
    "update-branch-protection",
    "Update a branch protection.",
    "Update a branch protection.\n"
    "\n"
    "Updates fields on an existing branch protection. Only provided\n"
    "fields are changed.\n"
    "\n"
    "Example:\n"
    "\n"
    "  update-branch-protection website abc-123 --require-num-approvals 3",
    define_update_branch_protection};

const cli::SubcommandDef delete_branch_protection = {
    "delete-branch-protection",
    "Delete a branch protection.",
    "Delete a branch protection.\n"
    "\n"
    "Example:\n"
    "\n"
    "  delete-branch-protection website abc-123",
    define_delete_branch_protection};

const cli::SubcommandDef list_branch_protection_approvers = {
    "list-branch-protection-approvers",
    "List trusted approvers for a branch protection.",
    "List trusted approvers for a branch protection.\n"
    "\n"
    "Example:\n"
    "\n"
    "  list-branch-protection-approvers website abc-123",
    define_list_branch_protection_approvers};

const cli::SubcommandDef create_branch_protection_approver = {
    "create-branch-protection-approver",
    "Add a trusted approver to a branch protection.",
    "Add a trusted approver to a branch protection.\n"
    "\n"
    "Example:\n"
    "\n"
    "  create-branch-protection-approver website abc-123 user-uuid-456",
    define_create_branch_protection_approver};

const cli::SubcommandDef delete_branch_protection_approver = {
    "delete-branch-protection-approver",
    "Remove a trusted approver from a branch protection.",
    "Remove a trusted approver from a branch protection.\n"
    "\n"
    "Example:\n"
    "\n"
    "  delete-branch-protection-approver website abc-123 user-uuid-456",
    define_delete_branch_protection_approver};

}  // namespace quarnel::catalogue
