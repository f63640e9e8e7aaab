/*
 * Timer subcommands are defined for the catalogue. Each define_ function appends argument specs to
 * an ArgList, and each SubcommandDef pairs a command's name and help text with that function.
 * Every timer command takes the scope arguments from TimerScopeArgs, and create and update also
 * take TimerScheduleArgs. Commands that address one timer push its uuid positional first, so in
 * update-timer it comes before the message. Status is added through add_status with help text
 * chosen per command.
 */
#include "catalogue/catalogue.hpp"
#include "cli/groups.hpp"

namespace quarnel::catalogue {

// The uuid is a required bare positional, as in "get-timer abc-123".
static void add_timer_uuid(cli::ArgList& args) {
    args.push_back(
        {.id = "timer_uuid", .long_name = {}, .value_name = "TIMER_UUID", .required = true, .help = "Timer uuid"});
}

// The help is passed in because each command lists different statuses: a filter, active or paused,
// or active, paused or cancelled. There is no .type, so no value type checks those words here.
static void add_status(cli::ArgList& args, std::string_view help) {
    args.push_back({.id = "status", .long_name = "status", .value_name = "STATUS", .help = help});
}

// Scope arguments first, then the status filter. For example: "list-timers --repo
// teams/platform/website --status active".
static void define_list_timers(cli::ArgList& args) {
    cli::TimerScopeArgs::define_arguments(args);
    add_status(args, "Filter by status");
}

static void define_get_timer(cli::ArgList& args) {
    add_timer_uuid(args);
    cli::TimerScopeArgs::define_arguments(args);
}

// The message is an optional positional pushed before scope and schedule. In "echo \"piped
// message\" | create-timer --run-in 1h" it is left out and takes its default.
static void define_create_timer(cli::ArgList& args) {
    // "-" stands for standard input, so the message is never absent.
    args.push_back({.id = "message",
                    .long_name = {},
                    .value_name = "MESSAGE",
                    .default_value = "-",
                    .help = "Message delivered with the event. Defaults to stdin when omitted"});
    cli::TimerScopeArgs::define_arguments(args);
    cli::TimerScheduleArgs::define_arguments(args);
    add_status(args, "Initial status: active or paused");
}

// The uuid comes first, then the message. The message has no default_value, unlike create-timer,
// so stdin is used only when '-' is written, as in "update-timer abc-123 -".
static void define_update_timer(cli::ArgList& args) {
    add_timer_uuid(args);
    args.push_back({.id = "message",
                    .long_name = {},
                    .value_name = "MESSAGE",
                    .help = "New message. Pass '-' to read from stdin"});
    cli::TimerScopeArgs::define_arguments(args);
    add_status(args, "New status: active, paused, or cancelled");
    // The schedule arguments come last here. Per the update-timer help, any schedule flag replaces
    // the whole schedule.
    cli::TimerScheduleArgs::define_arguments(args);
}

// delete-timer also takes the scope arguments along with the uuid.
static void define_delete_timer(cli::ArgList& args) {
    add_timer_uuid(args);
    cli::TimerScopeArgs::define_arguments(args);
}

const cli::SubcommandDef list_timers = {
    "list-timers",
    "List timers.",
    "List timers.\n"
    "\n"
    "Timers are scoped to you, a team you own, or a repo you can read.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  list-timers\n"
    "  list-timers --team platform\n"
    "  list-timers --repo teams/platform/website --status active",
    define_list_timers};

const cli::SubcommandDef get_timer = {
    "get-timer",
    "Fetch one timer by uuid.",
    "Fetch one timer by uuid.\n"
    "\n"
    "Example:\n"
    "\n"
    "  get-timer abc-123",
    define_get_timer};

// The examples show the two schedule shapes: a one-off with --run-in, and a repeat with
// --time-of-day and --days-of-week.
const cli::SubcommandDef create_timer = {
    "create-timer",
    "Create a timer.",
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
    define_create_timer};

const cli::SubcommandDef update_timer = {
    "update-timer",
    "Update a timer.",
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
    define_update_timer};

const cli::SubcommandDef delete_timer = {
    "delete-timer",
    "Delete a timer.",
    "Delete a timer.\n"
    "\n"
    "Example:\n"
    "\n"
    "  delete-timer abc-123",
    define_delete_timer};

}  // namespace quarnel::catalogue
