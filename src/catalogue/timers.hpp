/*
 * Declares the timer subcommands as plain records. Each record pairs a static SubcommandText,
 * holding its name and help, with a static bind that hands member pointers and argument specs to
 * the arguments builder. Every record carries a TimerScopeArgs group bound with the shared
 * kScopeHelp, so one wording covers team and repo scoping in all five subcommands. The templates
 * in the timers namespace take the record type as a parameter and reach a fixed member name, so
 * any record passed to them must declare that member. The order of the positional calls inside a
 * bind sets the order in which users type those values, for example the uuid before the message in
 * update-timer.
 */
#pragma once
// Timers: listing, fetching, creating, updating and deleting the timers of a
// team, a repo or the authenticated user.

#include <optional>
#include <string>
#include <string_view>

#include "cli/arguments/groups.hpp"
#include "cli/engine/bind.hpp"

namespace quarnel::cli {

namespace timers {

// Designated initializers put each text on its named field of ScopeArgs::ScopeHelp. Every record
// here passes this one object unchanged to its scope group, so editing it changes the help of all
// five subcommands at once.
inline constexpr ScopeArgs::ScopeHelp kScopeHelp{
    .team = "Address a team's timers. Requires team ownership",
    .repo =
        "Address a repo's timers. Read access is enough to list or fetch; create, update, "
        "and delete require maintainer access",
};

// Record must declare a timer_uuid member, as GetTimer, UpdateTimer and DeleteTimer do. Each of
// them calls this first in its bind, so the uuid is the first positional, as in "get-timer
// abc-123".
template <class Record>
void bind_timer_uuid(auto& arguments) {
    arguments.positional(&Record::timer_uuid, {.id = "timer_uuid", .help = "Timer uuid"});
}

// The help is a parameter because list-timers uses status as a filter while create-timer and
// update-timer set it, and each caller words its allowed values differently. Record must declare a
// status member.
template <class Record>
void bind_status(auto& arguments, std::string_view help) {
    arguments.option(&Record::status, {.id = "status", .help = help});
}

}  // namespace timers

struct ListTimers {
    static constexpr SubcommandText subcommand{
        .name = "list-timers",
        .about = "List timers.",
        .long_about =
            "List timers.\n"
            "\n"
            "Timers are scoped to you, a team you own, or a repo you can read.\n"
            "\n"
            "Examples:\n"
            "\n"
            "  list-timers\n"
            "  list-timers --team platform\n"
            "  list-timers --repo teams/platform/website --status active",
    };

    TimerScopeArgs timer_scope;
    // A std::optional, so an absent --status can be told apart from any value that was given.
    std::optional<std::string> status;

    // Binds the scope group and then the status option. list-timers has no positionals, so all of
    // its examples use only flags.
    static void bind(auto& arguments) {
        arguments.group(&ListTimers::timer_scope, timers::kScopeHelp);
        timers::bind_status<ListTimers>(arguments, "Filter by status");
    }
};

struct GetTimer {
    static constexpr SubcommandText subcommand{
        .name = "get-timer",
        .about = "Fetch one timer by uuid.",
        .long_about =
            "Fetch one timer by uuid.\n"
            "\n"
            "Example:\n"
            "\n"
            "  get-timer abc-123",
    };

    std::string timer_uuid;
    TimerScopeArgs timer_scope;

    // The uuid is bound before the scope group, so it is the single positional and the scope comes
    // from flags.
    static void bind(auto& arguments) {
        timers::bind_timer_uuid<GetTimer>(arguments);
        arguments.group(&GetTimer::timer_scope, timers::kScopeHelp);
    }
};

struct CreateTimer {
    static constexpr SubcommandText subcommand{
        .name = "create-timer",
        .about = "Create a timer.",
        .long_about =
            "Create a timer.\n"
            "\n"
            "A timer emits an event carrying its message. Use --run-in or --run-at\n"
            "for a one-off, or --every-seconds or --time-of-day to repeat.\n"
            "The message defaults to stdin when omitted.\n"
            "\n"
            "Examples:\n"
            "\n"
            "  create-timer \"stand up\" --run-in 5m\n"
            "  create-timer \"daily standup\" --time-of-day 09:00 --days-of-week Mon,Tue,Wed,Thu,Fri\n"
            "  echo \"piped message\" | create-timer --run-in 1h",
    };

    std::string message = "-";  // standard input, so the message is never absent
    TimerScopeArgs timer_scope;
    // Bound without a help table, unlike the scope group, so the schedule flags keep their own
    // wording.
    TimerScheduleArgs schedule;
    std::optional<std::string> status;

    static void bind(auto& arguments) {
        using R = CreateTimer;
        // has_default marks this positional as one that may be left out, so "echo \"piped
        // message\" | create-timer --run-in 1h" parses with the member's initial "-". It is the
        // only positional, so the first bare word is always the message.
        arguments.positional(&R::message, {.id = "message",
                                           .has_default = true,
                                           .help = "Message delivered with the event. Defaults to stdin when omitted"});
        arguments.group(&R::timer_scope, timers::kScopeHelp);
        arguments.group(&R::schedule);
        // The initial status help allows only active or paused; update-timer also allows
        // cancelled.
        timers::bind_status<R>(arguments, "Initial status: active or paused");
    }
};

struct UpdateTimer {
    static constexpr SubcommandText subcommand{
        .name = "update-timer",
        .about = "Update a timer.",
        .long_about =
            "Update a timer.\n"
            "\n"
            "Schedule flags replace the whole schedule, because the one-off and\n"
            "repeating shapes are mutually exclusive.\n"
            "\n"
            "Examples:\n"
            "\n"
            "  update-timer abc-123 \"new message\"\n"
            "  update-timer abc-123 --status paused\n"
            "  echo \"piped\" | update-timer abc-123 -",
    };

    std::string timer_uuid;
    // Unlike CreateTimer's message, this member starts empty and its spec has no has_default. Per
    // the help, stdin is used only when "-" is passed explicitly.
    std::optional<std::string> message;
    TimerScopeArgs timer_scope;
    std::optional<std::string> status;
    TimerScheduleArgs schedule;

    static void bind(auto& arguments) {
        using R = UpdateTimer;
        // The uuid is bound before the message, so in "update-timer abc-123 -" abc-123 lands in
        // timer_uuid and "-" in message.
        timers::bind_timer_uuid<R>(arguments);
        arguments.positional(&R::message, {.id = "message", .help = "New message. Pass '-' to read from stdin"});
        arguments.group(&R::timer_scope, timers::kScopeHelp);
        // The help here lists cancelled in addition to the two statuses that create-timer offers.
        timers::bind_status<R>(arguments, "New status: active, paused, or cancelled");
        arguments.group(&R::schedule);
    }
};

struct DeleteTimer {
    static constexpr SubcommandText subcommand{
        .name = "delete-timer",
        .about = "Delete a timer.",
        .long_about =
            "Delete a timer.\n"
            "\n"
            "Example:\n"
            "\n"
            "  delete-timer abc-123",
    };

    std::string timer_uuid;
    TimerScopeArgs timer_scope;

    static void bind(auto& arguments) {
        // Same uuid-then-scope shape as GetTimer, so the two commands are typed alike.
        timers::bind_timer_uuid<DeleteTimer>(arguments);
        arguments.group(&DeleteTimer::timer_scope, timers::kScopeHelp);
    }
};

}  // namespace quarnel::cli
