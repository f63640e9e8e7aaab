// API tokens. A token value appears only in the server's answer, which the
// request function prints; these arms keep no copy of it and write it nowhere.

#include "dispatch/arms.hpp"
#include "dispatch/common.hpp"
#include "dispatch/paths.hpp"

namespace quarnel::dispatch {

namespace {

// Request bodies: their fields stand in the order of the keys on the wire.

struct CreateApiTokenBody {
    Text name;
    OptText expires_at, username;
    void write(json::ObjectWriter& w) const {
        w.field("name", name).field("expires_at", expires_at).field("username", username);
    }
};

// The token that authenticates the request is named "self" by the API.
constexpr std::string_view kCurrentToken = "self";

std::string api_token_path(std::string_view uuid) { return api_path("api-tokens/{}", {uuid}); }

// "username" (left out for "self": the server lists the caller's own tokens
// by default), then "page" and "per_page".
api::QueryPairs list_api_token_pairs(const cli::ListApiTokens& command) {
    api::QueryPairs pairs;
    if (command.username && *command.username != "self") api::add_pair(pairs, "username", command.username);
    const api::QueryPairs paging = query_pairs(command.paging);
    pairs.insert(pairs.end(), paging.begin(), paging.end());
    return pairs;
}

}  // namespace

void execute(ApiClient& client, const cli::GetApiToken& command) {
    client.get(api_token_path(command.uuid.value_or(std::string(kCurrentToken))));
}

void execute(ApiClient& client, const cli::ListApiTokens& command) {
    client.get_with_pairs("api-tokens", list_api_token_pairs(command));
}

void execute(ApiClient& client, const cli::CreateApiToken& command) {
    client.post_json(
        "api-tokens",
        CreateApiTokenBody{.name = command.name, .expires_at = command.expires_at, .username = command.username});
}

void execute(ApiClient& client, const cli::RevokeApiToken& command) {
    client.put_json(api_path("api-tokens/{}/revoke", {command.uuid}), json::JsonValue::object());
}

void execute(ApiClient& client, const cli::DeleteApiToken& command) { client.delete_(api_token_path(command.uuid)); }

}  // namespace quarnel::dispatch
