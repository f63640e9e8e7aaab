// Signup invites and stored rate-limit rules (staff only). One request each; the
// UUIDs and `--expires-at` go to the server as typed, for it to judge.

#include "dispatch/arms.hpp"
#include "dispatch/common.hpp"
#include "dispatch/paths.hpp"

namespace quarnel::dispatch {

namespace {

// Request bodies: their fields stand in the order of the keys on the wire.

struct UpdateRateLimitBody {
    // Every field is optional, so an update can name only the fields to change. They are written
    // as scope, max_requests, window_seconds, is_enabled.
    OptText scope;
    std::optional<std::int32_t> max_requests, window_seconds;
    std::optional<bool> is_enabled;
    void write(json::ObjectWriter& w) const {
        w.field("scope", scope).field("max_requests", max_requests).field("window_seconds", window_seconds);
        w.field("is_enabled", is_enabled);
    }
};

struct UpdateSignupInviteBody {
    OptText email, expires_at;
    void write(json::ObjectWriter& w) const { w.field("email", email).field("expires_at", expires_at); }
};

// Here expires_at is required and email optional, unlike the update body, where both are optional.
struct CreateSignupInviteBody {
    OptText email;
    Text expires_at;
    void write(json::ObjectWriter& w) const { w.field("email", email).field("expires_at", expires_at); }
};

struct CreateRateLimitBody {
    Text scope;
    // These defaults are always overwritten by create-rate-limit, which sets every field.
    std::int32_t max_requests = 0, window_seconds = 0;
    bool is_enabled = true;
    void write(json::ObjectWriter& w) const {
        w.field("scope", scope).field("max_requests", max_requests).field("window_seconds", window_seconds);
        w.field("is_enabled", is_enabled);
    }
};

// The query of list-signup-invites. Its pairs always come in this order,
// whatever the order of the options on the command line.
struct SignupInvitesQuery {
    // Holds references into the command, so it must not outlive it; it is built and used within a
    // single execute call.
    const cli::PagingArgs& paging;
    const std::optional<std::string>& search;
    std::optional<std::string_view> status;
    std::optional<std::string_view> sort;

    api::QueryPairs to_pairs() const {
        // Paging pairs come first, then search, status and sort.
        api::QueryPairs pairs = query_pairs(paging);
        api::add_pair(pairs, "search", search);
        api::add_pair(pairs, "status", status);
        api::add_pair(pairs, "sort", sort);
        return pairs;
    }
};

// The UUID is put into the path as typed, for the server to judge.
std::string signup_invite_path(std::string_view uuid) { return api_path("signup-invites/{}", {uuid}); }

std::string rate_limit_path(std::string_view uuid) { return api_path("rate-limits/{}", {uuid}); }

}  // namespace

void execute(ApiClient& client, const cli::ListSignupInvites& command) {
    // status and sort go through optional_text before they become pairs.
    const SignupInvitesQuery query{command.paging, command.search, optional_text(command.status),
                                   optional_text(command.sort)};
    client.get_with_pairs("signup-invites", query.to_pairs());
}

void execute(ApiClient& client, const cli::GetSignupInvite& command) {
    client.get(signup_invite_path(command.uuid));
}

void execute(ApiClient& client, const cli::CreateSignupInvite& command) {
    // The designated initializers must follow the field order: email, then expires_at.
    client.post_json("signup-invites",
                     CreateSignupInviteBody{.email = command.email, .expires_at = command.expires_at});
}

void execute(ApiClient& client, const cli::UpdateSignupInvite& command) {
    const std::string path = signup_invite_path(command.uuid);
    client.put_json(path, UpdateSignupInviteBody{.email = command.email, .expires_at = command.expires_at});
}

void execute(ApiClient& client, const cli::DeleteSignupInvite& command) {
    client.delete_(signup_invite_path(command.uuid));
}

void execute(ApiClient& client, const cli::ListRateLimits& command) {
    client.get("rate-limits", query_pairs(command.paging));
}

void execute(ApiClient& client, const cli::GetRateLimit& command) { client.get(rate_limit_path(command.uuid)); }

void execute(ApiClient& client, const cli::CreateRateLimit& command) {
    client.post_json("rate-limits", CreateRateLimitBody{.scope = command.scope,
                                                        .max_requests = command.max_requests,
                                                        .window_seconds = command.window_seconds,
                                                        .is_enabled = command.is_enabled.value_or(true)});
}

void execute(ApiClient& client, const cli::UpdateRateLimit& command) {
    const std::string path = rate_limit_path(command.uuid);
    // Every field is taken from the command unchanged, so options left out stay unset in the body.
    client.put_json(path, UpdateRateLimitBody{.scope = command.scope,
                                              .max_requests = command.max_requests,
                                              .window_seconds = command.window_seconds,
                                              .is_enabled = command.is_enabled});
}

// One DELETE on the rule's path; the answer is handled by the client.
void execute(ApiClient& client, const cli::DeleteRateLimit& command) { client.delete_(rate_limit_path(command.uuid)); }

}  // namespace quarnel::dispatch
