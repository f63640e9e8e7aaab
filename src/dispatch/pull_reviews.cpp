// Pull reviews: one pull's reviews, listed, fetched, created, updated, deleted.

#include "dispatch/arms.hpp"
#include "dispatch/common.hpp"
#include "dispatch/paths.hpp"
#include "dispatch/stdin_text.hpp"

namespace quarnel::dispatch {

namespace {

// Request bodies: their fields stand in the order of the keys on the wire.

struct UpdatePullReviewBody {
    // Both fields are optional here, so an update can carry either one alone.
    OptText status, body;
    void write(json::ObjectWriter& w) const { w.field("status", status).field("body", body); }
};

// Unlike the update, creating a review requires both status and body.
struct CreatePullReviewBody {
    Text status, body;
    void write(json::ObjectWriter& w) const { w.field("status", status).field("body", body); }
};

std::string reviews_path(const RepoPath& repo, std::int32_t number) {
    // The number passes through the integral PathPiece constructor as plain digits.
    return api_path("{}/pulls/{}/reviews", {repo, number});
}

std::string review_path(const RepoPath& repo, std::int32_t number, const std::string& review_uuid) {
    // review_uuid is percent-encoded as one segment, so an empty uuid throws before any request.
    return api_path("{}/pulls/{}/reviews/{}", {repo, number, review_uuid});
}

}  // namespace

void execute(ApiClient& client, const cli::ListPullReviews& command) {
    // The repo is resolved before any request, and a bare slug adds one GET of the authenticated
    // user.
    const RepoPath repo = resolve_repo_path(client, command.repo);
    client.get(reviews_path(repo, command.number));
}

void execute(ApiClient& client, const cli::GetPullReview& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    client.get(review_path(repo, command.number, command.review_uuid));
}

void execute(ApiClient& client, const cli::CreatePullReview& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // The body is read only after the locator resolves, so a bad locator fails before stdin is
    // consumed.
    const std::string body = required_text_or_stdin(command.body, "--body");
    client.post_json(reviews_path(repo, command.number),
                     CreatePullReviewBody{.status = cli::to_text(command.status), .body = body});
}

void execute(ApiClient& client, const cli::UpdatePullReview& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // nullopt when neither --body nor stdin supplies text, so the body field stays unset.
    const std::optional<std::string> body = optional_text_or_stdin(command.body);
    client.put_json(review_path(repo, command.number, command.review_uuid),
                    UpdatePullReviewBody{.status = optional_text(command.status), .body = body});
}

void execute(ApiClient& client, const cli::DeletePullReview& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // The same path as get and update, sent with DELETE.
    client.delete_(review_path(repo, command.number, command.review_uuid));
}

}  // namespace quarnel::dispatch
