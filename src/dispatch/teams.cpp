// Teams and team memberships. Slugs and usernames are sent as typed ("self" is
// an ordinary name here); the server alone judges them.

#include "dispatch/arms.hpp"
#include "dispatch/common.hpp"
#include "dispatch/paths.hpp"

namespace quarnel::dispatch {

namespace {

// Request bodies: their fields stand in the order of the keys on the wire.

struct UpdateTeamBody {
    OptText name, slug;
    void write(json::ObjectWriter& w) const { w.field("name", name).field("slug", slug); }
};

struct UpdateMemberBody {
    Text role;
    void write(json::ObjectWriter& w) const { w.field("role", role); }
};

struct CreateTeamBody {
    Text name, slug;
    void write(json::ObjectWriter& w) const { w.field("name", name).field("slug", slug); }
};

struct CreateMemberBody {
    Text username, role;
    void write(json::ObjectWriter& w) const { w.field("username", username).field("role", role); }
};

}  // namespace

// The paging pairs follow the path's own "all=true".
void execute(ApiClient& client, const cli::ListTeams& command) {
    client.get(command.all ? "teams?all=true" : "teams", query_pairs(command.paging));
}

void execute(ApiClient& client, const cli::GetTeam& command) {
    client.get(api_path("teams/{}", {command.team_slug}));
}

// The sort key goes first and unchecked; the query is opened even when empty.
void execute(ApiClient& client, const cli::GetTeamActivity& command) {
    api::QueryPairs pairs;
    api::add_pair(pairs, "sort", command.sort);
    for (auto& pair : query_pairs(command.paging)) pairs.push_back(std::move(pair));
    client.get_with_pairs(api_path("teams/{}/activity", {command.team_slug}), pairs);
}

void execute(ApiClient& client, const cli::CreateTeam& command) {
    client.post_json("teams", CreateTeamBody{.name = command.name, .slug = command.slug});
}

void execute(ApiClient& client, const cli::UpdateTeam& command) {
    client.put_json(api_path("teams/{}", {command.team_slug}),
                    UpdateTeamBody{.name = command.name, .slug = command.slug});
}

void execute(ApiClient& client, const cli::DeleteTeam& command) {
    client.delete_(api_path("teams/{}", {command.team_slug}));
}

void execute(ApiClient& client, const cli::ListMembers& command) {
    client.get(api_path("teams/{}/members", {command.team_slug}), query_pairs(command.paging));
}

// The new member's name travels in the body, not in the path.
void execute(ApiClient& client, const cli::CreateMember& command) {
    client.post_json(api_path("teams/{}/members", {command.team_slug}),
                     CreateMemberBody{.username = command.username, .role = cli::to_text(command.role)});
}

void execute(ApiClient& client, const cli::UpdateMember& command) {
    client.put_json(api_path("teams/{}/members/{}", {command.team_slug, command.username}),
                    UpdateMemberBody{.role = cli::to_text(command.role)});
}

void execute(ApiClient& client, const cli::DeleteMember& command) {
    client.delete_(api_path("teams/{}/members/{}", {command.team_slug, command.username}));
}

}  // namespace quarnel::dispatch
