/*
 * Builds the argument definitions of the command groups and subcommand records, and turns a
 * subcommand's parsed matches back into those typed records. Each define_arguments appends ArgDef
 * entries to a shared ArgList. Each from_matches removes the same ids from Matches through the
 * takes of take.hpp, so an id and its value type must agree on both sides, or the take aborts the
 * process with a definition mismatch. ListThreadsArgs and ListPullsArgs define PagingArgs before
 * their own arguments and also extract it first. A required value still absent at extraction is
 * thrown as a CommandLineError.
 */
#include "cli/groups.hpp"

#include "cli/engine/take.hpp"

namespace quarnel::cli {

// ---- Definitions -------------------------------------------------------------

void PagingArgs::define_arguments(ArgList& args) {
    // Both paging values are optional u32 and are read back with take_optional<std::uint32_t>. The
    // ids, not the long names, are the keys extraction looks up, so "per_page" must keep its
    // underscore here and in from_matches.
    args.push_back(ArgDef{
        .id = "page", .long_name = "page", .value_name = "PAGE", .type = &vt::u32, .help = "Page number (1-based)"});
    args.push_back(ArgDef{.id = "per_page",
                          .long_name = "per-page",
                          .value_name = "PER_PAGE",
                          .type = &vt::u32,
                          .help = "Results per page"});
}

// Uses the same per_page id, long name and u32 type as PagingArgs, so both groups extract it the
// same way. The id bounds are i64 to match take_optional<std::int64_t> in from_matches.
void CursorPagingArgs::define_arguments(ArgList& args) {
    args.push_back(ArgDef{.id = "before_id",
                          .long_name = "before-id",
                          .value_name = "BEFORE_ID",
                          .type = &vt::i64,
                          .help = "Return rows with ids less than this value"});
    args.push_back(ArgDef{.id = "after_id",
                          .long_name = "after-id",
                          .value_name = "AFTER_ID",
                          .type = &vt::i64,
                          .help = "Return rows with ids greater than this value"});
    args.push_back(ArgDef{.id = "per_page",
                          .long_name = "per-page",
                          .value_name = "PER_PAGE",
                          .type = &vt::u32,
                          .help = "Results per page"});
}

// The text filters below set no value type and are read back as std::string lists. Extraction only
// passes when the type these entries record is the one ValueTraits<std::string> names; any other
// recorded type makes take_arg_list report a mismatch, and expect_arg then aborts.
void TailEventsArgs::define_arguments(ArgList& args) {
    // Append collects every occurrence. For example, --scope a --scope b leaves the values a and b
    // in command-line order, which take_list<std::string> returns as a two-element vector. With no
    // occurrence, the list comes back empty.
    args.push_back(ArgDef{.id = "scope",
                          .long_name = "scope",
                          .value_name = "SCOPE",
                          .action = Action::Append,
                          .help = "Scope filter. Repeat to include multiple scopes"});
    // This SetTrue flag is read with take_required<bool>, so extraction relies on the matches
    // holding a value for scope_self even when --self is not given. If they held none, take_arg
    // would report Absent and take_required would throw missing_argument.
    args.push_back(ArgDef{.id = "scope_self",
                          .long_name = "self",
                          .value_name = "SCOPE_SELF",
                          .type = &vt::boolean,
                          .action = Action::SetTrue,
                          .help = "Shortcut for --scope self"});
    // The team, repo, thread and user shortcuts are separate Append lists. Nothing here folds them
    // into scope; each reaches the record as its own vector.
    args.push_back(ArgDef{.id = "team",
                          .long_name = "team",
                          .value_name = "TEAM",
                          .action = Action::Append,
                          .help = "Shortcut for `--scope team:<slug>`. Repeat for multiple teams"});
    args.push_back(ArgDef{.id = "repo",
                          .long_name = "repo",
                          .value_name = "REPO",
                          .action = Action::Append,
                          .help = "Shortcut for `--scope repo:<locator>`. Repeat for multiple repos"});
    args.push_back(ArgDef{.id = "thread",
                          .long_name = "thread",
                          .value_name = "THREAD",
                          .action = Action::Append,
                          .help = "Shortcut for `--scope thread:<locator>/<number>`"});
    args.push_back(ArgDef{.id = "user",
                          .long_name = "user",
                          .value_name = "USER",
                          .action = Action::Append,
                          .help = "Shortcut for `--scope user:<username>`. Repeat for multiple users"});
    // Here kind is a free-text list, unlike the enum-typed kind of ListThreadsArgs, which is read
    // as ThreadKind.
    args.push_back(ArgDef{.id = "kind",
                          .long_name = "kind",
                          .value_name = "KIND",
                          .action = Action::Append,
                          .help = "Event kind filter. Repeat to include multiple kinds"});
    // Read with take_optional<std::int64_t>, so leaving it out gives an empty last_event_id rather
    // than zero.
    args.push_back(ArgDef{.id = "last_event_id",
                          .long_name = "last-event-id",
                          .value_name = "LAST_EVENT_ID",
                          .type = &vt::i64,
                          .help = "Resume from the event after this id"});
    // html and raw are SetTrue flags like --self and are also read with take_required<bool>. No
    // conflict is declared between them or with any other entry.
    args.push_back(ArgDef{.id = "html",
                          .long_name = "html",
                          .value_name = "HTML",
                          .type = &vt::boolean,
                          .action = Action::SetTrue,
                          .help = "Stream rendered HTML partials instead of JSON event objects"});
    args.push_back(ArgDef{.id = "raw",
                          .long_name = "raw",
                          .value_name = "RAW",
                          .type = &vt::boolean,
                          .action = Action::SetTrue,
                          .help = "Write raw SSE bytes to stdout without extracting data fields. Reconnect and "
                                  "retry tracking still work normally"});
}

// The two target kinds exclude each other. thread and reply each list pull and review as
// conflicts, and pull and review list thread and reply, so every cross pair is declared from both
// sides.
void AttachmentTargetArgs::define_arguments(ArgList& args) {
    args.push_back(ArgDef{.id = "thread",
                          .long_name = "thread",
                          .value_name = "THREAD",
                          .type = &vt::i32,
                          .conflicts = {"pull", "review"},
                          .help = "Thread number for a thread or reply target"});
    // requires_ ties --reply to --thread: --thread 3 --reply 2 names reply 2 of thread 3, while
    // --reply with no --thread breaks this rule.
    args.push_back(ArgDef{.id = "reply",
                          .long_name = "reply",
                          .value_name = "REPLY",
                          .type = &vt::i32,
                          .conflicts = {"pull", "review"},
                          .requires_ = {"thread"},
                          .help = "Reply number. Requires --thread"});
    args.push_back(ArgDef{.id = "pull",
                          .long_name = "pull",
                          .value_name = "PULL",
                          .type = &vt::i32,
                          .conflicts = {"thread", "reply"},
                          .help = "Pull number for a pull or review target"});
    // The review is a UUID per its help, so it has no numeric type and is read as std::string,
    // unlike the three i32 numbers.
    args.push_back(ArgDef{.id = "review",
                          .long_name = "review",
                          .value_name = "REVIEW",
                          .conflicts = {"thread", "reply"},
                          .requires_ = {"pull"},
                          .help = "Pull review UUID. Requires --pull"});
}

void ListThreadsArgs::define_arguments(ArgList& args) {
    // Paging is appended first, so page and per_page come before repo and the filters in this
    // list.
    PagingArgs::define_arguments(args);
    // An empty long_name makes repo positional. It is required here and read with take_required,
    // which throws missing_argument if it is still absent.
    args.push_back(ArgDef{.id = "repo",
                          .long_name = {},
                          .value_name = "REPO",
                          .required = true,
                          .help = "Repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`), or "
                                  "`<repo_slug>` for authenticated user"});
    // allow_hyphen_values lets a value beginning with a hyphen count as the value of --sort. So
    // --sort -activity selects descending activity instead of treating -activity as another
    // option.
    args.push_back(ArgDef{.id = "sort",
                          .long_name = "sort",
                          .value_name = "SORT",
                          .type = &value_type_of<ThreadSort>,
                          .allow_hyphen_values = true,
                          .help = "Sort by one of: activity, -activity, created, -created"});
    // The enum lists are read with take_list of the matching enum. Each enum's ValueTraits must
    // therefore name the same value type that value_type_of records here. Repeats such as --status
    // A --status B yield both values, in order.
    args.push_back(ArgDef{.id = "status",
                          .long_name = "status",
                          .value_name = "STATUS",
                          .type = &value_type_of<ThreadStatus>,
                          .action = Action::Append,
                          .help = "Filter by thread status. Repeat to keep multiple statuses"});
    args.push_back(ArgDef{.id = "priority",
                          .long_name = "priority",
                          .value_name = "PRIORITY",
                          .type = &value_type_of<ThreadPriority>,
                          .action = Action::Append,
                          .help = "Filter by thread priority. Repeat to keep multiple priorities"});
    args.push_back(ArgDef{.id = "kind",
                          .long_name = "kind",
                          .value_name = "KIND",
                          .type = &value_type_of<ThreadKind>,
                          .action = Action::Append,
                          .help = "Filter by thread kind. Repeat to keep multiple kinds"});
    args.push_back(ArgDef{.id = "size",
                          .long_name = "size",
                          .value_name = "SIZE",
                          .type = &value_type_of<ThreadSize>,
                          .action = Action::Append,
                          .help = "Filter by thread size. Repeat to keep multiple sizes"});
    // search sets no type and is read with take_optional<std::string> as a single value.
    args.push_back(ArgDef{.id = "search",
                          .long_name = "search",
                          .value_name = "SEARCH",
                          .help = "Full-text search across thread titles, bodies, and reply bodies"});
}

void ListPullsArgs::define_arguments(ArgList& args) {
    PagingArgs::define_arguments(args);
    args.push_back(ArgDef{.id = "repo",
                          .long_name = {},
                          .value_name = "REPO",
                          .required = true,
                          .help = "Target repo locator (`teams/<team_slug>/<repo_slug>` or "
                                  "`<username>/<repo_slug>`), or `<repo_slug>` for authenticated user"});
    // Unlike in ListThreadsArgs, status and visibility here have no Append action and are read
    // with take_optional, giving one value each.
    args.push_back(ArgDef{.id = "status",
                          .long_name = "status",
                          .value_name = "STATUS",
                          .type = &value_type_of<PullStatus>,
                          .help = "Filter by pull status"});
    args.push_back(ArgDef{
        .id = "target_ref", .long_name = "target-ref", .value_name = "TARGET_REF", .help = "Filter by target branch"});
    args.push_back(ArgDef{.id = "created_by",
                          .long_name = "created-by",
                          .value_name = "CREATED_BY",
                          .help = "Filter by creator username (case-insensitive)"});
    args.push_back(ArgDef{.id = "merged_by",
                          .long_name = "merged-by",
                          .value_name = "MERGED_BY",
                          .help = "Filter by merger username (case-insensitive)"});
    args.push_back(ArgDef{.id = "closed_by",
                          .long_name = "closed-by",
                          .value_name = "CLOSED_BY",
                          .help = "Filter by closer username (case-insensitive)"});
    args.push_back(ArgDef{.id = "visibility",
                          .long_name = "visibility",
                          .value_name = "VISIBILITY",
                          .type = &value_type_of<PullVisibility>,
                          .help = "Filter by visibility"});
}

// Only team lists repo as a conflict; the repo entry declares none, so the pair's exclusion is
// recorded on one side. Neither entry is required, so from_matches can return both empty.
void LockScopeArgs::define_arguments(ArgList& args) {
    args.push_back(ArgDef{.id = "team",
                          .long_name = "team",
                          .value_name = "TEAM",
                          .conflicts = {"repo"},
                          .help = "Address a team lock. Requires active team membership"});
    args.push_back(ArgDef{.id = "repo",
                          .long_name = "repo",
                          .value_name = "REPO",
                          .help = "Address a repo lock. Requires maintainer access"});
}

// Same shape as LockScopeArgs: the team and repo exclusion sits on team alone, and both stay
// optional.
void TimerScopeArgs::define_arguments(ArgList& args) {
    args.push_back(ArgDef{.id = "team",
                          .long_name = "team",
                          .value_name = "TEAM",
                          .conflicts = {"repo"},
                          .help = "Address a team's timers. Requires team ownership"});
    args.push_back(ArgDef{.id = "repo",
                          .long_name = "repo",
                          .value_name = "REPO",
                          .help = "Address a repo's timers. Read access is enough to list or fetch; create, update, "
                                  "and delete require maintainer access"});
}

// The four schedule forms exclude each other through a triangle of conflicts. run_in lists the
// three others, run_at the two after it, and every_seconds the last, so each of the six pairs is
// declared exactly once. For example, --run-in 5m --every-seconds 60 clashes through run_in's
// list.
void TimerScheduleArgs::define_arguments(ArgList& args) {
    args.push_back(ArgDef{.id = "run_in",
                          .long_name = "run-in",
                          .value_name = "RUN_IN",
                          .conflicts = {"run_at", "every_seconds", "time_of_day"},
                          .help = "Fire once after this duration, for example 5m or 2h"});
    args.push_back(ArgDef{.id = "run_at",
                          .long_name = "run-at",
                          .value_name = "RUN_AT",
                          .conflicts = {"every_seconds", "time_of_day"},
                          .help = "Fire once at this RFC 3339 instant"});
    args.push_back(ArgDef{.id = "every_seconds",
                          .long_name = "every-seconds",
                          .value_name = "EVERY_SECONDS",
                          .type = &vt::i32,
                          .conflicts = {"time_of_day"},
                          .help = "Repeat on a fixed period in seconds"});
    // time_of_day requires days_of_week, but not the reverse. timezone has no rule tying it to
    // time_of_day.
    args.push_back(ArgDef{.id = "time_of_day",
                          .long_name = "time-of-day",
                          .value_name = "TIME_OF_DAY",
                          .requires_ = {"days_of_week"},
                          .help = "Repeat at this local time of day, as HH:MM. Requires --days-of-week"});
    // Append with a ',' delimiter lets one occurrence carry several days, as in --days-of-week
    // Mon,Fri, and further occurrences add to the list.
    args.push_back(ArgDef{.id = "days_of_week",
                          .long_name = "days-of-week",
                          .value_name = "DAYS_OF_WEEK",
                          .action = Action::Append,
                          .delimiter = ',',
                          .help = "Days to repeat on: Sun, Mon, Tue, Wed, Thu, Fri, Sat, or all"});
    args.push_back(ArgDef{.id = "timezone",
                          .long_name = "timezone",
                          .value_name = "TIMEZONE",
                          .help = "IANA timezone the time of day is evaluated in. Defaults to UTC"});
}

// The repo and the protection uuid are both positional and required. They are defined in that
// order, and take_required in from_matches reports whichever is missing first.
void UpdateBranchProtectionArgs::define_arguments(ArgList& args) {
    args.push_back(
        ArgDef{.id = "repo", .long_name = {}, .value_name = "REPO", .required = true, .help = "Repo locator"});
    args.push_back(ArgDef{.id = "protection_uuid",
                          .long_name = {},
                          .value_name = "PROTECTION_UUID",
                          .required = true,
                          .help = "Branch protection uuid"});
    args.push_back(
        ArgDef{.id = "pattern", .long_name = "pattern", .value_name = "PATTERN", .help = "Branch pattern (glob)"});
    // These booleans have no SetTrue action, so each takes an explicit value that
    // ValueTraits<bool>::convert turns into true or false. They are read with take_optional<bool>,
    // so an omitted option stays empty and is kept distinct from false.
    args.push_back(ArgDef{.id = "require_pull",
                          .long_name = "require-pull",
                          .value_name = "REQUIRE_PULL",
                          .type = &vt::boolean,
                          .help = "Whether a pull request is required to merge"});
    args.push_back(ArgDef{.id = "require_pull_single_commit",
                          .long_name = "require-pull-single-commit",
                          .value_name = "REQUIRE_PULL_SINGLE_COMMIT",
                          .type = &vt::boolean,
                          .help = "Whether the pull request must contain exactly one commit"});
    args.push_back(ArgDef{.id = "require_fastforward",
                          .long_name = "require-fastforward",
                          .value_name = "REQUIRE_FASTFORWARD",
                          .type = &vt::boolean,
                          .help = "Whether merges must be fast-forward"});
    args.push_back(ArgDef{.id = "require_owner_merge",
                          .long_name = "require-owner-merge",
                          .value_name = "REQUIRE_OWNER_MERGE",
                          .type = &vt::boolean,
                          .help = "Whether the repo owner is allowed to merge without approvals"});
    args.push_back(ArgDef{.id = "allow_owner_bypass",
                          .long_name = "allow-owner-bypass",
                          .value_name = "ALLOW_OWNER_BYPASS",
                          .type = &vt::boolean,
                          .help = "Whether the repo owner can bypass all pull merge checks for this rule"});
    args.push_back(ArgDef{.id = "allow_multi_commit_fastforward_pull",
                          .long_name = "allow-multi-commit-fastforward-pull",
                          .value_name = "ALLOW_MULTI_COMMIT_FASTFORWARD_PULL",
                          .type = &vt::boolean,
                          .help = "Whether pulls may exceed one commit when the merge is a pure fast-forward"});
    // Paired with take_optional<std::int16_t>. A stored text outside the int16 range would fail
    // from_chars in convert_integer and surface as a mismatch.
    args.push_back(ArgDef{.id = "require_num_approvals",
                          .long_name = "require-num-approvals",
                          .value_name = "REQUIRE_NUM_APPROVALS",
                          .type = &vt::i16,
                          .help = "Number of required approvals from trusted approvers"});
}

// ---- Extraction ----------------------------------------------------------------
// Fields are taken in record order (braced initialisation evaluates in order), so
// the first missing required argument in that order is the one reported.

PagingArgs PagingArgs::from_matches(Matches& matches) {
    // Each take removes its id from the matches, so extracting this group a second time from the
    // same matches finds nothing.
    return {.page = take_optional<std::uint32_t>(matches, "page"),
            .per_page = take_optional<std::uint32_t>(matches, "per_page")};
}

// per_page has the same id as in PagingArgs, so only the first group extracted from a given
// Matches receives it.
CursorPagingArgs CursorPagingArgs::from_matches(Matches& matches) {
    return {.before_id = take_optional<std::int64_t>(matches, "before_id"),
            .after_id = take_optional<std::int64_t>(matches, "after_id"),
            .per_page = take_optional<std::uint32_t>(matches, "per_page")};
}

ListEventsArgs ListEventsArgs::from_matches(Matches& matches) {
    // Cursor paging is extracted before the scope filters. The scope fields use the same ids and
    // takes as TailEventsArgs.
    return {.paging = CursorPagingArgs::from_matches(matches),
            .scope = take_list<std::string>(matches, "scope"),
            .scope_self = take_required<bool>(matches, "scope_self"),
            .team = take_list<std::string>(matches, "team"),
            .repo = take_list<std::string>(matches, "repo"),
            .thread = take_list<std::string>(matches, "thread"),
            .user = take_list<std::string>(matches, "user"),
            .kind = take_list<std::string>(matches, "kind")};
}

TailEventsArgs TailEventsArgs::from_matches(Matches& matches) {
    // The three flags use take_required, so this throws if the matches lack any of them. The lists
    // default to empty and last_event_id to none.
    return {.scope = take_list<std::string>(matches, "scope"),
            .scope_self = take_required<bool>(matches, "scope_self"),
            .team = take_list<std::string>(matches, "team"),
            .repo = take_list<std::string>(matches, "repo"),
            .thread = take_list<std::string>(matches, "thread"),
            .user = take_list<std::string>(matches, "user"),
            .kind = take_list<std::string>(matches, "kind"),
            .last_event_id = take_optional<std::int64_t>(matches, "last_event_id"),
            .html = take_required<bool>(matches, "html"),
            .raw = take_required<bool>(matches, "raw")};
}

AttachmentTargetArgs AttachmentTargetArgs::from_matches(Matches& matches) {
    // No cross-checking is done here; the pairing of thread with reply and of pull with review
    // exists only as conflicts and requires_ in the definitions.
    return {.thread = take_optional<std::int32_t>(matches, "thread"),
            .reply = take_optional<std::int32_t>(matches, "reply"),
            .pull = take_optional<std::int32_t>(matches, "pull"),
            .review = take_optional<std::string>(matches, "review")};
}

ListThreadsArgs ListThreadsArgs::from_matches(Matches& matches) {
    // Because the filters are lists, an empty vector means that filter was not given; sort and
    // search come back as none in the same case.
    return {.paging = PagingArgs::from_matches(matches),
            .repo = take_required<std::string>(matches, "repo"),
            .sort = take_optional<ThreadSort>(matches, "sort"),
            .status = take_list<ThreadStatus>(matches, "status"),
            .priority = take_list<ThreadPriority>(matches, "priority"),
            .kind = take_list<ThreadKind>(matches, "kind"),
            .size = take_list<ThreadSize>(matches, "size"),
            .search = take_optional<std::string>(matches, "search")};
}

CreateThreadArgs CreateThreadArgs::from_matches(Matches& matches) {
    // title is required along with repo. The enum fields here are single optional values, unlike
    // the list filters of ListThreadsArgs.
    return {.repo = take_required<std::string>(matches, "repo"),
            .title = take_required<std::string>(matches, "title"),
            .body = take_optional<std::string>(matches, "body"),
            .kind = take_optional<ThreadKind>(matches, "kind"),
            .status = take_optional<ThreadStatus>(matches, "status"),
            .priority = take_optional<ThreadPriority>(matches, "priority"),
            .size = take_optional<ThreadSize>(matches, "size")};
}

UpdateThreadArgs UpdateThreadArgs::from_matches(Matches& matches) {
    // Everything after number is optional, so a line with only repo and number extracts with all
    // other fields empty.
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number"),
            .title = take_optional<std::string>(matches, "title"),
            .body = take_optional<std::string>(matches, "body"),
            .kind = take_optional<ThreadKind>(matches, "kind"),
            .status = take_optional<ThreadStatus>(matches, "status"),
            .priority = take_optional<ThreadPriority>(matches, "priority"),
            .size = take_optional<ThreadSize>(matches, "size")};
}

CreateReplyArgs CreateReplyArgs::from_matches(Matches& matches) {
    // kind is required here but optional in UpdateReplyArgs; link is a list that defaults to
    // empty.
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number"),
            .parent_reply_number = take_optional<std::int32_t>(matches, "parent_reply_number"),
            .kind = take_required<ReplyKind>(matches, "kind"),
            .body = take_optional<std::string>(matches, "body"),
            .status = take_optional<ReplyStatus>(matches, "status"),
            .link = take_list<std::string>(matches, "link")};
}

UpdateReplyArgs UpdateReplyArgs::from_matches(Matches& matches) {
    // reply_number comes after number in record order, so a line missing both reports number.
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number"),
            .reply_number = take_required<std::int32_t>(matches, "reply_number"),
            .body = take_optional<std::string>(matches, "body"),
            .kind = take_optional<ReplyKind>(matches, "kind"),
            .status = take_optional<ReplyStatus>(matches, "status"),
            .link = take_list<std::string>(matches, "link")};
}

CreatePullArgs CreatePullArgs::from_matches(Matches& matches) {
    // Five required texts in a row: missing_argument names the first absent one in this order,
    // from repo through title.
    return {.repo = take_required<std::string>(matches, "repo"),
            .source_repo = take_required<std::string>(matches, "source_repo"),
            .source_ref = take_required<std::string>(matches, "source_ref"),
            .target_ref = take_required<std::string>(matches, "target_ref"),
            .title = take_required<std::string>(matches, "title"),
            .body = take_optional<std::string>(matches, "body"),
            .status = take_optional<PullStatus>(matches, "status"),
            .visibility = take_optional<PullVisibility>(matches, "visibility")};
}

ListPullsArgs ListPullsArgs::from_matches(Matches& matches) {
    return {.paging = PagingArgs::from_matches(matches),
            .repo = take_required<std::string>(matches, "repo"),
            .status = take_optional<PullStatus>(matches, "status"),
            .target_ref = take_optional<std::string>(matches, "target_ref"),
            .created_by = take_optional<std::string>(matches, "created_by"),
            .merged_by = take_optional<std::string>(matches, "merged_by"),
            .closed_by = take_optional<std::string>(matches, "closed_by"),
            .visibility = take_optional<PullVisibility>(matches, "visibility")};
}

UpdatePullArgs UpdatePullArgs::from_matches(Matches& matches) {
    // source_ref and target_ref become optional when updating, and there is no source_repo field.
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number"),
            .source_ref = take_optional<std::string>(matches, "source_ref"),
            .target_ref = take_optional<std::string>(matches, "target_ref"),
            .title = take_optional<std::string>(matches, "title"),
            .body = take_optional<std::string>(matches, "body"),
            .visibility = take_optional<PullVisibility>(matches, "visibility")};
}

LockScopeArgs LockScopeArgs::from_matches(Matches& matches) {
    // Both may come back empty, since neither definition is required.
    return {.team = take_optional<std::string>(matches, "team"), .repo = take_optional<std::string>(matches, "repo")};
}

TimerScopeArgs TimerScopeArgs::from_matches(Matches& matches) {
    return {.team = take_optional<std::string>(matches, "team"), .repo = take_optional<std::string>(matches, "repo")};
}

TimerScheduleArgs TimerScheduleArgs::from_matches(Matches& matches) {
    // days_of_week uses take_optional_list: no occurrence gives none, while any occurrence gives
    // all of its values.
    return {.run_in = take_optional<std::string>(matches, "run_in"),
            .run_at = take_optional<std::string>(matches, "run_at"),
            .every_seconds = take_optional<std::int32_t>(matches, "every_seconds"),
            .time_of_day = take_optional<std::string>(matches, "time_of_day"),
            .days_of_week = take_optional_list<std::string>(matches, "days_of_week"),
            .timezone = take_optional<std::string>(matches, "timezone")};
}

UpdateBranchProtectionArgs UpdateBranchProtectionArgs::from_matches(Matches& matches) {
    // Two required positionals come first, then eight optional settings, each empty when left out.
    return {.repo = take_required<std::string>(matches, "repo"),
            .protection_uuid = take_required<std::string>(matches, "protection_uuid"),
            .pattern = take_optional<std::string>(matches, "pattern"),
            .require_pull = take_optional<bool>(matches, "require_pull"),
            .require_pull_single_commit = take_optional<bool>(matches, "require_pull_single_commit"),
            .require_fastforward = take_optional<bool>(matches, "require_fastforward"),
            .require_owner_merge = take_optional<bool>(matches, "require_owner_merge"),
            .allow_owner_bypass = take_optional<bool>(matches, "allow_owner_bypass"),
            .allow_multi_commit_fastforward_pull = take_optional<bool>(matches, "allow_multi_commit_fastforward_pull"),
            .require_num_approvals = take_optional<std::int16_t>(matches, "require_num_approvals")};
}

}  // namespace quarnel::cli
