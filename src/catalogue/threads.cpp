// Thread subcommands: list, create, update, delete, fetch, and fetch with replies.

#include "catalogue/catalogue.hpp"
#include "cli/groups.hpp"

namespace quarnel::catalogue {

// Same text as threads::kRepoHelp in threads.hpp, and changing one does not change the other. The
// three accepted forms are shown in help examples such as "teams/platform/website" and "website".
constexpr std::string_view kRepoHelp =
    "Repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`), "
    "or `<repo_slug>` for authenticated user";

// The repo is a required bare positional. Every thread command that uses it pushes it first.
static void add_repo(cli::ArgList& args) {
    args.push_back(
        {.id = "repo", .long_name = {}, .value_name = "REPO", .required = true, .help = kRepoHelp});
}

// The thread number is a required positional typed as vt::i32, so "42" in "update-thread website
// 42" is read as a 32-bit integer. It always follows the repo.
static void add_thread_number(cli::ArgList& args) {
    args.push_back({.id = "number",
                    .long_name = {},
                    .value_name = "NUMBER",
                    .type = &cli::vt::i32,
                    .required = true,
                    .help = "Thread number"});
}

// The thread fields shared by create-thread and update-thread; only create requires the title.
static void add_thread_fields(cli::ArgList& args, bool title_required) {
    // Required only when title_required is true, which is create (true) and not update (false).
    args.push_back({.id = "title",
                    .long_name = "title",
                    .value_name = "TITLE",
                    .required = title_required,
                    .help = "Thread title"});
    // Optional for both create and update. Its help marks '-' as the stdin form, as used in the
    // piped create-thread example.
    args.push_back({.id = "body",
                    .long_name = "body",
                    .value_name = "BODY",
                    .help = "Thread body. Pass '-' to read from stdin"});
    // kind, status, priority and size are each typed through value_type_of for their enum. None of
    // them is required.
    args.push_back({.id = "kind",
                    .long_name = "kind",
                    .value_name = "KIND",
                    .type = &cli::value_type_of<cli::ThreadKind>,
                    .help = "Thread kind"});
    args.push_back({.id = "status",
                    .long_name = "status",
                    .value_name = "STATUS",
                    .type = &cli::value_type_of<cli::ThreadStatus>,
                    .help = "Thread status"});
    args.push_back({.id = "priority",
                    .long_name = "priority",
                    .value_name = "PRIORITY",
                    .type = &cli::value_type_of<cli::ThreadPriority>,
                    .help = "Thread priority"});
    args.push_back({.id = "size",
                    .long_name = "size",
                    .value_name = "SIZE",
                    .type = &cli::value_type_of<cli::ThreadSize>,
                    .help = "Thread size"});
}

// Every list-threads argument comes from ListThreadsArgs::define_arguments; nothing is added here.
static void define_list_threads(cli::ArgList& args) {
    cli::ListThreadsArgs::define_arguments(args);
}

// Repo first, then the fields with a required title. For example: "create-thread website --title
// \"Add search\"".
static void define_create_thread(cli::ArgList& args) {
    add_repo(args);
    add_thread_fields(args, true);
}

// Repo, then number, then all-optional fields. So "update-thread ... 42 --status closed" supplies
// only a status.
static void define_update_thread(cli::ArgList& args) {
    add_repo(args);
    add_thread_number(args);
    add_thread_fields(args, false);
}

// delete-thread and get-thread take only the repo and number pair.
static void define_delete_thread(cli::ArgList& args) {
    add_repo(args);
    add_thread_number(args);
}

static void define_get_thread(cli::ArgList& args) {
    add_repo(args);
    add_thread_number(args);
}

// The thread locator plus a --sort typed as ThreadSort. Unlike the untyped sort of
// get-team-activity, this value goes through a value type.
static void define_get_thread_tree(cli::ArgList& args) {
    add_repo(args);
    add_thread_number(args);
    // Descending keys begin with '-', so the value may look like an option.
    args.push_back({.id = "sort",
                    .long_name = "sort",
                    .value_name = "SORT",
                    .type = &cli::value_type_of<cli::ThreadSort>,
                    .allow_hyphen_values = true,
                    .help = "Sort by one of: activity, -activity, created, -created"});
}

// Fields are given by position: name, summary, long help, define function.
const cli::SubcommandDef list_threads = {
    "list-threads",
    "List threads for a repo.",
    "List threads for a repo.\n"
    "\n"
    "Returns paginated threads. Supports sorting, filtering, and\n"
    "full-text search. Repeat filter flags to include multiple values.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  list-threads teams/platform/website\n"
    "  list-threads website --status open --status draft --sort -activity\n"
    "  list-threads website --kind task --priority now --size small\n"
    "  list-threads website --search \"auth token\" --status open",
    define_list_threads};

const cli::SubcommandDef create_thread = {
    "create-thread",
    "Create a thread for a repo.",
    "Create a thread for a repo.\n"
    "\n"
    "Creates a new thread on the specified repo. The body can be\n"
    "provided inline or piped from stdin with `--body -`.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  create-thread teams/platform/website --title \"Add search\" --kind task --priority now\n"
    "  echo \"Description\" | create-thread website --title \"Add search\" --body -",
    define_create_thread};

// The long help says only provided fields change. This matches define_update_thread, which passes
// false so no field is required.
const cli::SubcommandDef update_thread = {
    "update-thread",
    "Update thread content or status.",
    "Update thread content or status.\n"
    "\n"
    "Updates fields on an existing thread. Only provided fields are\n"
    "changed. The body can be piped from stdin with `--body -`.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  update-thread teams/platform/website 42 --status closed\n"
    "  update-thread website 42 --kind change --priority now --size large",
    define_update_thread};

const cli::SubcommandDef delete_thread = {
    "delete-thread",
    "Delete a thread.",
    "Delete a thread.\n"
    "\n"
    "Deletes a thread. The thread will no longer appear in listings\n"
    "or be accessible via get. Requires thread author or team\n"
    "member access.\n"
    "\n"
    "Example:\n"
    "\n"
    "  delete-thread teams/platform/website 42",
    define_delete_thread};

const cli::SubcommandDef get_thread = {
    "get-thread",
    "Get a thread by number.",
    "Get a thread by number.\n"
    "\n"
    "Returns a single thread without its replies.\n"
    "\n"
    "Example:\n"
    "\n"
    "  get-thread teams/platform/website 42",
    define_get_thread};

const cli::SubcommandDef get_thread_tree = {
    "get-thread-tree",
    "Get a thread and its replies.",
    "Get a thread and its replies.\n"
    "\n"
    "Returns the thread with all replies included in the response.\n"
    "\n"
    "Example:\n"
    "\n"
    "  get-thread-tree teams/platform/website 42",
    define_get_thread_tree};

}  // namespace quarnel::catalogue
