/*
 * Builds the argument lists of the lease-lock subcommands by appending entries to a cli::ArgList,
 * and exposes each command as a SubcommandDef. Each SubcommandDef holds a name, short help, long
 * help and the define function that fills the list. Acquire takes a lock name, scope and queueing
 * flags. The three ticket commands share add_ticket_locator, which appends the lock name, ticket
 * UUID and scope in that order.
 */
#include "catalogue/catalogue.hpp"
#include "cli/groups.hpp"
#include "cli/values.hpp"

namespace quarnel::catalogue {

// Pushes a required entry with an empty long_name, so it has no flag and is passed by position.
// Callers differ only in help, and the ticket locator passes none.
static void add_lock_name(cli::ArgList& args, std::string_view help) {
    args.push_back({.id = "lock_name", .long_name = {}, .value_name = "LOCK_NAME", .required = true, .help = help});
}

// The positionals and scope that name one ticket of one lock.
static void add_ticket_locator(cli::ArgList& args) {
    add_lock_name(args, {});
    args.push_back({.id = "ticket_uuid", .long_name = {}, .value_name = "TICKET_UUID", .required = true});
    // Scope entries come from LockScopeArgs and are appended after both positionals.
    cli::LockScopeArgs::define_arguments(args);
}

static void add_lease_seconds(cli::ArgList& args, std::string_view help) {
    // The default is the text returned by cli::default_text_lease_seconds, not a literal here.
    // Values are typed as i32.
    args.push_back({.id = "lease_seconds",
                    .long_name = "lease-seconds",
                    .value_name = "LEASE_SECONDS",
                    .type = &cli::vt::i32,
                    .default_value = cli::default_text_lease_seconds(),
                    .help = help});
}

static void define_acquire_lock(cli::ArgList& args) {
    add_lock_name(args, "Lock name: 1-200 ASCII letters, digits, '.', '_', or '-'");
    cli::LockScopeArgs::define_arguments(args);
    args.push_back({.id = "request_uuid",
                    .long_name = "request-uuid",
                    .value_name = "REQUEST_UUID",
                    .help = "Stable idempotency UUID. Generated when omitted"});
    add_lease_seconds(args, "Lease length in seconds");
    // Queue wait also takes its default from a text helper. The help describes zero as failing at
    // once when the lock is held, instead of queueing.
    args.push_back({.id = "wait_seconds",
                    .long_name = "wait-seconds",
                    .value_name = "WAIT_SECONDS",
                    .type = &cli::vt::i32,
                    .default_value = cli::default_text_wait_seconds(),
                    .help = "Maximum queue wait in seconds. Zero fails immediately when held"});
}

static void define_get_lock_ticket(cli::ArgList& args) { add_ticket_locator(args); }

static void define_heartbeat_lock_ticket(cli::ArgList& args) {
    add_ticket_locator(args);
    add_lease_seconds(args, "New lease length in seconds");
}

static void define_release_lock_ticket(cli::ArgList& args) { add_ticket_locator(args); }

const cli::SubcommandDef acquire_lock = {
    "acquire-lock",
    "Acquire or queue for a lease lock.",
    "Acquire or queue for a lease lock.\n"
    "\n"
    "Omit --team and --repo for your user scope. Preserve --request-uuid\n"
    "when retrying so the request is idempotent.",
    define_acquire_lock};

// The three ticket commands give an empty long help string.
const cli::SubcommandDef get_lock_ticket = {
    "get-lock-ticket",
    "Poll an owned lock ticket",
    "",
    define_get_lock_ticket};

const cli::SubcommandDef heartbeat_lock_ticket = {
    "heartbeat-lock-ticket",
    "Renew the lease for a held lock ticket",
    "",
    define_heartbeat_lock_ticket};

const cli::SubcommandDef release_lock_ticket = {
    "release-lock-ticket",
    "Idempotently release a held ticket or cancel a waiter",
    "",
    define_release_lock_ticket};

}  // namespace quarnel::catalogue
