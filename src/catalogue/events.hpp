/*
 * Declares the event subcommands as plain records that a binding engine fills from the command
 * line, with each record's static bind mapping fields to options, flags or positionals through
 * member pointers. ListEvents and TailEvents each bind a single argument group. That group's own
 * bind adds paging (list only) and the seven scope filters from bind_scope_filters, and
 * TailEventsArgs also adds a resume id and two output flags. GetEvent binds one positional id. The
 * subcommand text and argument ids repeat those in the catalogue definitions, so editing one
 * without the other makes them differ.
 */
#pragma once
// The event history: a cursor-paged list, one event by id, and the live tail.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments/groups.hpp"
#include "cli/engine/bind.hpp"

namespace quarnel::cli {

namespace events {

// The seven scope filters that list-events and tail-events share; `Record`
// has a field for each.
template <class Record>
void bind_scope_filters(auto& arguments) {
    // Each call names a member pointer of Record, so any record passed in needs all seven members
    // with matching types. The string filters are vectors, which fits the repeatable use described
    // in their help.
    arguments.option(&Record::scope, {.id = "scope", .help = "Scope filter. Repeat to include multiple scopes"});
    // Only this entry sets long_name, because its id scope_self differs from the flag name --self.
    // It binds to a bool rather than a vector.
    arguments.flag(&Record::scope_self, {.id = "scope_self", .long_name = "self", .help = "Shortcut for --scope self"});
    arguments.option(&Record::team,
                     {.id = "team", .help = "Shortcut for `--scope team:<slug>`. Repeat for multiple teams"});
    arguments.option(&Record::repo,
                     {.id = "repo", .help = "Shortcut for `--scope repo:<locator>`. Repeat for multiple repos"});
    arguments.option(&Record::thread, {.id = "thread", .help = "Shortcut for `--scope thread:<locator>/<number>`"});
    arguments.option(&Record::user,
                     {.id = "user", .help = "Shortcut for `--scope user:<username>`. Repeat for multiple users"});
    arguments.option(&Record::kind, {.id = "kind", .help = "Event kind filter. Repeat to include multiple kinds"});
}

}  // namespace events

struct ListEventsArgs {
    // Cursor paging fields, bound as a nested group before the scope filters.
    CursorPagingArgs paging;
    std::vector<std::string> scope;
    // Stays false unless --self is given; it is its own field, not an entry in scope.
    bool scope_self = false;
    std::vector<std::string> team;
    std::vector<std::string> repo;
    std::vector<std::string> thread;
    std::vector<std::string> user;
    std::vector<std::string> kind;

    static void bind(auto& arguments) {
        arguments.group(&ListEventsArgs::paging);
        events::bind_scope_filters<ListEventsArgs>(arguments);
    }
};

struct ListEvents {
    static constexpr SubcommandText subcommand{
        .name = "list-events",
        .about = "List events in the history API.",
        .long_about =
            "List events in the history API.\n\n"
            "Returns a cursor-paged JSON response of events. At least one\n"
            "scope filter is required in v1. Use `--scope` for raw scope\n"
            "strings or the shortcut flags below. Repeat any flag to include\n"
            "multiple values.\n\n"
            "Examples:\n\n"
            "  list-events --scope repo:teams/platform/website\n"
            "  list-events --scope thread:teams/platform/website/42 --kind reply-created\n"
            "  list-events --scope self --after-id 100 --per-page 50\n"
            "  list-events --repo teams/platform/website\n"
            "  list-events --self --team quarnel",
    };

    // Every argument lives in this one group, so the subcommand record has no other fields to
    // bind.
    ListEventsArgs args;

    static void bind(auto& arguments) { arguments.group(&ListEvents::args); }
};

struct GetEvent {
    static constexpr SubcommandText subcommand{
        .name = "get-event",
        .about = "Fetch one event by id.",
        .long_about =
            "Fetch one event by id.\n\n"
            "Returns a single event detail object.\n\n"
            "Example:\n\n"
            "  get-event 123",
    };

    // Starts at zero before binding; the parsed positional replaces it.
    std::int64_t id = 0;

    static void bind(auto& arguments) { arguments.positional(&GetEvent::id, {.id = "id", .help = "Event id"}); }
};

// Repeats the filter fields of ListEventsArgs but has no paging group. bind_scope_filters still
// accepts it because the member names and types match.
struct TailEventsArgs {
    std::vector<std::string> scope;
    bool scope_self = false;
    std::vector<std::string> team;
    std::vector<std::string> repo;
    std::vector<std::string> thread;
    std::vector<std::string> user;
    std::vector<std::string> kind;
    // Empty when --last-event-id is not given; when set, it names the event to resume after, per
    // its help text.
    std::optional<std::int64_t> last_event_id;
    bool html = false;
    // html and raw are independent on/off flags; nothing in this bind stops both from being set.
    bool raw = false;

    static void bind(auto& arguments) {
        events::bind_scope_filters<TailEventsArgs>(arguments);
        arguments.option(&TailEventsArgs::last_event_id,
                         {.id = "last_event_id", .help = "Resume from the event after this id"});
        arguments.flag(&TailEventsArgs::html,
                       {.id = "html", .help = "Stream rendered HTML partials instead of JSON event objects"});
        arguments.flag(&TailEventsArgs::raw,
                       {.id = "raw",
                        .help = "Write raw SSE bytes to stdout without extracting data fields. Reconnect and "
                                "retry tracking still work normally"});
    }
};

struct TailEvents {
    static constexpr SubcommandText subcommand{
        .name = "tail-events",
        .about = "Tail events over SSE.",
        .long_about =
            "Tail events over SSE.\n\n"
            "Opens a long-lived SSE stream from `GET /api/v1/tail-events`.\n"
            "At least one scope filter is required. Use `--scope` for raw\n"
            "scope strings or the shortcut flags below. Repeat any flag to\n"
            "include multiple values. The CLI reconnects using the server's\n"
            "`retry:` hint, carries the last seen event id forward, and treats\n"
            "temporary disconnects as a normal reconnect path.\n\n"
            "Examples:\n\n"
            "  tail-events --scope self\n"
            "  tail-events --scope repo:teams/platform/website --kind pull-created\n"
            "  tail-events --scope self --last-event-id 120\n"
            "  tail-events --scope self --html\n"
            "  tail-events --self\n"
            "  tail-events --repo teams/platform/website --kind pull-created\n"
            "  tail-events --self --team quarnel --kind thread-created\n"
            "  tail-events --self --raw",
    };

    TailEventsArgs args;

    static void bind(auto& arguments) { arguments.group(&TailEvents::args); }
};

}  // namespace quarnel::cli
