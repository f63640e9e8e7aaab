// Reply subcommands (create, list, fetch, update, delete), thread participants,
// and reply versions (list, fetch, delete).

#include "catalogue/catalogue.hpp"
#include "cli/groups.hpp"

namespace quarnel::catalogue {

// Full repo help, passed to add_repo by the create, list, participants, get, update and delete
// reply definitions.
constexpr std::string_view kRepoHelp =
    "Repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`), "
    "or `<repo_slug>` for authenticated user";
// The reply-version subcommands use the short wording.
constexpr std::string_view kShortRepoHelp = "Repo locator";
constexpr std::string_view kBodyHelp = "Reply body. Pass '-' to read from stdin";

// Entries with an empty long_name, as here and in add_required_i32, are the positional values of
// these commands; entries with a long_name are the flags shown in the examples.
static void add_repo(cli::ArgList& args, std::string_view help) {
    args.push_back({.id = "repo", .long_name = {}, .value_name = "REPO", .required = true, .help = help});
}

// Builds a required positional typed as cli::vt::i32; thread number, reply number and version all
// go through it, so in `get-reply-version website 42 5 2` the values 42, 5 and 2 fill them in the
// order the define_ functions add them.
static void add_required_i32(cli::ArgList& args, std::string_view id, std::string_view value_name,
                             std::string_view help) {
    args.push_back({.id = id,
                    .long_name = {},
                    .value_name = value_name,
                    .type = &cli::vt::i32,
                    .required = true,
                    .help = help});
}

static void add_thread_number(cli::ArgList& args) {
    add_required_i32(args, "number", "NUMBER", "Thread number");
}

static void add_reply_number(cli::ArgList& args) {
    add_required_i32(args, "reply_number", "REPLY_NUMBER", "Reply number");
}

static void add_version(cli::ArgList& args) {
    add_required_i32(args, "version", "VERSION", "Version number");
}

static void add_body(cli::ArgList& args) {
    args.push_back({.id = "body", .long_name = "body", .value_name = "BODY", .help = kBodyHelp});
}

// create-reply passes true and update-reply false, so only an update may leave the kind out.
static void add_kind(cli::ArgList& args, bool required) {
    args.push_back({.id = "kind",
                    .long_name = "kind",
                    .value_name = "KIND",
                    .type = &cli::value_type_of<cli::ReplyKind>,
                    .required = required,
                    .help = "Reply kind"});
}

// Typed as cli::ReplyStatus; create and update both add it without setting .required.
static void add_status(cli::ArgList& args) {
    args.push_back({.id = "status",
                    .long_name = "status",
                    .value_name = "STATUS",
                    .type = &cli::value_type_of<cli::ReplyStatus>,
                    .help = "Reply status"});
}

// cli::Action::Append lets the flag repeat, e.g. `--link commit:e9ce311 --link pull:17` for two
// links; the help is a parameter because create words it as adding and update as replacing.
static void add_links(cli::ArgList& args, std::string_view help) {
    args.push_back({.id = "link",
                    .long_name = "link",
                    .value_name = "LINK",
                    .action = cli::Action::Append,
                    .help = help});
}

// Adds repo and thread number as positionals, then the flags; parent_reply_number is reached
// through the shorter flag name `--parent`, as in the help example `--parent 5`.
static void define_create_reply(cli::ArgList& args) {
    add_repo(args, kRepoHelp);
    add_thread_number(args);
    args.push_back({.id = "parent_reply_number",
                    .long_name = "parent",
                    .value_name = "PARENT_REPLY_NUMBER",
                    .type = &cli::vt::i32,
                    .help = "Optional parent reply number. Omit for a top-level reply"});
    // Kind is required on create.
    add_kind(args, true);
    add_body(args);
    add_status(args);
    add_links(args, "Add one link in `kind:target` form. Repeat to set links on create");
}

// No paging arguments are added here, unlike define_list_thread_participants; the long help
// describes one flat list of every reply.
static void define_list_replies(cli::ArgList& args) {
    add_repo(args, kRepoHelp);
    add_thread_number(args);
    // Descending keys begin with '-', so the value may look like an option.
    args.push_back({.id = "sort",
                    .long_name = "sort",
                    .value_name = "SORT",
                    .type = &cli::value_type_of<cli::ThreadSort>,
                    .allow_hyphen_values = true,
                    .help = "Sort by one of: activity, -activity, created, -created"});
}

// Paging arguments come before repo and thread number, the same order ListThreadParticipants::bind
// uses.
static void define_list_thread_participants(cli::ArgList& args) {
    cli::PagingArgs::define_arguments(args);
    add_repo(args, kRepoHelp);
    add_thread_number(args);
}

// Get and delete take the same three positionals: repo, thread number, reply number.
static void define_get_reply(cli::ArgList& args) {
    add_repo(args, kRepoHelp);
    add_thread_number(args);
    add_reply_number(args);
}

// Same positionals as get, then optional body, kind, status and replacement links.
static void define_update_reply(cli::ArgList& args) {
    add_repo(args, kRepoHelp);
    add_thread_number(args);
    add_reply_number(args);
    add_body(args);
    add_kind(args, false);
    add_status(args);
    add_links(args, "Replace reply links with the provided list");
}

static void define_delete_reply(cli::ArgList& args) {
    add_repo(args, kRepoHelp);
    add_thread_number(args);
    add_reply_number(args);
}

// Names the reply only, with no version positional, because the command lists every version.
static void define_list_reply_versions(cli::ArgList& args) {
    add_repo(args, kShortRepoHelp);
    add_thread_number(args);
    add_reply_number(args);
}

// Adds version as a fourth positional after the reply number, e.g. 2 in `get-reply-version
// teams/platform/website 42 5 2`.
static void define_get_reply_version(cli::ArgList& args) {
    add_repo(args, kShortRepoHelp);
    add_thread_number(args);
    add_reply_number(args);
    add_version(args);
}

// Same argument list as define_get_reply_version.
static void define_delete_reply_version(cli::ArgList& args) {
    add_repo(args, kShortRepoHelp);
    add_thread_number(args);
    add_reply_number(args);
    add_version(args);
}

// Each SubcommandDef gives, in order, the command name, one-line help, long help and the function
// that fills its ArgList.
const cli::SubcommandDef create_reply = {
    "create-reply",
    "Create a reply on a thread.",
    "Create a reply on a thread.\n"
    "\n"
    "Adds a reply to the specified thread. Pass `--parent` to create a\n"
    "nested reply. Links\n"
    "are added with repeated `--link kind:target` flags where kind is\n"
    "one of commit, pull, branch, or path.\n"
    "\n"
    "Threads and pulls are numbered independently, so a thread number\n"
    "never refers to a pull. To say something on a pull, use\n"
    "create-pull-review.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  create-reply teams/platform/website 42 --kind comment --body \"Looks good\"\n"
    "  create-reply website 42 --parent 5 --kind review --body - --link commit:abc123\n"
    "  create-reply website 42 --kind proposal --body \"New approach\" --link path:src/main",
    define_create_reply};

const cli::SubcommandDef list_replies = {
    "list-replies",
    "List replies for a thread.",
    "List replies for a thread.\n"
    "\n"
    "Returns all replies for the specified thread as a flat list.\n"
    "\n"
    "Example:\n"
    "\n"
    "  list-replies teams/platform/website 42",
    define_list_replies};

// No long help text is given for this command, only the one-line summary.
const cli::SubcommandDef list_thread_participants = {
    "list-thread-participants",
    "List participants for a thread",
    "",
    define_list_thread_participants};

const cli::SubcommandDef get_reply = {
    "get-reply",
    "Get one reply by number.",
    "Get one reply by number.\n"
    "\n"
    "Returns a single reply from a thread.\n"
    "\n"
    "Example:\n"
    "\n"
    "  get-reply teams/platform/website 42 5",
    define_get_reply};

const cli::SubcommandDef update_reply = {
    "update-reply",
    "Update a reply.",
    "Update a reply.\n"
    "\n"
    "Updates fields on an existing reply. Only provided fields are\n"
    "changed. Pass `--link` flags to replace the reply's link list.\n"
    "The body can be piped from stdin with `--body -`.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  update-reply website 42 5 --status accepted\n"
    "  update-reply website 42 5 --link commit:e9ce311 --link pull:17",
    define_update_reply};

const cli::SubcommandDef delete_reply = {
    "delete-reply",
    "Delete a reply.",
    "Delete a reply.\n"
    "\n"
    "Deletes a reply. If descendant replies still depend on that\n"
    "position in the conversation, the thread keeps a deleted\n"
    "placeholder there.\n"
    "\n"
    "Example:\n"
    "\n"
    "  delete-reply teams/platform/website 42 5",
    define_delete_reply};

const cli::SubcommandDef list_reply_versions = {
    "list-reply-versions",
    "List all versions of a reply.",
    "List all versions of a reply.\n"
    "\n"
    "Returns non-deleted versions ordered by version descending.\n"
    "\n"
    "Example:\n"
    "\n"
    "  list-reply-versions teams/platform/website 42 5",
    define_list_reply_versions};

const cli::SubcommandDef get_reply_version = {
    "get-reply-version",
    "Fetch a specific version of a reply.",
    "Fetch a specific version of a reply.\n"
    "\n"
    "Returns a single non-deleted version.\n"
    "\n"
    "Example:\n"
    "\n"
    "  get-reply-version teams/platform/website 42 5 2",
    define_get_reply_version};

const cli::SubcommandDef delete_reply_version = {
    "delete-reply-version",
    "Delete a specific version of a reply.",
    "Delete a specific version of a reply.\n"
    "\n"
    "Deletes a single version. If this is the last remaining\n"
    "version, the reply itself is considered deleted.\n"
    "\n"
    "Example:\n"
    "\n"
    "  delete-reply-version teams/platform/website 42 5 2",
    define_delete_reply_version};

}  // namespace quarnel::catalogue
