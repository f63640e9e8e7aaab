// Users: fetching, pinging, creating, updating and deactivating one user, and a
// user's event history.

#include "api/error.hpp"
#include "dispatch/arms.hpp"
#include "dispatch/common.hpp"
#include "dispatch/paths.hpp"
#include "dispatch/stdin_text.hpp"

namespace quarnel::dispatch {

namespace {

// Request bodies: their fields stand in the order of the keys on the wire.

struct UpdateUserBody {
    OptText username, name, email;
    std::optional<bool> is_staff;
    void write(json::ObjectWriter& w) const {
        w.field("username", username).field("name", name).field("email", email).field("is_staff", is_staff);
    }
};

struct UpdateUserActivityBody {
    Text activity;
    void write(json::ObjectWriter& w) const { w.field("activity", activity); }
};

struct PingUserBody {
    Text body;
    void write(json::ObjectWriter& w) const { w.field("body", body); }
};

struct CreateUserBody {
    Text username, name, email;
    bool is_staff = false;
    void write(json::ObjectWriter& w) const {
        w.field("username", username).field("name", name).field("email", email).field("is_staff", is_staff);
    }
};

// The activity text: empty for --clear, otherwise --activity, with "-" read
// from standard input. An empty text is refused: clearing is said with --clear.
std::string resolve_activity(const std::optional<std::string>& activity, bool clear) {
    if (clear) return {};
    std::string text = text_or_stdin(activity).value_or(std::string{});
    if (text.empty()) throw AppError("--activity cannot be empty; use --clear to clear activity");
    return text;
}

// The history filters as query pairs: the cursors and page size when given,
// then every kind, then every scope, each in command-line order.
api::QueryPairs user_history_pairs(const cli::ListUserHistory& command) {
    api::QueryPairs pairs;
    api::add_pair(pairs, "before_id", command.paging.before_id);
    api::add_pair(pairs, "after_id", command.paging.after_id);
    api::add_pair(pairs, "per_page", command.paging.per_page);
    for (const auto& kind : command.kind) pairs.emplace_back("kind[]", kind);
    for (const auto& scope : command.scope) pairs.emplace_back("scope[]", scope);
    return pairs;
}

}  // namespace

// get-user, get-user-activity and delete-user send the name as typed: "self"
// reaches the server's own endpoint for the authenticated user.
void execute(ApiClient& client, const cli::GetUser& command) {
    client.get(api_path("users/{}", {command.username}));
}

void execute(ApiClient& client, const cli::GetUserActivity& command) {
    client.get(api_path("users/{}/activity", {command.username}));
}

void execute(ApiClient& client, const cli::PingUser& command) {
    const std::string username = resolve_username(client, command.username);
    const std::string text = optional_text_or_stdin(command.body).value_or(std::string{});
    client.post_json(api_path("users/{}/ping", {username}), PingUserBody{.body = text});
}

void execute(ApiClient& client, const cli::CreateUser& command) {
    const CreateUserBody body{
        .username = command.username,
        .name = command.name,
        .email = command.email,
        .is_staff = command.staff,
    };
    client.post_json("users", body);
}

void execute(ApiClient& client, const cli::UpdateUser& command) {
    const std::string target = resolve_username(client, command.target_username);
    const UpdateUserBody body{
        .username = command.username,
        .name = command.name,
        .email = command.email,
        .is_staff = command.staff,
    };
    client.put_json(api_path("users/{}", {target}), body);
}

// The activity is settled before the target is resolved, so a refused
// activity costs no request at all.
void execute(ApiClient& client, const cli::UpdateUserActivity& command) {
    const std::string activity = resolve_activity(command.activity, command.clear);
    const std::string target = resolve_username(client, command.target_username.value_or("self"));
    client.put_json(api_path("users/{}/activity", {target}), UpdateUserActivityBody{.activity = activity});
}

void execute(ApiClient& client, const cli::DeleteUser& command) {
    client.delete_(api_path("users/{}", {command.username}));
}

void execute(ApiClient& client, const cli::ListUserHistory& command) {
    const std::string username = resolve_username(client, command.username);
    client.get_with_pairs(api_path("users/{}/history", {username}), user_history_pairs(command));
}

}  // namespace quarnel::dispatch
