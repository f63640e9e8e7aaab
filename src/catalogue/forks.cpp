// Fork subcommands: create (optionally waiting for completion), list and fetch.

#include "catalogue/catalogue.hpp"
#include "cli/groups.hpp"

namespace quarnel::catalogue {

// Help for the repo argument when it names the repo being forked or listed. kRepoHelp below is the
// same text without "Upstream" and is used by get-fork.
constexpr std::string_view kUpstreamRepoHelp =
    "Upstream repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`), "
    "or `<repo_slug>` for authenticated user";
constexpr std::string_view kRepoHelp =
    "Repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`), or `<repo_slug>` for "
    "authenticated user";

// Adds the repo as a required positional argument, because long_name is empty. Only the help text
// varies between the three commands.
static void add_repo(cli::ArgList& args, std::string_view help) {
    args.push_back({.id = "repo", .long_name = {}, .value_name = "REPO", .required = true, .help = help});
}

static void define_create_fork(cli::ArgList& args) {
    add_repo(args, kUpstreamRepoHelp);
    // None of the fork options is marked required, so create-fork runs with the repo alone.
    args.push_back({.id = "owner_team_slug",
                    .long_name = "owner-team-slug",
                    .value_name = "OWNER_TEAM_SLUG",
                    .help = "Fork owner team slug (optional)"});
    args.push_back(
        {.id = "name", .long_name = "name", .value_name = "NAME", .help = "Fork repo name (optional)"});
    args.push_back(
        {.id = "slug", .long_name = "slug", .value_name = "SLUG", .help = "Fork repo slug (optional)"});
    // Parsed through the value type for RepoVisibility rather than kept as plain text.
    args.push_back({.id = "visibility",
                    .long_name = "visibility",
                    .value_name = "VISIBILITY",
                    .type = &cli::value_type_of<cli::RepoVisibility>,
                    .help = "Fork repo visibility (optional)"});
    // `--wait` alone waits without a time limit; the duration text is checked when the command runs.
    args.push_back({.id = "wait",
                    .long_name = "wait",
                    .value_name = "WAIT",
                    .default_missing = "forever",
                    .help = "Wait for the fork to finish. Pass a timeout like `60s`, "
                            "or omit the value to wait forever"});
}

static void define_list_forks(cli::ArgList& args) {
    // PagingArgs is the --page/--per-page style also used by list-rate-limits. It is added before
    // the repo.
    cli::PagingArgs::define_arguments(args);
    add_repo(args, kUpstreamRepoHelp);
}

static void define_get_fork(cli::ArgList& args) {
    add_repo(args, kRepoHelp);
    // Optional. Whether it is present decides which record is fetched, as in `get-fork
    // teams/platform/website --owner alice` versus the same command without it.
    args.push_back({.id = "owner",
                    .long_name = "owner",
                    .value_name = "OWNER",
                    .help = "Fork owner locator (`teams/<team_slug>` or `<username>`). "
                            "When omitted, gets this repo's upstream fork record"});
}

// The help examples use --wait both bare and with a duration such as 120s; the bare form relies on
// default_missing.
const cli::SubcommandDef create_fork = {
    "create-fork",
    "Create a fork of a repo.",
    "Create a fork of a repo.\n"
    "\n"
    "Forks the upstream repo. The fork is created asynchronously. Use\n"
    "`--wait` to block until the fork completes, or `--wait 60s` to\n"
    "set a timeout.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  create-fork teams/platform/website\n"
    "  create-fork teams/platform/website --slug my-fork --wait\n"
    "  create-fork teams/platform/website --owner-team-slug my-team --wait 120s",
    define_create_fork};

const cli::SubcommandDef list_forks = {
    "list-forks",
    "List forks of a repo.",
    "List forks of a repo.\n"
    "\n"
    "Returns paginated forks of the upstream repo.\n"
    "\n"
    "Example:\n"
    "\n"
    "  list-forks teams/platform/website",
    define_list_forks};

// The repo argument plays two roles. Without --owner it is the fork whose upstream record is
// returned; with --owner it is the upstream whose fork is returned.
const cli::SubcommandDef get_fork = {
    "get-fork",
    "Get a repo's upstream fork record, or a specific owner's fork of an upstream repo.",
    "Get a repo's upstream fork record, or a specific owner's fork of an upstream repo.\n"
    "\n"
    "Without --owner, returns this repo's upstream fork record (i.e.\n"
    "what repo it was forked from). With --owner, returns the specified\n"
    "owner's fork of this upstream repo.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  get-fork teams/platform/website\n"
    "  get-fork teams/platform/website --owner alice\n"
    "  get-fork teams/platform/website --owner teams/my-team",
    define_get_fork};

}  // namespace quarnel::catalogue
