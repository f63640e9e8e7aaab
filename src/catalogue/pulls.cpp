/*
 * Builds cli::ArgList entries for the pull subcommands and exposes each as a SubcommandDef of
 * name, short help, long help and define function. Most commands name a pull with
 * add_repo_and_number, which pushes the target repo and pull number as positionals. Create takes
 * only the target repo positionally and gets the source side, refs and text through flags.
 * list-pulls takes its whole argument set from cli::ListPullsArgs. Help strings used by more than
 * one command are kept as constants so create and update describe shared flags alike.
 */
#include "catalogue/catalogue.hpp"
#include "cli/groups.hpp"

namespace quarnel::catalogue {

// The three locator forms appear in the examples: teams/platform/website, alice/website, and a
// bare website for the authenticated user.
constexpr std::string_view kRepoHelp =
    "Target repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`), or "
    "`<repo_slug>` for authenticated user";
// Help for the number positional, which is typed as i32 in add_repo_and_number.
constexpr std::string_view kNumberHelp = "Pull number in target repo";
// The ref help strings are shared by create-pull, where the refs are required, and update-pull,
// where they are optional.
constexpr std::string_view kSourceRefHelp = "Source ref";
constexpr std::string_view kTargetRefHelp = "Target ref";
constexpr std::string_view kTitleHelp = "Pull title";
// '-' reads the body from stdin, as in the create-pull example that pipes a description in with
// --body -.
constexpr std::string_view kBodyHelp = "Pull body. Pass '-' to read from stdin";
// Shared by create-pull and update-pull, both typed by cli::value_type_of<cli::PullVisibility>.
constexpr std::string_view kVisibilityHelp = "Pull visibility (public or private)";

static void add_repo(cli::ArgList& args) {
    // A required entry with an empty long_name, so the repo is taken by position.
    args.push_back({.id = "repo", .long_name = {}, .value_name = "REPO", .required = true, .help = kRepoHelp});
}

// Appends repo, then number, the order used by get-pull teams/platform/website 17.
static void add_repo_and_number(cli::ArgList& args) {
    add_repo(args);
    args.push_back({.id = "number",
                    .long_name = {},
                    .value_name = "NUMBER",
                    .type = &cli::vt::i32,
                    .required = true,
                    .help = kNumberHelp});
}

// Takes only the target repo positionally. The source repo, both refs and the title are required
// flags, and body, status and visibility may be omitted.
static void define_create_pull(cli::ArgList& args) {
    add_repo(args);
    // Unlike kRepoHelp, this help lists just the team and user forms, with no bare repo slug.
    args.push_back({.id = "source_repo",
                    .long_name = "source-repo",
                    .value_name = "SOURCE_REPO",
                    .required = true,
                    .help = "Source repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`)"});
    args.push_back({.id = "source_ref",
                    .long_name = "source-ref",
                    .value_name = "SOURCE_REF",
                    .required = true,
                    .help = kSourceRefHelp});
    args.push_back({.id = "target_ref",
                    .long_name = "target-ref",
                    .value_name = "TARGET_REF",
                    .required = true,
                    .help = kTargetRefHelp});
    args.push_back({.id = "title", .long_name = "title", .value_name = "TITLE", .required = true, .help = kTitleHelp});
    args.push_back({.id = "body", .long_name = "body", .value_name = "BODY", .help = kBodyHelp});
    // Status is optional at creation, and the help limits it to open or draft.
    args.push_back({.id = "status",
                    .long_name = "status",
                    .value_name = "STATUS",
                    .type = &cli::value_type_of<cli::PullStatus>,
                    .help = "Initial status (open or draft)"});
    args.push_back({.id = "visibility",
                    .long_name = "visibility",
                    .value_name = "VISIBILITY",
                    .type = &cli::value_type_of<cli::PullVisibility>,
                    .help = kVisibilityHelp});
}

// All list arguments, including filters such as --status, --target-ref and --created-by from the
// examples, come from cli::ListPullsArgs.
static void define_list_pulls(cli::ArgList& args) { cli::ListPullsArgs::define_arguments(args); }

static void define_get_pull(cli::ArgList& args) { add_repo_and_number(args); }

// Update takes the same content flags as create, with none marked required. It has no source repo
// or status: status changes go through update-pull-status instead.
static void define_update_pull(cli::ArgList& args) {
    add_repo_and_number(args);
    args.push_back({.id = "source_ref", .long_name = "source-ref", .value_name = "SOURCE_REF", .help = kSourceRefHelp});
    args.push_back({.id = "target_ref", .long_name = "target-ref", .value_name = "TARGET_REF", .help = kTargetRefHelp});
    args.push_back({.id = "title", .long_name = "title", .value_name = "TITLE", .help = kTitleHelp});
    args.push_back({.id = "body", .long_name = "body", .value_name = "BODY", .help = kBodyHelp});
    args.push_back({.id = "visibility",
                    .long_name = "visibility",
                    .value_name = "VISIBILITY",
                    .type = &cli::value_type_of<cli::PullVisibility>,
                    .help = kVisibilityHelp});
}

// Status is required here, while the merge commit oid is optional and described as meant for the
// merged status.
static void define_update_pull_status(cli::ArgList& args) {
    add_repo_and_number(args);
    args.push_back({.id = "status",
                    .long_name = "status",
                    .value_name = "STATUS",
                    .type = &cli::value_type_of<cli::PullStatus>,
                    .required = true,
                    .help = "New status"});
    args.push_back({.id = "merge_commit_oid",
                    .long_name = "merge-commit-oid",
                    .value_name = "MERGE_COMMIT_OID",
                    .help = "Merge commit oid (optional, for merged status)"});
}

// Merge takes only optional flags after the pull locator. When given, the two expected oids guard
// against merging refs that have moved since they were read.
static void define_merge_pull(cli::ArgList& args) {
    add_repo_and_number(args);
    args.push_back({.id = "expected_target_oid",
                    .long_name = "expected-target-oid",
                    .value_name = "EXPECTED_TARGET_OID",
                    .help = "Optional expected target commit oid for stale protection"});
    args.push_back({.id = "expected_source_oid",
                    .long_name = "expected-source-oid",
                    .value_name = "EXPECTED_SOURCE_OID",
                    .help = "Optional expected source commit oid for stale protection"});
    // '-' reads the merge commit message from stdin, as with the pull body.
    args.push_back({.id = "message",
                    .long_name = "message",
                    .value_name = "MESSAGE",
                    .help = "Optional merge commit message. Pass '-' to read from stdin"});
}

// The protection lookup needs just the pull locator.
static void define_get_pull_protection(cli::ArgList& args) { add_repo_and_number(args); }

const cli::SubcommandDef create_pull = {
    "create-pull",
    "Create a pull targeting a repo.",
    "Create a pull targeting a repo.\n"
    "\n"
    "Creates a pull request to merge a source ref into a target ref.\n"
    "The source repo is specified with --source-repo and can be a fork\n"
    "or the same repo. The body can be piped from stdin with `--body -`.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  create-pull teams/platform/website --source-repo alice/website --source-ref feature --target-ref main --title \"Add feature\"\n"
    "  echo \"Pull description\" | create-pull website --source-repo alice/website --source-ref fix --target-ref main --title \"Bug fix\" --body -",
    define_create_pull};

const cli::SubcommandDef list_pulls = {
    "list-pulls",
    "List pulls targeting a repo.",
    "List pulls targeting a repo.\n"
    "\n"
    "Returns paginated pulls. All filters are AND'd together.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  list-pulls teams/platform/website\n"
    "  list-pulls website --status open\n"
    "  list-pulls website --target-ref main --created-by alice",
    define_list_pulls};

const cli::SubcommandDef get_pull = {
    "get-pull",
    "Get a pull by target repo and number.",
    "Get a pull by target repo and number.\n"
    "\n"
    "Returns a single pull with its current status and merge metadata.\n"
    "\n"
    "Example:\n"
    "\n"
    "  get-pull teams/platform/website 17",
    define_get_pull};

const cli::SubcommandDef update_pull = {
    "update-pull",
    "Update pull content (title/body/refs).",
    "Update pull content (title/body/refs).\n"
    "\n"
    "Updates fields on an existing pull. Only provided fields are\n"
    "changed. The body can be piped from stdin with `--body -`.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  update-pull teams/platform/website 17 --title \"Updated title\"\n"
    "  update-pull website 17 --source-ref new-branch",
    define_update_pull};

// The long help points to merge-pull for an actual merge, so setting merged here only changes the
// status.
const cli::SubcommandDef update_pull_status = {
    "update-pull-status",
    "Update pull status.",
    "Update pull status.\n"
    "\n"
    "Changes the status of a pull (open, draft, closed, or merged).\n"
    "Use the merge-pull command instead to actually merge a pull.\n"
    "\n"
    "Example:\n"
    "\n"
    "  update-pull-status teams/platform/website 17 --status closed",
    define_update_pull_status};

// Its help describes a fast-forward when possible, and a merge commit when the branches have
// diverged and the repo allows non-fast-forward merges.
const cli::SubcommandDef merge_pull = {
    "merge-pull",
    "Merge an open pull into the target ref.",
    "Merge an open pull into the target ref.\n"
    "\n"
    "Fast-forwards the target ref when possible. If the repo allows\n"
    "non-fast-forward merges and the branches have diverged, a merge\n"
    "commit is created. Pass --message to set the merge commit message,\n"
    "or --message - to read it from stdin.\n"
    "\n"
    "Use --expected-target-oid and --expected-source-oid for optimistic\n"
    "concurrency protection against stale merges.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  merge-pull teams/platform/website 17\n"
    "  merge-pull website 17 --message \"Merge feature into main\"\n"
    "  merge-pull website 17 --expected-target-oid abc123",
    define_merge_pull};

const cli::SubcommandDef get_pull_protection = {
    "get-pull-protection",
    "Fetch the protection status of a pull.",
    "Fetch the protection status of a pull.\n"
    "\n"
    "Shows all matching branch protection rules, per-check status,\n"
    "and whether the pull is currently blocked from merging.\n"
    "\n"
    "Example:\n"
    "\n"
    "  get-pull-protection teams/platform/website 17",
    define_get_pull_protection};

}  // namespace quarnel::catalogue
