// The event history: a cursor-paged list, one event by id, and the live tail.

#include "api/error.hpp"
#include "dispatch/arms.hpp"
#include "dispatch/event_stream.hpp"
#include "dispatch/paths.hpp"

namespace quarnel::dispatch {

namespace {

// The query of list-events. Its pairs go out as before_id, after_id and per_page, then one "scope"
// pair for each filter and one "kind" pair for each kind, in the order given.
struct EventsQuery {
    std::optional<std::int64_t> before_id;
    std::optional<std::int64_t> after_id;
    std::optional<std::uint32_t> per_page;
    ScopeFilterList scopes;
    std::vector<std::string> kinds;

    api::QueryPairs to_pairs() const {
        api::QueryPairs pairs;
        api::add_pair(pairs, "before_id", before_id);
        api::add_pair(pairs, "after_id", after_id);
        api::add_pair(pairs, "per_page", per_page);
        for (const auto& scope : scopes) pairs.emplace_back("scope", scope);
        for (const auto& kind : kinds) pairs.emplace_back("kind", kind);
        return pairs;
    }
};

// The filters of list-events or tail-events; the server wants at least one.
template <class Args>
ScopeFilterList required_scope_filters(const Args& args) {
    // The raw --scope values come first, then "self", then the prefixed shortcuts; the list is
    // empty only when none of these options was given.
    ScopeFilterList filters =
        expand_scope_filters(args.scope, args.scope_self, args.team, args.repo, args.thread, args.user);
    // Checked before any request, so a command without filters never reaches the server.
    if (filters.empty()) throw AppError("at least one scope filter is required");
    return filters;
}

}  // namespace

void execute(ApiClient& client, const cli::ListEvents& command) {
    const cli::ListEventsArgs& args = command.args;
    ScopeFilterList scopes = required_scope_filters(args);
    // The two cursors point in opposite directions and only one may be set. This check runs after
    // the scope check, so a command lacking both scopes and a single cursor reports the scope
    // error.
    if (args.paging.before_id && args.paging.after_id) {
        throw AppError("only one of --before-id or --after-id may be set");
    }
    const EventsQuery query{args.paging.before_id, args.paging.after_id, args.paging.per_page, std::move(scopes),
                            args.kind};
    client.get_with_pairs("events", query.to_pairs());
}

void execute(ApiClient& client, const cli::GetEvent& command) { client.get(api_path("events/{}", {command.id})); }

void execute(ApiClient& client, const cli::TailEvents& command) {
    const cli::TailEventsArgs& args = command.args;
    // tail_events never returns. It reconnects after each body ends, sending the latest event id
    // as Last-Event-ID, and leaves only by throwing an AppError. The typed last_event_id seeds the
    // first request.
    TailEventsQuery query{required_scope_filters(args), args.kind, args.html};
    tail_events(client, query, args.last_event_id, args.raw);
}

}  // namespace quarnel::dispatch
