// Repos: listing an owner's repos, and fetching, creating and updating one.

#include "catalogue/catalogue.hpp"
#include "cli/groups.hpp"

namespace quarnel::catalogue {

// Shared by list-repos and create-repo through add_owner, so both describe the owner locator in
// the same words.
constexpr std::string_view kOwnerHelp =
    "Owner locator (`teams/<team_slug>` or `<username>`). Defaults to authenticated user";
// Help for the REPO positional of get-repo and update-repo; besides the two full locator forms it
// advertises a bare slug for the authenticated user.
constexpr std::string_view kRepoHelp =
    "Repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`) or `<repo_slug>` for "
    "authenticated user";
constexpr std::string_view kNameHelp = "Repo name";
constexpr std::string_view kDescriptionHelp = "Repo description";
constexpr std::string_view kAboutHelp = "Repo about markdown";
constexpr std::string_view kSlugHelp = "Repo slug";
constexpr std::string_view kVisibilityHelp = "Repo visibility";
constexpr std::string_view kDefaultBranchHelp = "Default branch name";

// The owner option sets no `required` flag, so both subcommands that use it can run without it,
// which the help text maps to the authenticated user.
static void add_owner(cli::ArgList& args) {
    args.push_back({.id = "owner", .long_name = "owner", .value_name = "OWNER", .help = kOwnerHelp});
}

// With an empty long name this is the REPO positional rather than a `--` flag, and it is always
// required.
static void add_repo(cli::ArgList& args) {
    args.push_back({.id = "repo", .long_name = {}, .value_name = "REPO", .required = true, .help = kRepoHelp});
}

// The repo fields shared by create-repo and update-repo; `name`, `slug`,
// `visibility` and `default_branch` are required only when creating.
static void add_repo_fields(cli::ArgList& args, bool creating) {
    // `required = creating` makes name, slug, visibility and default_branch mandatory for
    // create-repo and optional for update-repo; description and about are never required.
    args.push_back({.id = "name", .long_name = "name", .value_name = "NAME", .required = creating, .help = kNameHelp});
    args.push_back(
        {.id = "description", .long_name = "description", .value_name = "DESCRIPTION", .help = kDescriptionHelp});
    args.push_back({.id = "about", .long_name = "about", .value_name = "ABOUT", .help = kAboutHelp});
    args.push_back({.id = "slug", .long_name = "slug", .value_name = "SLUG", .required = creating, .help = kSlugHelp});
    // The only repo field given an explicit value type, so the visibility value is parsed as a
    // RepoVisibility rather than taken as free text.
    args.push_back({.id = "visibility",
                    .long_name = "visibility",
                    .value_name = "VISIBILITY",
                    .type = &cli::value_type_of<cli::RepoVisibility>,
                    .required = creating,
                    .help = kVisibilityHelp});
    // The id keeps the underscore of the record member while the flag is spelled
    // `--default-branch`.
    args.push_back({.id = "default_branch",
                    .long_name = "default-branch",
                    .value_name = "DEFAULT_BRANCH",
                    .required = creating,
                    .help = kDefaultBranchHelp});
}

// Paging arguments are added before the owner option.
static void define_list_repos(cli::ArgList& args) {
    cli::PagingArgs::define_arguments(args);
    add_owner(args);
}

static void define_get_repo(cli::ArgList& args) {
    add_repo(args);
}

// Creating takes an optional owner plus the repo fields with their required flags set.
static void define_create_repo(cli::ArgList& args) {
    add_owner(args);
    add_repo_fields(args, true);
}

// Updating names the repo positionally, so every field flag, including the ones required for
// creation, is optional here.
static void define_update_repo(cli::ArgList& args) {
    add_repo(args);
    add_repo_fields(args, false);
    // Only update-repo takes a disk limit; it has no value type, so a human-readable size such as
    // "1 GB" reaches the handler as text.
    args.push_back({.id = "max_disk_bytes",
                    .long_name = "max-disk-bytes",
                    .value_name = "MAX_DISK_BYTES",
                    .help = "Maximum repo size in human-readable bytes"});
}

// Each SubcommandDef holds, in order, the subcommand name, its one-line about, its long help and
// the function that defines its arguments.
const cli::SubcommandDef list_repos = {
    "list-repos",
    "List repos for an owner locator or self.",
    "List repos for an owner locator or self.\n\n"
    "Returns paginated repos for the given owner. The owner can be a\n"
    "team (`teams/<team_slug>`) or a user (`<username>`). When omitted,\n"
    "lists repos for the authenticated user.\n\n"
    "Examples:\n\n"
    "  list-repos\n"
    "  list-repos --owner teams/platform\n"
    "  list-repos --owner alice",
    define_list_repos,
};

// get-repo takes only the REPO positional, in any of the three forms shown in its examples.
const cli::SubcommandDef get_repo = {
    "get-repo",
    "Fetch a repo by locator or self shorthand.",
    "Fetch a repo by locator or self shorthand.\n\n"
    "Returns a single repo. Use the full locator form or a bare slug\n"
    "to resolve against the authenticated user.\n\n"
    "Examples:\n\n"
    "  get-repo teams/platform/website\n"
    "  get-repo alice/my-project\n"
    "  get-repo website",
    define_get_repo,
};

const cli::SubcommandDef create_repo = {
    "create-repo",
    "Create a repo for an owner locator or self.",
    "Create a repo for an owner locator or self.\n\n"
    "Creates a new repository under the given owner. The owner can be\n"
    "a team (`teams/<team_slug>`) or a user (`<username>`). When\n"
    "omitted, the repo is created under the authenticated user.\n\n"
    "Examples:\n\n"
    "  create-repo --name \"Website\" --slug website --visibility public --default-branch main\n"
    "  create-repo --owner teams/platform --name \"API\" --slug api --visibility private --default-branch main",
    define_create_repo,
};

// The examples mix a full locator with bare slugs, both accepted by the same REPO positional.
const cli::SubcommandDef update_repo = {
    "update-repo",
    "Update a repo by locator or self shorthand.",
    "Update a repo by locator or self shorthand.\n\n"
    "Updates fields on an existing repo. Only provided fields are\n"
    "changed. Requires team membership or ownership.\n\n"
    "Examples:\n\n"
    "  update-repo teams/platform/website --name \"New Name\"\n"
    "  update-repo website --visibility private\n"
    "  update-repo website --max-disk-bytes \"1 GB\"",
    define_update_repo,
};

}  // namespace quarnel::catalogue
