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
        arguments.option(&PagingArgs::page,
                         {.id = "page", .long_name = "page", .value_name = "PAGE", .help = "Page number (1-based)"});
        arguments.option(
            &PagingArgs::per_page,
            {.id = "per_page", .long_name = "per-page", .value_name = "PER_PAGE", .help = "Results per page"});
    }
};

// Lists that page by event id.
struct CursorPagingArgs {
    std::optional<std::int64_t> before_id;
    std::optional<std::int64_t> after_id;
    std::optional<std::uint32_t> per_page;

    static void bind(auto& arguments) {
        arguments.option(&CursorPagingArgs::before_id, {.id = "before_id",
                                                        .long_name = "before-id",
                                                        .value_name = "BEFORE_ID",
                                                        .help = "Return rows with ids less than this value"});
        arguments.option(&CursorPagingArgs::after_id, {.id = "after_id",
                                                       .long_name = "after-id",
                                                       .value_name = "AFTER_ID",
                                                       .help = "Return rows with ids greater than this value"});
        arguments.option(
            &CursorPagingArgs::per_page,
            {.id = "per_page", .long_name = "per-page", .value_name = "PER_PAGE", .help = "Results per page"});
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
        arguments.option(
            &ScopeArgs::team,
            {.id = "team", .long_name = "team", .value_name = "TEAM", .conflicts = {"repo"}, .help = help.team});
        arguments.option(&ScopeArgs::repo,
                         {.id = "repo", .long_name = "repo", .value_name = "REPO", .help = help.repo});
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
        arguments.option(&AttachmentTargetArgs::thread, {.id = "thread",
                                                         .long_name = "thread",
                                                         .value_name = "THREAD",
                                                         .conflicts = {"pull", "review"},
                                                         .help = "Thread number for a thread or reply target"});
        arguments.option(&AttachmentTargetArgs::reply, {.id = "reply",
                                                        .long_name = "reply",
                                                        .value_name = "REPLY",
                                                        .conflicts = {"pull", "review"},
                                                        .requires_ = {"thread"},
                                                        .help = "Reply number. Requires --thread"});
        arguments.option(&AttachmentTargetArgs::pull, {.id = "pull",
                                                       .long_name = "pull",
                                                       .value_name = "PULL",
                                                       .conflicts = {"thread", "reply"},
                                                       .help = "Pull number for a pull or review target"});
        arguments.option(&AttachmentTargetArgs::review, {.id = "review",
                                                         .long_name = "review",
                                                         .value_name = "REVIEW",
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
                                                      .long_name = "run-in",
                                                      .value_name = "RUN_IN",
                                                      .conflicts = {"run_at", "every_seconds", "time_of_day"},
                                                      .help = "Fire once after this duration, for example 5m or 2h"});
        arguments.option(&TimerScheduleArgs::run_at, {.id = "run_at",
                                                      .long_name = "run-at",
                                                      .value_name = "RUN_AT",
                                                      .conflicts = {"every_seconds", "time_of_day"},
                                                      .help = "Fire once at this RFC 3339 instant"});
        arguments.option(&TimerScheduleArgs::every_seconds, {.id = "every_seconds",
                                                             .long_name = "every-seconds",
                                                             .value_name = "EVERY_SECONDS",
                                                             .conflicts = {"time_of_day"},
                                                             .help = "Repeat on a fixed period in seconds"});
        arguments.option(&TimerScheduleArgs::time_of_day,
                         {.id = "time_of_day",
                          .long_name = "time-of-day",
                          .value_name = "TIME_OF_DAY",
                          .requires_ = {"days_of_week"},
                          .help = "Repeat at this local time of day, as HH:MM. Requires --days-of-week"});
        arguments.option(&TimerScheduleArgs::days_of_week,
                         {.id = "days_of_week",
                          .long_name = "days-of-week",
                          .value_name = "DAYS_OF_WEEK",
                          .delimiter = ',',
                          .help = "Days to repeat on: Sun, Mon, Tue, Wed, Thu, Fri, Sat, or all"});
        arguments.option(&TimerScheduleArgs::timezone,
                         {.id = "timezone",
                          .long_name = "timezone",
                          .value_name = "TIMEZONE",
                          .help = "IANA timezone the time of day is evaluated in. Defaults to UTC"});
    }
};

}  // namespace quarnel::cli
