/*
 * Declares the argument records and help text for the reply subcommands. Each command struct pairs
 * a constexpr SubcommandText with a static bind that registers fields on a generic arguments
 * object through member pointers. Helpers in the replies namespace build on the threads:: binders
 * for the repo and thread number, then add the reply number and, for versions, the version number.
 * Create and update keep their fields in a separate ...Args record attached with arguments.group;
 * the other commands hold their fields directly.
 */
#pragma once
// Reply subcommands (create, list, fetch, update, delete), thread participants,
// and reply versions (list, fetch, delete). A reply is named by the thread's
// repo and number (as in threads.hpp) and its own reply number.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/threads.hpp"
#include "cli/arguments/groups.hpp"
#include "cli/arguments/values.hpp"
#include "cli/engine/bind.hpp"

namespace quarnel::cli {

namespace replies {

// Each Record passed here declares reply_number as std::int32_t initialised to 0.
template <class Record>
void bind_reply_number(auto& arguments) {
    arguments.positional(&Record::reply_number, {.id = "reply_number", .help = "Reply number"});
}

// Used by get-reply, update-reply and delete-reply; the reply number is bound after the thread
// locator, matching `get-reply teams/platform/website 42 5`, where 5 is the reply number.
template <class Record>
void bind_reply_locator(auto& arguments) {
    threads::bind_thread_locator<Record>(arguments);
    bind_reply_number<Record>(arguments);
}

// The reply-version subcommands word the repo help shortly.
template <class Record>
void bind_version_locator(auto& arguments) {
    // Repo is bound directly so it can carry the short help, while the thread number still comes
    // from threads::bind_thread_number.
    arguments.positional(&Record::repo, {.id = "repo", .help = "Repo locator"});
    threads::bind_thread_number<Record>(arguments);
    bind_reply_number<Record>(arguments);
}

// GetReplyVersion and DeleteReplyVersion add the version positional through this helper;
// ListReplyVersions stops at bind_version_locator since it lists every version.
template <class Record>
void bind_version(auto& arguments) {
    bind_version_locator<Record>(arguments);
    arguments.positional(&Record::version, {.id = "version", .help = "Version number"});
}

// Both records that use this helper hold body as a std::optional<std::string>, empty by default.
template <class Record>
void bind_body(auto& arguments) {
    arguments.option(&Record::body, {.id = "body", .help = "Reply body. Pass '-' to read from stdin"});
}

// CreateReplyArgs holds kind as a plain ReplyKind and UpdateReplyArgs as an optional; the same
// binding serves both.
template <class Record>
void bind_kind(auto& arguments) {
    arguments.option(&Record::kind, {.id = "kind", .help = "Reply kind"});
}

template <class Record>
void bind_status(auto& arguments) {
    arguments.option(&Record::status, {.id = "status", .help = "Reply status"});
}

// link is a std::vector<std::string> in both callers, one `kind:target` string per entry; create
// words the help as adding links and update as replacing them.
template <class Record>
void bind_links(auto& arguments, std::string_view help) {
    arguments.option(&Record::link, {.id = "link", .help = help});
}

}  // namespace replies

// Arguments of create-reply: parent_reply_number left empty means a top-level reply, and long_name
// sets the flag to `--parent` as the help examples spell it.
struct CreateReplyArgs {
    std::string repo;
    std::int32_t number = 0;
    std::optional<std::int32_t> parent_reply_number;
    // Holds ReplyKind::Comment until the kind option sets it.
    ReplyKind kind = ReplyKind::Comment;
    std::optional<std::string> body;
    std::optional<ReplyStatus> status;
    std::vector<std::string> link;

    static void bind(auto& arguments) {
        using R = CreateReplyArgs;
        threads::bind_thread_locator<R>(arguments);
        arguments.option(&R::parent_reply_number, {.id = "parent_reply_number",
                                                   .long_name = "parent",
                                                   .help = "Optional parent reply number. Omit for a top-level reply"});
        replies::bind_kind<R>(arguments);
        replies::bind_body<R>(arguments);
        replies::bind_status<R>(arguments);
        replies::bind_links<R>(arguments, "Add one link in `kind:target` form. Repeat to set links on create");
    }
};

// Joins the create-reply help text to its arguments through one group binding.
struct CreateReply {
    static constexpr SubcommandText subcommand{
        .name = "create-reply",
        .about = "Create a reply on a thread.",
        .long_about =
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
    };

    CreateReplyArgs args;

    static void bind(auto& arguments) { arguments.group(&CreateReply::args); }
};

struct ListReplies {
    static constexpr SubcommandText subcommand{
        .name = "list-replies",
        .about = "List replies for a thread.",
        .long_about =
            "List replies for a thread.\n"
            "\n"
            "Returns all replies for the specified thread as a flat list.\n"
            "\n"
            "Example:\n"
            "\n"
            "  list-replies teams/platform/website 42",
    };

    // The optional sort stays empty unless a sort key is given; threads::bind_thread_sort
    // registers it after the thread locator.
    std::string repo;
    std::int32_t number = 0;
    std::optional<ThreadSort> sort;

    static void bind(auto& arguments) {
        threads::bind_thread_locator<ListReplies>(arguments);
        threads::bind_thread_sort<ListReplies>(arguments);
    }
};

// Only name and about are set; the paging group is bound before the thread locator, in the same
// order as define_list_thread_participants.
struct ListThreadParticipants {
    static constexpr SubcommandText subcommand{
        .name = "list-thread-participants",
        .about = "List participants for a thread",
    };

    PagingArgs paging;
    std::string repo;
    std::int32_t number = 0;

    static void bind(auto& arguments) {
        arguments.group(&ListThreadParticipants::paging);
        threads::bind_thread_locator<ListThreadParticipants>(arguments);
    }
};

struct GetReply {
    static constexpr SubcommandText subcommand{
        .name = "get-reply",
        .about = "Get one reply by number.",
        .long_about =
            "Get one reply by number.\n"
            "\n"
            "Returns a single reply from a thread.\n"
            "\n"
            "Example:\n"
            "\n"
            "  get-reply teams/platform/website 42 5",
    };

    std::string repo;
    std::int32_t number = 0;
    std::int32_t reply_number = 0;

    static void bind(auto& arguments) { replies::bind_reply_locator<GetReply>(arguments); }
};

// Arguments of update-reply: the locator fields are plain values and the editable fields are
// optionals, so a field that was not passed can be told apart from one that was.
struct UpdateReplyArgs {
    std::string repo;
    std::int32_t number = 0;
    std::int32_t reply_number = 0;
    std::optional<std::string> body;
    std::optional<ReplyKind> kind;
    std::optional<ReplyStatus> status;
    std::vector<std::string> link;

    static void bind(auto& arguments) {
        using R = UpdateReplyArgs;
        replies::bind_reply_locator<R>(arguments);
        replies::bind_body<R>(arguments);
        replies::bind_kind<R>(arguments);
        replies::bind_status<R>(arguments);
        replies::bind_links<R>(arguments, "Replace reply links with the provided list");
    }
};

struct UpdateReply {
    static constexpr SubcommandText subcommand{
        .name = "update-reply",
        .about = "Update a reply.",
        .long_about =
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
    };

    UpdateReplyArgs args;

    static void bind(auto& arguments) { arguments.group(&UpdateReply::args); }
};

// Same fields and binding as GetReply.
struct DeleteReply {
    static constexpr SubcommandText subcommand{
        .name = "delete-reply",
        .about = "Delete a reply.",
        .long_about =
            "Delete a reply.\n"
            "\n"
            "Deletes a reply. If descendant replies still depend on that\n"
            "position in the conversation, the thread keeps a deleted\n"
            "placeholder there.\n"
            "\n"
            "Example:\n"
            "\n"
            "  delete-reply teams/platform/website 42 5",
    };

    std::string repo;
    std::int32_t number = 0;
    std::int32_t reply_number = 0;

    static void bind(auto& arguments) { replies::bind_reply_locator<DeleteReply>(arguments); }
};

// Names the reply without a version, through the short-help locator shared with the version
// commands.
struct ListReplyVersions {
    static constexpr SubcommandText subcommand{
        .name = "list-reply-versions",
        .about = "List all versions of a reply.",
        .long_about =
            "List all versions of a reply.\n"
            "\n"
            "Returns non-deleted versions ordered by version descending.\n"
            "\n"
            "Example:\n"
            "\n"
            "  list-reply-versions teams/platform/website 42 5",
    };

    std::string repo;
    std::int32_t number = 0;
    std::int32_t reply_number = 0;

    static void bind(auto& arguments) { replies::bind_version_locator<ListReplyVersions>(arguments); }
};

struct GetReplyVersion {
    static constexpr SubcommandText subcommand{
        .name = "get-reply-version",
        .about = "Fetch a specific version of a reply.",
        .long_about =
            "Fetch a specific version of a reply.\n"
            "\n"
            "Returns a single non-deleted version.\n"
            "\n"
            "Example:\n"
            "\n"
            "  get-reply-version teams/platform/website 42 5 2",
    };

    std::string repo;
    std::int32_t number = 0;
    std::int32_t reply_number = 0;
    std::int32_t version = 0;

    static void bind(auto& arguments) { replies::bind_version<GetReplyVersion>(arguments); }
};

// Same fields and binding as GetReplyVersion; per the long help, removing the last remaining
// version counts as deleting the reply.
struct DeleteReplyVersion {
    static constexpr SubcommandText subcommand{
        .name = "delete-reply-version",
        .about = "Delete a specific version of a reply.",
        .long_about =
            "Delete a specific version of a reply.\n"
            "\n"
            "Deletes a single version. If this is the last remaining\n"
            "version, the reply itself is considered deleted.\n"
            "\n"
            "Example:\n"
            "\n"
            "  delete-reply-version teams/platform/website 42 5 2",
    };

    std::string repo;
    std::int32_t number = 0;
    std::int32_t reply_number = 0;
    std::int32_t version = 0;

    static void bind(auto& arguments) { replies::bind_version<DeleteReplyVersion>(arguments); }
};

}  // namespace quarnel::cli
