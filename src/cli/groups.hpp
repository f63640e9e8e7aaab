/*
 * Records that gather the arguments a subcommand takes as a group, so that one subcommand record
 * can hold a whole group as a single member. PagingArgs and CursorPagingArgs are nested inside the
 * list records rather than used alone. A record with `define_arguments` adds its own arguments to
 * an ArgList; a record without it only reads values that other code defined. `from_matches` takes
 * the Matches by non-const reference and builds the record from it. Optional members leave room
 * for an argument that was not given on the command line.
 */
#pragma once
// Argument group records: named records of arguments that subcommands take over
// whole. `define_arguments` adds a group's arguments to a subcommand definition
// (only for the groups whose arguments are defined here rather than in the
// catalogue); `from_matches` moves the parsed values into the record.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/engine/definition.hpp"
#include "cli/engine/matches.hpp"
#include "cli/values.hpp"

namespace quarnel::cli {

// Page-number paging; ListThreadsArgs and ListPullsArgs each embed one as `paging`.
struct PagingArgs {
    std::optional<std::uint32_t> page;
    std::optional<std::uint32_t> per_page;
    static void define_arguments(ArgList& args);
    static PagingArgs from_matches(Matches& matches);
};

// Id-based cursor paging (ids before or after a given event id) with a page size; ListEventsArgs
// embeds it.
struct CursorPagingArgs {
    std::optional<std::int64_t> before_id;
    std::optional<std::int64_t> after_id;
    std::optional<std::uint32_t> per_page;
    static void define_arguments(ArgList& args);
    static CursorPagingArgs from_matches(Matches& matches);
};

// Arguments defined by the catalogue (list-events).
struct ListEventsArgs {
    // ListEventsArgs has no `define_arguments`, so the cursor arguments for this record come from
    // the catalogue too, even though CursorPagingArgs can define its own.
    CursorPagingArgs paging;
    std::vector<std::string> scope;
    // A boolean switch kept next to the `scope` list; both can be read for the same command.
    bool scope_self = false;
    std::vector<std::string> team;
    std::vector<std::string> repo;
    std::vector<std::string> thread;
    std::vector<std::string> user;
    std::vector<std::string> kind;
    static ListEventsArgs from_matches(Matches& matches);
};

// Takes the same filters as ListEventsArgs but has no paging; `last_event_id` takes its place, and
// this group defines its own arguments.
struct TailEventsArgs {
    std::vector<std::string> scope;
    bool scope_self = false;
    std::vector<std::string> team;
    std::vector<std::string> repo;
    std::vector<std::string> thread;
    std::vector<std::string> user;
    std::vector<std::string> kind;
    std::optional<std::int64_t> last_event_id;
    // Both output switches default to false before `from_matches` fills them.
    bool html = false;
    bool raw = false;
    static void define_arguments(ArgList& args);
    static TailEventsArgs from_matches(Matches& matches);
};

// Thread, reply and pull are 32-bit numbers, while review is text, so a review is not named by
// number here.
struct AttachmentTargetArgs {
    std::optional<std::int32_t> thread;
    std::optional<std::int32_t> reply;
    std::optional<std::int32_t> pull;
    std::optional<std::string> review;
    static void define_arguments(ArgList& args);
    static AttachmentTargetArgs from_matches(Matches& matches);
};

struct ListThreadsArgs {
    PagingArgs paging;
    std::string repo;
    // ThreadSort is a sort-key value type in values.cpp, checked against activity, -activity,
    // created and -created.
    std::optional<ThreadSort> sort;
    // Each filter is a list, so several values of one enum can be given at once.
    std::vector<ThreadStatus> status;
    std::vector<ThreadPriority> priority;
    std::vector<ThreadKind> kind;
    std::vector<ThreadSize> size;
    std::optional<std::string> search;
    static void define_arguments(ArgList& args);
    static ListThreadsArgs from_matches(Matches& matches);
};

// Arguments defined by the catalogue (create-thread).
struct CreateThreadArgs {
    std::string repo;
    std::string title;
    std::optional<std::string> body;
    std::optional<ThreadKind> kind;
    std::optional<ThreadStatus> status;
    std::optional<ThreadPriority> priority;
    std::optional<ThreadSize> size;
    static CreateThreadArgs from_matches(Matches& matches);
};

// Arguments defined by the catalogue (update-thread).
struct UpdateThreadArgs {
    std::string repo;
    // Zero is only the value before `from_matches` runs.
    std::int32_t number = 0;
    std::optional<std::string> title;
    std::optional<std::string> body;
    std::optional<ThreadKind> kind;
    std::optional<ThreadStatus> status;
    std::optional<ThreadPriority> priority;
    std::optional<ThreadSize> size;
    static UpdateThreadArgs from_matches(Matches& matches);
};

// Arguments defined by the catalogue (create-reply).
struct CreateReplyArgs {
    std::string repo;
    std::int32_t number = 0;
    std::optional<std::int32_t> parent_reply_number;
    // Reply kind defaults to Comment here, while UpdateReplyArgs keeps kind optional so an update
    // can leave it unchanged.
    ReplyKind kind = ReplyKind::Comment;
    std::optional<std::string> body;
    std::optional<ReplyStatus> status;
    std::vector<std::string> link;
    static CreateReplyArgs from_matches(Matches& matches);
};

// Arguments defined by the catalogue (update-reply).
struct UpdateReplyArgs {
    std::string repo;
    std::int32_t number = 0;
    std::int32_t reply_number = 0;
    std::optional<std::string> body;
    std::optional<ReplyKind> kind;
    std::optional<ReplyStatus> status;
    std::vector<std::string> link;
    static UpdateReplyArgs from_matches(Matches& matches);
};

// Arguments defined by the catalogue (create-pull).
struct CreatePullArgs {
    std::string repo;
    // The source repo is kept apart from `repo`, so the source ref can come from another repo.
    std::string source_repo;
    std::string source_ref;
    std::string target_ref;
    std::string title;
    std::optional<std::string> body;
    std::optional<PullStatus> status;
    std::optional<PullVisibility> visibility;
    static CreatePullArgs from_matches(Matches& matches);
};

struct ListPullsArgs {
    PagingArgs paging;
    std::string repo;
    std::optional<PullStatus> status;
    std::optional<std::string> target_ref;
    std::optional<std::string> created_by;
    std::optional<std::string> merged_by;
    std::optional<std::string> closed_by;
    std::optional<PullVisibility> visibility;
    static void define_arguments(ArgList& args);
    static ListPullsArgs from_matches(Matches& matches);
};

// Arguments defined by the catalogue (update-pull).
struct UpdatePullArgs {
    std::string repo;
    std::int32_t number = 0;
    std::optional<std::string> source_ref;
    std::optional<std::string> target_ref;
    std::optional<std::string> title;
    std::optional<std::string> body;
    std::optional<PullVisibility> visibility;
    static UpdatePullArgs from_matches(Matches& matches);
};

// Same members as TimerScopeArgs, but a separate type, so each group defines its own arguments.
struct LockScopeArgs {
    std::optional<std::string> team;
    std::optional<std::string> repo;
    static void define_arguments(ArgList& args);
    static LockScopeArgs from_matches(Matches& matches);
};

struct TimerScopeArgs {
    std::optional<std::string> team;
    std::optional<std::string> repo;
    static void define_arguments(ArgList& args);
    static TimerScopeArgs from_matches(Matches& matches);
};

// Every way of scheduling is optional. `days_of_week` is an optional list, so "not given" stays
// distinct from "given with no days".
struct TimerScheduleArgs {
    std::optional<std::string> run_in;
    std::optional<std::string> run_at;
    std::optional<std::int32_t> every_seconds;
    std::optional<std::string> time_of_day;
    std::optional<std::vector<std::string>> days_of_week;
    std::optional<std::string> timezone;
    static void define_arguments(ArgList& args);
    static TimerScheduleArgs from_matches(Matches& matches);
};

// Every rule is optional. The update arm in branch_protections.cpp copies them into a body whose
// members are also optional.
struct UpdateBranchProtectionArgs {
    std::string repo;
    std::string protection_uuid;
    std::optional<std::string> pattern;
    std::optional<bool> require_pull;
    std::optional<bool> require_pull_single_commit;
    std::optional<bool> require_fastforward;
    std::optional<bool> require_owner_merge;
    std::optional<bool> allow_owner_bypass;
    std::optional<bool> allow_multi_commit_fastforward_pull;
    // A 16-bit count, matching the `i16` value type and the 16-bit field of the request body.
    std::optional<std::int16_t> require_num_approvals;
    static void define_arguments(ArgList& args);
    static UpdateBranchProtectionArgs from_matches(Matches& matches);
};

}  // namespace quarnel::cli
