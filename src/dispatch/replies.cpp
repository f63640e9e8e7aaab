// Replies, thread participants and reply versions.

#include <string>
#include <string_view>
#include <vector>

#include "api/error.hpp"
#include "dispatch/arms.hpp"
#include "dispatch/common.hpp"
#include "dispatch/paths.hpp"
#include "dispatch/stdin_text.hpp"
#include "dispatch/threads.hpp"

namespace quarnel::dispatch {

namespace {

// Request bodies: their fields stand in the order of the keys on the wire.

struct UpdateReplyBody {
    // All fields are optional; links holds the objects built by reply_links.
    OptText body, kind, status;
    std::optional<std::vector<json::JsonValue>> links;
    void write(json::ObjectWriter& w) const {
        w.field("body", body).field("kind", kind).field("status", status).field("links", links);
    }
};

struct CreateReplyBody {
    // parent_reply_number is optional; kind and body are required Text.
    std::optional<std::int32_t> parent_reply_number;
    Text kind;
    OptText status;
    Text body;
    std::optional<std::vector<json::JsonValue>> links;
    void write(json::ObjectWriter& w) const {
        w.field("parent_reply_number", parent_reply_number).field("kind", kind).field("status", status);
        w.field("body", body).field("links", links);
    }
};

// A reply link: an object with the members "kind" and "target".
json::JsonValue reply_link(std::string_view kind, std::string_view target) {
    // The members are set as "kind" first, then "target".
    json::JsonValue link = json::JsonValue::object();
    link.set("kind", json::JsonValue(kind));
    link.set("target", json::JsonValue(target));
    return link;
}

// One `--link kind:target` value, split at its first ":" (the target may hold more).
json::JsonValue parse_reply_link(std::string_view text) {
    // For "issue:web:12" the kind is "issue" and the target is "web:12".
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        throw AppError("invalid link '" + std::string(text) + "', expected 'kind:target'");
    }
    const std::string_view kind = text.substr(0, colon);
    const std::string_view target = text.substr(colon + 1);
    // ":x" and "x:" both fail here, since one side of the colon is empty.
    if (kind.empty() || target.empty()) {
        throw AppError("invalid link '" + std::string(text) + "', expected non-empty kind and target");
    }
    return reply_link(kind, target);
}

// The "links" of a reply body: absent without any `--link`, so an empty list is never sent.
std::optional<std::vector<json::JsonValue>> reply_links(const std::vector<std::string>& texts) {
    if (texts.empty()) return std::nullopt;
    std::vector<json::JsonValue> links;
    links.reserve(texts.size());
    // Links are parsed in order, and the first bad one throws before any request is sent.
    for (const std::string& text : texts) links.push_back(parse_reply_link(text));
    return links;
}

std::string replies_path(const RepoPath& repo, std::int32_t number) {
    return api_path("{}/threads/{}/replies", {repo, number});
}

std::string reply_path(const RepoPath& repo, std::int32_t number, std::int32_t reply_number) {
    // The thread and reply numbers both enter as plain digits.
    return api_path("{}/threads/{}/replies/{}", {repo, number, reply_number});
}

std::string version_path(const RepoPath& repo, std::int32_t number, std::int32_t reply_number,
                         std::int32_t version) {
    // The version is an integer segment after the reply path.
    return api_path("{}/threads/{}/replies/{}/versions/{}", {repo, number, reply_number, version});
}

}  // namespace

void execute(ApiClient& client, const cli::CreateReply& command) {
    const cli::CreateReplyArgs& args = command.args;
    const RepoPath repo = resolve_repo_path(client, args.repo);
    // The body is required and is read only after the repo locator resolves.
    const std::string body = required_text_or_stdin(args.body, "--body");
    // The record is built before posting, so link errors surface before the request.
    const CreateReplyBody record{.parent_reply_number = args.parent_reply_number,
                                 .kind = cli::to_text(args.kind),
                                 .status = optional_text(args.status),
                                 .body = body,
                                 .links = reply_links(args.link)};
    client.post_json(replies_path(repo, args.number), record);
}

void execute(ApiClient& client, const cli::ListReplies& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // Without a sort, replies_sort_pairs gives nullopt and the request carries an empty query.
    const api::QueryPairs pairs = replies_sort_pairs(command.sort).value_or(api::QueryPairs{});
    client.get(replies_path(repo, command.number), pairs);
}

void execute(ApiClient& client, const cli::ListThreadParticipants& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // Participants take paging pairs, not the replies sort.
    client.get(api_path("{}/threads/{}/participants", {repo, command.number}), query_pairs(command.paging));
}

void execute(ApiClient& client, const cli::GetReply& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    client.get(reply_path(repo, command.number, command.reply_number));
}

void execute(ApiClient& client, const cli::UpdateReply& command) {
    const cli::UpdateReplyArgs& args = command.args;
    const RepoPath repo = resolve_repo_path(client, args.repo);
    const std::optional<std::string> body = optional_text_or_stdin(args.body);
    const UpdateReplyBody record{.body = body,
                                 .kind = optional_text(args.kind),
                                 .status = optional_text(args.status),
                                 .links = reply_links(args.link)};
    // Reply updates use PATCH, whereas pull and review updates use PUT.
    client.patch_json(reply_path(repo, args.number, args.reply_number), record);
}

void execute(ApiClient& client, const cli::DeleteReply& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // Deletes the reply at the same path that get and update use.
    client.delete_(reply_path(repo, command.number, command.reply_number));
}

void execute(ApiClient& client, const cli::ListReplyVersions& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // Lists every version of one reply.
    client.get(api_path("{}/threads/{}/replies/{}/versions", {repo, command.number, command.reply_number}));
}

void execute(ApiClient& client, const cli::GetReplyVersion& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // Fetches one version by its number.
    client.get(version_path(repo, command.number, command.reply_number, command.version));
}

void execute(ApiClient& client, const cli::DeleteReplyVersion& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // Deletes one version at the same path that get uses.
    client.delete_(version_path(repo, command.number, command.reply_number, command.version));
}

}  // namespace quarnel::dispatch
