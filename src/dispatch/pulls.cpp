// Pulls: create, list, fetch, update, change status, merge, protection status.

#include <cstdint>
#include <optional>

#include "dispatch/arms.hpp"
#include "dispatch/common.hpp"
#include "dispatch/paths.hpp"
#include "dispatch/stdin_text.hpp"

namespace quarnel::dispatch {

namespace {

// Request bodies: their fields stand in the order of the keys on the wire.

struct UpdatePullBody {
    // Every field is optional, so an update sends only what the command gives.
    OptText target_ref, source_ref, title, body, visibility;
    void write(json::ObjectWriter& w) const {
        w.field("target_ref", target_ref).field("source_ref", source_ref).field("title", title);
        w.field("body", body).field("visibility", visibility);
    }
};

struct UpdatePullStatusBody {
    // status is required and converted from the command's value by cli::to_text; merge_commit_oid
    // is copied as given.
    Text status;
    OptText merge_commit_oid;
    void write(json::ObjectWriter& w) const { w.field("status", status).field("merge_commit_oid", merge_commit_oid); }
};

struct CreatePullBody {
    // These four are required; body, status and visibility may be left unset.
    Text source_repo, source_ref, target_ref, title;
    OptText body, status, visibility;
    void write(json::ObjectWriter& w) const {
        w.field("source_repo", source_repo).field("source_ref", source_ref).field("target_ref", target_ref);
        w.field("title", title).field("body", body).field("status", status).field("visibility", visibility);
    }
};

struct MergePullBody {
    // Each expected oid is forwarded unchanged when given.
    OptText expected_target_oid, expected_source_oid, message;
    void write(json::ObjectWriter& w) const {
        w.field("expected_target_oid", expected_target_oid).field("expected_source_oid", expected_source_oid);
        w.field("message", message);
    }
};

// The query of list-pulls: one pair for each option given, in this order
// whatever the order of the options on the command line.
struct PullsQuery {
    // page and per_page come from the shared paging arguments as unsigned 32-bit counts.
    std::optional<std::uint32_t> page;
    std::optional<std::uint32_t> per_page;
    OptText status;
    OptText target_ref;
    OptText created_by;
    OptText merged_by;
    OptText closed_by;
    OptText visibility;

    api::QueryPairs to_pairs() const {
        api::QueryPairs pairs;
        // Each add_pair call takes an optional value, so a filter the user left out adds no pair.
        api::add_pair(pairs, "page", page);
        api::add_pair(pairs, "per_page", per_page);
        api::add_pair(pairs, "status", status);
        api::add_pair(pairs, "target_ref", target_ref);
        api::add_pair(pairs, "created_by", created_by);
        api::add_pair(pairs, "merged_by", merged_by);
        api::add_pair(pairs, "closed_by", closed_by);
        api::add_pair(pairs, "visibility", visibility);
        return pairs;
    }
};

// status and visibility are converted through optional_text, while the ref and user filters are
// copied as they are.
PullsQuery pulls_query(const cli::ListPullsArgs& args) {
    return {.page = args.paging.page,
            .per_page = args.paging.per_page,
            .status = optional_text(args.status),
            .target_ref = args.target_ref,
            .created_by = args.created_by,
            .merged_by = args.merged_by,
            .closed_by = args.closed_by,
            .visibility = optional_text(args.visibility)};
}

}  // namespace

void execute(ApiClient& client, const cli::CreatePull& command) {
    const cli::CreatePullArgs& args = command.args;
    // The repo is resolved before the body is read from the option or stdin.
    const RepoPath repo = resolve_repo_path(client, args.repo);
    const std::optional<std::string> body = optional_text_or_stdin(args.body);
    // The repo prefix goes in whole, giving "<repo>/pulls".
    client.post_json(api_path("{}/pulls", {repo}), CreatePullBody{.source_repo = args.source_repo,
                                                                  .source_ref = args.source_ref,
                                                                  .target_ref = args.target_ref,
                                                                  .title = args.title,
                                                                  .body = body,
                                                                  .status = optional_text(args.status),
                                                                  .visibility = optional_text(args.visibility)});
}

void execute(ApiClient& client, const cli::ListPulls& command) {
    const cli::ListPullsArgs& args = command.args;
    const RepoPath repo = resolve_repo_path(client, args.repo);
    // The filters travel as query pairs, not in the path, so none of them is segment-encoded.
    client.get(api_path("{}/pulls", {repo}), pulls_query(args).to_pairs());
}

void execute(ApiClient& client, const cli::GetPull& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // The pull number becomes plain digits.
    client.get(api_path("{}/pulls/{}", {repo, command.number}));
}

void execute(ApiClient& client, const cli::UpdatePull& command) {
    const cli::UpdatePullArgs& args = command.args;
    const RepoPath repo = resolve_repo_path(client, args.repo);
    const std::optional<std::string> body = optional_text_or_stdin(args.body);
    // PUT to the pull's own path with only the given fields.
    client.put_json(api_path("{}/pulls/{}", {repo, args.number}),
                    UpdatePullBody{.target_ref = args.target_ref,
                                   .source_ref = args.source_ref,
                                   .title = args.title,
                                   .body = body,
                                   .visibility = optional_text(args.visibility)});
}

void execute(ApiClient& client, const cli::UpdatePullStatus& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // Status changes have their own "/status" path, separate from the general update.
    client.put_json(
        api_path("{}/pulls/{}/status", {repo, command.number}),
        UpdatePullStatusBody{.status = cli::to_text(command.status), .merge_commit_oid = command.merge_commit_oid});
}

void execute(ApiClient& client, const cli::MergePull& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // The merge message may come from stdin like a body; the expected oids come only from options.
    const std::optional<std::string> message = optional_text_or_stdin(command.message);
    client.post_json(api_path("{}/pulls/{}/merge", {repo, command.number}),
                     MergePullBody{.expected_target_oid = command.expected_target_oid,
                                   .expected_source_oid = command.expected_source_oid,
                                   .message = message});
}

void execute(ApiClient& client, const cli::GetPullProtection& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // GET of the pull's "/protection" subpath.
    client.get(api_path("{}/pulls/{}/protection", {repo, command.number}));
}

}  // namespace quarnel::dispatch
