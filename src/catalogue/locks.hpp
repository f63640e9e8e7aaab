/*
 * Declares the lease-lock subcommands as record structs whose static bind registers members on a
 * builder by member pointer. AcquireLock holds the lock name, scope, an optional request UUID, and
 * lease and wait lengths. The three ticket commands hold the lock name, ticket UUID and scope, and
 * heartbeat adds a new lease length. The templates in locks take the record type, so shared fields
 * get one id and help text. kScopeHelp describes the scope group wherever it is bound.
 */
#pragma once
// Lease locks: acquiring (or queueing for) a lock, and polling, renewing and
// releasing a ticket. A lock belongs to a team, a repo or the authenticated user.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/arguments/groups.hpp"
#include "cli/arguments/values.hpp"
#include "cli/engine/bind.hpp"

namespace quarnel::cli {

namespace locks {

// Help for the team and repo scope options, passed with every lock_scope group so the wording and
// access rules read the same in all four commands.
inline constexpr ScopeArgs::ScopeHelp kScopeHelp{
    .team = "Address a team lock. Requires active team membership",
    .repo = "Address a repo lock. Requires maintainer access",
};

// Registers Record::lock_name as a positional. The help varies because acquire-lock states the
// allowed characters while the ticket commands pass none.
template <class Record>
void bind_lock_name(auto& arguments, std::string_view help) {
    arguments.positional(&Record::lock_name, {.id = "lock_name", .help = help});
}

// The positionals and scope that name one ticket of one lock.
template <class Record>
void bind_ticket_locator(auto& arguments) {
    // Empty help, so the ticket commands' lock name positional carries no description.
    bind_lock_name<Record>(arguments, {});
    arguments.positional(&Record::ticket_uuid, {.id = "ticket_uuid"});
    // The scope group is bound after lock_name and ticket_uuid, so the two positionals come first.
    arguments.group(&Record::lock_scope, kScopeHelp);
}

template <class Record>
void bind_lease_seconds(auto& arguments, std::string_view help) {
    // has_default marks the record's initializer as the value kept when --lease-seconds is absent.
    // That initializer is 60 seconds in both AcquireLock and HeartbeatLockTicket.
    arguments.option(&Record::lease_seconds, {.id = "lease_seconds", .has_default = true, .help = help});
}

}  // namespace locks

struct AcquireLock {
    static constexpr SubcommandText subcommand{
        .name = "acquire-lock",
        .about = "Acquire or queue for a lease lock.",
        .long_about =
            "Acquire or queue for a lease lock.\n"
            "\n"
            "Omit --team and --repo for your user scope. Preserve --request-uuid\n"
            "when retrying so the request is idempotent.",
    };

    std::string lock_name;
    LockScopeArgs lock_scope;
    // Empty unless given. Per the help, a UUID is generated when it is omitted, and resending the
    // same one on retry is what makes the request idempotent.
    std::optional<std::string> request_uuid;
    std::int32_t lease_seconds = 60;
    // Zero by default, so without --wait-seconds a request for a held lock fails at once instead
    // of queueing.
    std::int32_t wait_seconds = 0;

    static void bind(auto& arguments) {
        using R = AcquireLock;
        locks::bind_lock_name<R>(arguments, "Lock name: 1-200 ASCII letters, digits, '.', '_', or '-'");
        arguments.group(&R::lock_scope, locks::kScopeHelp);
        arguments.option(&R::request_uuid,
                         {.id = "request_uuid", .help = "Stable idempotency UUID. Generated when omitted"});
        locks::bind_lease_seconds<R>(arguments, "Lease length in seconds");
        arguments.option(&R::wait_seconds, {.id = "wait_seconds",
                                            .has_default = true,
                                            .help = "Maximum queue wait in seconds. Zero fails immediately when held"});
    }
};

struct GetLockTicket {
    static constexpr SubcommandText subcommand{
        .name = "get-lock-ticket",
        .about = "Poll an owned lock ticket",
    };

    std::string lock_name;
    std::string ticket_uuid;
    LockScopeArgs lock_scope;

    // Takes the ticket locator alone: lock name, ticket UUID, then scope.
    static void bind(auto& arguments) { locks::bind_ticket_locator<GetLockTicket>(arguments); }
};

struct HeartbeatLockTicket {
    static constexpr SubcommandText subcommand{
        .name = "heartbeat-lock-ticket",
        .about = "Renew the lease for a held lock ticket",
    };

    std::string lock_name;
    std::string ticket_uuid;
    LockScopeArgs lock_scope;
    // The renewal length starts at the same 60 seconds as AcquireLock's lease.
    std::int32_t lease_seconds = 60;

    static void bind(auto& arguments) {
        locks::bind_ticket_locator<HeartbeatLockTicket>(arguments);
        locks::bind_lease_seconds<HeartbeatLockTicket>(arguments, "New lease length in seconds");
    }
};

struct ReleaseLockTicket {
    static constexpr SubcommandText subcommand{
        .name = "release-lock-ticket",
        .about = "Idempotently release a held ticket or cancel a waiter",
    };

    std::string lock_name;
    std::string ticket_uuid;
    LockScopeArgs lock_scope;

    static void bind(auto& arguments) { locks::bind_ticket_locator<ReleaseLockTicket>(arguments); }
};

}  // namespace quarnel::cli
