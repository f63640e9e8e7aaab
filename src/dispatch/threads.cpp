// Threads: list, create, update, delete, fetch, and the thread tree.

#include "dispatch/threads.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "dispatch/arms.hpp"
#include "dispatch/common.hpp"
#include "dispatch/paths.hpp"
#include "dispatch/stdin_text.hpp"
#include "dispatch/thread_tree.hpp"

namespace quarnel::dispatch {

namespace {

// Request bodies: their fields stand in the order of the keys on the wire.

struct UpdateThreadBody {
    // Every field is optional for the PATCH. The create body differs only in making title and body
    // required.
    OptText title, body, kind, status, priority, size;
    void write(json::ObjectWriter& w) const {
        w.field("title", title).field("body", body).field("kind", kind).field("status", status);
        w.field("priority", priority).field("size", size);
    }
};

struct CreateThreadBody {
    Text title, body;
    OptText kind, status, priority, size;
    void write(json::ObjectWriter& w) const {
        w.field("title", title).field("body", body).field("kind", kind).field("status", status);
        w.field("priority", priority).field("size", size);
    }
};

// The query of list-threads; its pairs keep a fixed order whatever the order
// of the options on the command line.
struct ThreadsQuery {
    std::optional<std::uint32_t> page;
    std::optional<std::uint32_t> per_page;
    std::optional<std::string_view> sort;
    std::vector<std::string_view> statuses;
    std::vector<std::string_view> priorities;
    std::vector<std::string_view> kinds;
    std::vector<std::string_view> sizes;
    std::optional<std::string_view> search;

    // Pairs come out in a fixed order: page, per_page, sort, then the repeated filters, then
    // search. For example, "--status open --status closed" adds status=open then status=closed.
    api::QueryPairs to_pairs() const {
        api::QueryPairs pairs;
        api::add_pair(pairs, "page", page);
        api::add_pair(pairs, "per_page", per_page);
        api::add_pair(pairs, "sort", sort);
        add_each(pairs, "status", statuses);
        add_each(pairs, "priority", priorities);
        add_each(pairs, "kind", kinds);
        add_each(pairs, "size", sizes);
        api::add_pair(pairs, "search", search);
        return pairs;
    }

private:
    // Each element adds its own pair under the same key. An empty list adds nothing.
    static void add_each(api::QueryPairs& pairs, std::string_view name, const std::vector<std::string_view>& texts) {
        for (std::string_view text : texts) pairs.emplace_back(std::string(name), std::string(text));
    }
};

// The request texts of a list of enumeration values, element by element.
template <class E>
std::vector<std::string_view> value_texts(const std::vector<E>& values) {
    std::vector<std::string_view> texts;
    texts.reserve(values.size());
    // The list order is kept, so repeated pairs follow the command-line order.
    for (E value : values) texts.push_back(cli::to_text(value));
    return texts;
}

// The query holds string_views into args, so it must not outlive the command. ListThreads builds
// and uses it within one call.
ThreadsQuery threads_query(const cli::ListThreadsArgs& args) {
    return ThreadsQuery{.page = args.paging.page,
                        .per_page = args.paging.per_page,
                        .sort = optional_text(args.sort),
                        .statuses = value_texts(args.status),
                        .priorities = value_texts(args.priority),
                        .kinds = value_texts(args.kind),
                        .sizes = value_texts(args.size),
                        .search = args.search};
}

std::string thread_path(const RepoPath& repo, std::int32_t number) {
    // The repo path and the thread number are both formatted by api_path.
    return api_path("{}/threads/{}", {repo, number});
}

}  // namespace

std::optional<api::QueryPairs> replies_sort_pairs(const std::optional<cli::ThreadSort>& sort) {
    if (!sort) return std::nullopt;
    // A single pair, so the replies query carries at most the sort key.
    return api::QueryPairs{{"sort", std::string(cli::to_text(*sort))}};
}

void execute(ApiClient& client, const cli::ListThreads& command) {
    const cli::ListThreadsArgs& args = command.args;
    // The repo is resolved before the query is built, so a failed resolution sends no list
    // request.
    const RepoPath repo = resolve_repo_path(client, args.repo);
    const ThreadsQuery query = threads_query(args);
    client.get_with_pairs(api_path("{}/threads", {repo}), query.to_pairs());
}

void execute(ApiClient& client, const cli::CreateThread& command) {
    const cli::CreateThreadArgs& args = command.args;
    const RepoPath repo = resolve_repo_path(client, args.repo);
    // The name "--body" makes an absent value fail as "--body is required". Standard input is read
    // only after the repo is resolved.
    const std::string body = required_text_or_stdin(args.body, "--body");
    const CreateThreadBody record{.title = args.title,
                                  .body = body,
                                  .kind = optional_text(args.kind),
                                  .status = optional_text(args.status),
                                  .priority = optional_text(args.priority),
                                  .size = optional_text(args.size)};
    client.post_json(api_path("{}/threads", {repo}), record);
}

void execute(ApiClient& client, const cli::UpdateThread& command) {
    const cli::UpdateThreadArgs& args = command.args;
    const RepoPath repo = resolve_repo_path(client, args.repo);
    // An absent body stays absent in the record, while "-" reads standard input.
    const std::optional<std::string> body = optional_text_or_stdin(args.body);
    const UpdateThreadBody record{.title = args.title,
                                  .body = body,
                                  .kind = optional_text(args.kind),
                                  .status = optional_text(args.status),
                                  .priority = optional_text(args.priority),
                                  .size = optional_text(args.size)};
    // Sent as PATCH, unlike the POST of create.
    client.patch_json(thread_path(repo, args.number), record);
}

void execute(ApiClient& client, const cli::DeleteThread& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    client.delete_(thread_path(repo, command.number));
}

void execute(ApiClient& client, const cli::GetThread& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    client.get(thread_path(repo, command.number));
}

void execute(ApiClient& client, const cli::GetThreadTree& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // The thread is fetched first and parsed, not printed. If this request fails, the replies are
    // never requested.
    json::JsonValue thread = client.get_json<json::JsonValue>(thread_path(repo, command.number));
    // With no sort key the pairs are empty, so the replies request has no query.
    const api::QueryPairs pairs = replies_sort_pairs(command.sort).value_or(api::QueryPairs{});
    json::JsonValue replies =
        client.get_json<json::JsonValue>(api_path("{}/threads/{}/replies", {repo, command.number}), pairs);
    // Both documents are moved into one object, which is printed once.
    api::print_json(assemble_thread_tree(std::move(thread), std::move(replies)));
}

}  // namespace quarnel::dispatch
