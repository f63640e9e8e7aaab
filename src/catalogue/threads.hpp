/*
 * Thread subcommands are modelled as records whose fields are bound through member pointers. Each
 * command struct keeps its help in a constexpr SubcommandText and keeps its parsed fields either
 * directly or inside an ...Args record that it registers with `arguments.group`. The templates in
 * `threads` bind fields by name (repo, number, title, body, kind, status, priority, size, sort),
 * so a record must declare the members it binds. bind_thread_locator binds repo before number,
 * which fixes the positional order. Single values that may be omitted are std::optional. The list
 * filters are std::vector, and their help says repeating a flag keeps several values.
 */
#pragma once
// Thread subcommands: list, create, update, delete, fetch, and fetch with replies.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments/groups.hpp"
#include "cli/arguments/values.hpp"
#include "cli/engine/bind.hpp"

namespace quarnel::cli {

namespace threads {

// `inline constexpr` lets every translation unit that includes this header share one definition.
// The text matches the catalogue's own kRepoHelp.
inline constexpr std::string_view kRepoHelp =
    "Repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`), "
    "or `<repo_slug>` for authenticated user";

template <class Record>
void bind_repo(auto& arguments) {
    // Registers Record::repo as the "repo" positional, with the shared locator help.
    arguments.positional(&Record::repo, {.id = "repo", .help = kRepoHelp});
}

template <class Record>
void bind_thread_number(auto& arguments) {
    // Every record that uses this declares `number` as std::int32_t with a default of 0.
    arguments.positional(&Record::number, {.id = "number", .help = "Thread number"});
}

// The repo and number that name one thread.
template <class Record>
void bind_thread_locator(auto& arguments) {
    // Used by UpdateThreadArgs, DeleteThread, GetThread and GetThreadTree. All of them read the
    // two values in the same order, as in "get-thread teams/platform/website 42".
    bind_repo<Record>(arguments);
    bind_thread_number<Record>(arguments);
}

// The thread fields of create-thread and update-thread; only create requires the title.
template <class Record>
void bind_thread_fields(auto& arguments) {
    // CreateThreadArgs holds title as std::string and UpdateThreadArgs holds
    // std::optional<std::string>. Both receive this same spec.
    arguments.option(&Record::title, {.id = "title", .help = "Thread title"});
    arguments.option(&Record::body, {.id = "body", .help = "Thread body. Pass '-' to read from stdin"});
    arguments.option(&Record::kind, {.id = "kind", .help = "Thread kind"});
    arguments.option(&Record::status, {.id = "status", .help = "Thread status"});
    arguments.option(&Record::priority, {.id = "priority", .help = "Thread priority"});
    arguments.option(&Record::size, {.id = "size", .help = "Thread size"});
}

// Descending keys begin with '-', so the value may look like an option.
template <class Record>
void bind_thread_sort(auto& arguments) {
    // Used by ListThreadsArgs and GetThreadTree, which both hold sort as
    // std::optional<ThreadSort>. The value is therefore typed and stays unset when --sort is not
    // given.
    arguments.option(
        &Record::sort,
        {.id = "sort", .allow_hyphen_values = true, .help = "Sort by one of: activity, -activity, created, -created"});
}

}  // namespace threads

struct ListThreadsArgs {
    // The paging record is registered first through `group` in bind.
    PagingArgs paging;
    std::string repo;
    std::optional<ThreadSort> sort;
    // These vectors hold every value of a repeated filter flag. For example, "--status open
    // --status draft" in the help keeps both statuses.
    std::vector<ThreadStatus> status;
    std::vector<ThreadPriority> priority;
    std::vector<ThreadKind> kind;
    std::vector<ThreadSize> size;
    // Stays unset when --search is absent. Its help says it searches titles, bodies and reply
    // bodies.
    std::optional<std::string> search;

    // Registration order is paging, repo, sort, the four filters, then search.
    static void bind(auto& arguments) {
        using R = ListThreadsArgs;
        arguments.group(&R::paging);
        threads::bind_repo<R>(arguments);
        threads::bind_thread_sort<R>(arguments);
        arguments.option(&R::status,
                         {.id = "status", .help = "Filter by thread status. Repeat to keep multiple statuses"});
        arguments.option(&R::priority,
                         {.id = "priority", .help = "Filter by thread priority. Repeat to keep multiple priorities"});
        arguments.option(&R::kind, {.id = "kind", .help = "Filter by thread kind. Repeat to keep multiple kinds"});
        arguments.option(&R::size, {.id = "size", .help = "Filter by thread size. Repeat to keep multiple sizes"});
        arguments.option(&R::search,
                         {.id = "search", .help = "Full-text search across thread titles, bodies, and reply bodies"});
    }
};

struct ListThreads {
    static constexpr SubcommandText subcommand{
        .name = "list-threads",
        .about = "List threads for a repo.",
        .long_about =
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
    };

    // All list arguments live in ListThreadsArgs, bound as one nested group.
    ListThreadsArgs args;

    static void bind(auto& arguments) { arguments.group(&ListThreads::args); }
};

struct CreateThreadArgs {
    std::string repo;
    // A plain string here, because create-thread always needs a title.
    std::string title;
    std::optional<std::string> body;
    std::optional<ThreadKind> kind;
    std::optional<ThreadStatus> status;
    std::optional<ThreadPriority> priority;
    std::optional<ThreadSize> size;

    static void bind(auto& arguments) {
        threads::bind_repo<CreateThreadArgs>(arguments);
        threads::bind_thread_fields<CreateThreadArgs>(arguments);
    }
};

struct CreateThread {
    static constexpr SubcommandText subcommand{
        .name = "create-thread",
        .about = "Create a thread for a repo.",
        .long_about =
            "Create a thread for a repo.\n"
            "\n"
            "Creates a new thread on the specified repo. The body can be\n"
            "provided inline or piped from stdin with `--body -`.\n"
            "\n"
            "Examples:\n"
            "\n"
            "  create-thread teams/platform/website --title \"Add search\" --kind task --priority now\n"
            "  echo \"Description\" | create-thread website --title \"Add search\" --body -",
    };

    // CreateThread adds nothing beyond the nested args record.
    CreateThreadArgs args;

    static void bind(auto& arguments) { arguments.group(&CreateThread::args); }
};

struct UpdateThreadArgs {
    std::string repo;
    // Starts at 0 until the positional number is bound.
    std::int32_t number = 0;
    std::optional<std::string> title;
    std::optional<std::string> body;
    std::optional<ThreadKind> kind;
    std::optional<ThreadStatus> status;
    std::optional<ThreadPriority> priority;
    std::optional<ThreadSize> size;

    static void bind(auto& arguments) {
        // Locator first, then the shared fields, the same order define_update_thread pushes them.
        threads::bind_thread_locator<UpdateThreadArgs>(arguments);
        threads::bind_thread_fields<UpdateThreadArgs>(arguments);
    }
};

struct UpdateThread {
    static constexpr SubcommandText subcommand{
        .name = "update-thread",
        .about = "Update thread content or status.",
        .long_about =
            "Update thread content or status.\n"
            "\n"
            "Updates fields on an existing thread. Only provided fields are\n"
            "changed. The body can be piped from stdin with `--body -`.\n"
            "\n"
            "Examples:\n"
            "\n"
            "  update-thread teams/platform/website 42 --status closed\n"
            "  update-thread website 42 --kind change --priority now --size large",
    };

    UpdateThreadArgs args;

    static void bind(auto& arguments) { arguments.group(&UpdateThread::args); }
};

struct DeleteThread {
    static constexpr SubcommandText subcommand{
        .name = "delete-thread",
        .about = "Delete a thread.",
        .long_about =
            "Delete a thread.\n"
            "\n"
            "Deletes a thread. The thread will no longer appear in listings\n"
            "or be accessible via get. Requires thread author or team\n"
            "member access.\n"
            "\n"
            "Example:\n"
            "\n"
            "  delete-thread teams/platform/website 42",
    };

    // DeleteThread, GetThread and GetThreadTree hold repo and number directly rather than through
    // an ...Args record.
    std::string repo;
    std::int32_t number = 0;

    static void bind(auto& arguments) { threads::bind_thread_locator<DeleteThread>(arguments); }
};

struct GetThread {
    static constexpr SubcommandText subcommand{
        .name = "get-thread",
        .about = "Get a thread by number.",
        .long_about =
            "Get a thread by number.\n"
            "\n"
            "Returns a single thread without its replies.\n"
            "\n"
            "Example:\n"
            "\n"
            "  get-thread teams/platform/website 42",
    };

    std::string repo;
    std::int32_t number = 0;

    static void bind(auto& arguments) { threads::bind_thread_locator<GetThread>(arguments); }
};

struct GetThreadTree {
    static constexpr SubcommandText subcommand{
        .name = "get-thread-tree",
        .about = "Get a thread and its replies.",
        .long_about =
            "Get a thread and its replies.\n"
            "\n"
            "Returns the thread with all replies included in the response.\n"
            "\n"
            "Example:\n"
            "\n"
            "  get-thread-tree teams/platform/website 42",
    };

    std::string repo;
    std::int32_t number = 0;
    // The sort key for the replies listing. It stays unset when --sort is not given.
    std::optional<ThreadSort> sort;

    static void bind(auto& arguments) {
        threads::bind_thread_locator<GetThreadTree>(arguments);
        threads::bind_thread_sort<GetThreadTree>(arguments);
    }
};

}  // namespace quarnel::cli
