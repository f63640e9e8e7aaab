// The event history: a cursor-paged list, one event by id, and the live tail.

#include "catalogue/catalogue.hpp"
#include "cli/groups.hpp"

namespace quarnel::catalogue {

// Registers a repeatable string option whose flag name equals its id, so "scope" becomes --scope.
// The Append action collects every occurrence in order, e.g. --kind a --kind b yields two values
// rather than the last one winning.
static void add_repeated_filter(cli::ArgList& args, std::string_view id, std::string_view value_name,
                                std::string_view help) {
    args.push_back({.id = id, .long_name = id, .value_name = value_name, .action = cli::Action::Append, .help = help});
}

// The scope filters of list-events; tail-events gets the same ones from its group.
static void define_list_events(cli::ArgList& args) {
    // Cursor paging arguments are pushed first, so they precede the scope filters in this argument
    // list.
    cli::CursorPagingArgs::define_arguments(args);
    add_repeated_filter(args, "scope", "SCOPE", "Scope filter. Repeat to include multiple scopes");
    // The id stays scope_self while the flag is --self. SetTrue with the boolean type makes it a
    // switch that takes no value.
    args.push_back({.id = "scope_self",
                    .long_name = "self",
                    .value_name = {},
                    .type = &cli::vt::boolean,
                    .action = cli::Action::SetTrue,
                    .help = "Shortcut for --scope self"});
    // None of these filters is marked required, so these definitions do not themselves enforce the
    // "at least one scope" rule in the help text.
    add_repeated_filter(args, "team", "TEAM", "Shortcut for `--scope team:<slug>`. Repeat for multiple teams");
    add_repeated_filter(args, "repo", "REPO", "Shortcut for `--scope repo:<locator>`. Repeat for multiple repos");
    add_repeated_filter(args, "thread", "THREAD", "Shortcut for `--scope thread:<locator>/<number>`");
    add_repeated_filter(args, "user", "USER", "Shortcut for `--scope user:<username>`. Repeat for multiple users");
    add_repeated_filter(args, "kind", "KIND", "Event kind filter. Repeat to include multiple kinds");
}

static void define_get_event(cli::ArgList& args) {
    // An empty long_name makes this a positional argument. It is required and parsed as a signed
    // 64-bit integer, as in `get-event 123`.
    args.push_back({.id = "id",
                    .long_name = {},
                    .value_name = "ID",
                    .type = &cli::vt::i64,
                    .required = true,
                    .help = "Event id"});
}

static void define_tail_events(cli::ArgList& args) {
    // Tail-events declares nothing of its own here; all its arguments, including the scope
    // filters, come from the TailEventsArgs group.
    cli::TailEventsArgs::define_arguments(args);
}

// Values are given in order: command name, one-line summary, full help text, then the function
// that fills in its arguments.
const cli::SubcommandDef list_events = {
    "list-events",
    "List events in the history API.",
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
    define_list_events,
};

const cli::SubcommandDef get_event = {
    "get-event",
    "Fetch one event by id.",
    "Fetch one event by id.\n\n"
    "Returns a single event detail object.\n\n"
    "Example:\n\n"
    "  get-event 123",
    define_get_event,
};

// Unlike list-events, no cursor paging arguments are added; the help examples resume with
// --last-event-id instead.
const cli::SubcommandDef tail_events = {
    "tail-events",
    "Tail events over SSE.",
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
    define_tail_events,
};

}  // namespace quarnel::catalogue
