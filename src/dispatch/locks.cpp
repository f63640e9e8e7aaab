// Lease locks: acquire a ticket, then poll, renew or release it.

#include <optional>
#include <string>

#include "api/error.hpp"
#include "dispatch/arms.hpp"
#include "dispatch/common.hpp"
#include "dispatch/paths.hpp"
#include "dispatch/uuid.hpp"

namespace quarnel::dispatch {

namespace {

AppError err_request_uuid(AppError cause) {
    return AppError("--request-uuid must be a UUID", std::move(cause));
}

// Request bodies: their fields stand in the order of the keys on the wire.

struct HeartbeatLockTicketBody {
    std::int32_t lease_seconds = 0;
    void write(json::ObjectWriter& w) const { w.field("lease_seconds", lease_seconds); }
};

struct AcquireLockBody {
    Text request_uuid;
    std::int32_t lease_seconds = 0, wait_seconds = 0;
    void write(json::ObjectWriter& w) const {
        w.field("request_uuid", request_uuid).field("lease_seconds", lease_seconds);
        w.field("wait_seconds", wait_seconds);
    }
};

// The typed request UUID, or a new random one; the typed text is sent as typed
// (not normalised), so a retry with the same text is the same request.
std::string request_uuid_or_new(const std::optional<std::string>& request_uuid) {
    if (request_uuid) return *request_uuid;
    return format_uuid(new_v4_uuid());
}

void require_uuid(const std::string& text) {
    try {
        parse_uuid(text);
    } catch (AppError& reason) {
        throw err_request_uuid(std::move(reason));
    }
}

template <class Command>
std::string ticket_path(ApiClient& client, const Command& command) {
    const std::string tickets =
        resolve_lock_tickets_path(client, command.lock_scope.team, command.lock_scope.repo, command.lock_name);
    return api_path("{}/{}", {ScopePath{tickets}, command.ticket_uuid});
}

}  // namespace

void execute(ApiClient& client, const cli::AcquireLock& command) {
    const std::string request_uuid = request_uuid_or_new(command.request_uuid);
    require_uuid(request_uuid);
    const std::string tickets =
        resolve_lock_tickets_path(client, command.lock_scope.team, command.lock_scope.repo, command.lock_name);
    client.post_json(tickets, AcquireLockBody{.request_uuid = request_uuid,
                                              .lease_seconds = command.lease_seconds,
                                              .wait_seconds = command.wait_seconds});
}

void execute(ApiClient& client, const cli::GetLockTicket& command) { client.get(ticket_path(client, command)); }

void execute(ApiClient& client, const cli::HeartbeatLockTicket& command) {
    const std::string path = ticket_path(client, command);
    client.put_json(path, HeartbeatLockTicketBody{.lease_seconds = command.lease_seconds});
}

void execute(ApiClient& client, const cli::ReleaseLockTicket& command) { client.delete_(ticket_path(client, command)); }

}  // namespace quarnel::dispatch
