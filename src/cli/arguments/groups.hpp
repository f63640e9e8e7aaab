#pragma once
// Argument groups that several subcommands take over: records of arguments
// that a subcommand record holds by value as one field, bound where the
// subcommand's `bind` calls `arguments.group(&Record::field)` (see
// cli/engine/bind.hpp). The groups that belong to one subcommand alone stand
// beside it in its family's catalogue file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/engine/bind.hpp"

namespace quarnel::cli {

// Page-numbered lists.
struct PagingArgs {
    std::optional<std::uint32_t> page;
    std::optional<std::uint32_t> per_page;

    static void bind(auto& arguments) {
        arguments.option(&PagingArgs::page, {.id = "page", .help = "Page number (1-based)"});
        arguments.option(&PagingArgs::per_page, {.id = "per_page", .help = "Results per page"});
    }
};

// Lists that page by event id.
struct CursorPagingArgs {
    std::optional<std::int64_t> before_id;
    std::optional<std::int64_t> after_id;
    std::optional<std::uint32_t> per_page;

    static void bind(auto& arguments) {
        arguments.option(&CursorPagingArgs::before_id,
                         {.id = "before_id", .help = "Return rows with ids less than this value"});
        arguments.option(&CursorPagingArgs::after_id,
                         {.id = "after_id", .help = "Return rows with ids greater than this value"});
        arguments.option(&CursorPagingArgs::per_page, {.id = "per_page", .help = "Results per page"});
    }
};

// The owner of locks and of timers: a team, a repo, or (neither given) the
// authenticated user. Locks and timers word the help of the two options
// differently, so each family passes its own `ScopeHelp` to `bind`.
struct ScopeArgs {
    std::optional<std::string> team;
    std::optional<std::string> repo;

    struct ScopeHelp {
        std::string_view team;
        std::string_view repo;
    };

    static void bind(auto& arguments, const ScopeHelp& help) {
        arguments.option(&ScopeArgs::team, {.id = "team", .conflicts = {"repo"}, .help = help.team});
        arguments.option(&ScopeArgs::repo, {.id = "repo", .help = help.repo});
    }
};

using LockScopeArgs = ScopeArgs;
using TimerScopeArgs = ScopeArgs;

// The thread, reply, pull or pull review that a file is attached to or detached
// from; the relations leave five accepted shapes, the empty one included.
struct AttachmentTargetArgs {
    std::optional<std::int32_t> thread;
    std::optional<std::int32_t> reply;
    std::optional<std::int32_t> pull;
    std::optional<std::string> review;

    static void bind(auto& arguments) {
        arguments.option(
            &AttachmentTargetArgs::thread,
            {.id = "thread", .conflicts = {"pull", "review"}, .help = "Thread number for a thread or reply target"});
        arguments.option(&AttachmentTargetArgs::reply, {.id = "reply",
                                                        .conflicts = {"pull", "review"},
                                                        .requires_ = {"thread"},
                                                        .help = "Reply number. Requires --thread"});
        arguments.option(
            &AttachmentTargetArgs::pull,
            {.id = "pull", .conflicts = {"thread", "reply"}, .help = "Pull number for a pull or review target"});
        arguments.option(&AttachmentTargetArgs::review, {.id = "review",
                                                         .conflicts = {"thread", "reply"},
                                                         .requires_ = {"pull"},
                                                         .help = "Pull review UUID. Requires --pull"});
    }
};

// A timer's schedule: one-off (--run-in, --run-at) or repeating
// (--every-seconds, or --time-of-day on --days-of-week); the four are
// mutually exclusive.
struct TimerScheduleArgs {
    std::optional<std::string> run_in;
    std::optional<std::string> run_at;
    std::optional<std::int32_t> every_seconds;
    std::optional<std::string> time_of_day;
    std::optional<std::vector<std::string>> days_of_week;
    std::optional<std::string> timezone;

    static void bind(auto& arguments) {
        arguments.option(&TimerScheduleArgs::run_in, {.id = "run_in",
                                                      .conflicts = {"run_at", "every_seconds", "time_of_day"},
                                                      .help = "Fire once after this duration, for example 5m or 2h"});
        arguments.option(&TimerScheduleArgs::run_at, {.id = "run_at",
                                                      .conflicts = {"every_seconds", "time_of_day"},
                                                      .help = "Fire once at this RFC 3339 instant"});
        arguments.option(
            &TimerScheduleArgs::every_seconds,
            {.id = "every_seconds", .conflicts = {"time_of_day"}, .help = "Repeat on a fixed period in seconds"});
        arguments.option(&TimerScheduleArgs::time_of_day,
                         {.id = "time_of_day",
                          .requires_ = {"days_of_week"},
                          .help = "Repeat at this local time of day, as HH:MM. Requires --days-of-week"});
        arguments.option(&TimerScheduleArgs::days_of_week,
                         {.id = "days_of_week",
                          .delimiter = ',',
                          .help = "Days to repeat on: Sun, Mon, Tue, Wed, Thu, Fri, Sat, or all"});
        arguments.option(&TimerScheduleArgs::timezone,
                         {.id = "timezone", .help = "IANA timezone the time of day is evaluated in. Defaults to UTC"});
    }
};

}  // namespace quarnel::cli
