// Branch protections of a repo and their trusted approvers.

#include "dispatch/arms.hpp"
#include "dispatch/common.hpp"
#include "dispatch/paths.hpp"

namespace quarnel::dispatch {

namespace {

// Request bodies: their fields stand in the order of the keys on the wire.

// The two protection bodies have the same keys; an update leaves out the
// fields not given.
void write_protection_fields(json::ObjectWriter& w, const auto& body) {
    // `auto` lets this one function serve both bodies. For the create body every member is a plain
    // value, so all eight keys are written each time.
    w.field("branch_pattern", body.branch_pattern).field("require_pull", body.require_pull);
    w.field("require_pull_single_commit", body.require_pull_single_commit);
    w.field("require_fastforward", body.require_fastforward).field("require_owner_merge", body.require_owner_merge);
    w.field("allow_owner_bypass", body.allow_owner_bypass);
    w.field("allow_multi_commit_fastforward_pull", body.allow_multi_commit_fastforward_pull);
    w.field("require_num_approvals", body.require_num_approvals);
}

// Every member is optional and is filled from UpdateBranchProtectionArgs.
struct UpdateBranchProtectionBody {
    OptText branch_pattern;
    std::optional<bool> require_pull, require_pull_single_commit, require_fastforward, require_owner_merge,
        allow_owner_bypass, allow_multi_commit_fastforward_pull;
    std::optional<std::int16_t> require_num_approvals;
    // The keys come from the shared writer, so create and update always send them in the same
    // order.
    void write(json::ObjectWriter& w) const {
        write_protection_fields(w, *this);
    }
};

// The create arm sets every member by name, so these defaults (fast-forward true, the other
// switches false, zero approvals) only apply where a member is left out of the initialiser list.
struct CreateBranchProtectionBody {
    Text branch_pattern;
    bool require_pull = false, require_pull_single_commit = false, require_fastforward = true,
         require_owner_merge = false, allow_owner_bypass = false, allow_multi_commit_fastforward_pull = false;
    std::int16_t require_num_approvals = 0;
    void write(json::ObjectWriter& w) const {
        write_protection_fields(w, *this);
    }
};

// The body names only the user uuid; the protection comes from the path.
struct CreateBranchProtectionApproverBody {
    Text user_uuid;
    void write(json::ObjectWriter& w) const { w.field("user_uuid", user_uuid); }
};

// Repo path first, then the protection uuid; `approvers_path` extends the same shape.
std::string protection_path(const RepoPath& repo, const std::string& protection_uuid) {
    return api_path("{}/protections/{}", {repo, protection_uuid});
}

std::string approvers_path(const RepoPath& repo, const std::string& protection_uuid) {
    return api_path("{}/protections/{}/approvers", {repo, protection_uuid});
}

}  // namespace

void execute(ApiClient& client, const cli::ListBranchProtections& command) {
    // Each arm turns the repo argument into a RepoPath with `resolve_repo_path`, which is given
    // the client, before it builds any path.
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // The branch filter is passed as an optional query pair built from the command's `branch`.
    client.get(api_path("{}/protections", {repo}), api::OptionalQueryPair{.key = "branch", .value = command.branch});
}

void execute(ApiClient& client, const cli::GetBranchProtection& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    client.get(protection_path(repo, command.protection_uuid));
}

void execute(ApiClient& client, const cli::CreateBranchProtection& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // POST to the collection path; the server answer is what the request prints.
    client.post_json(
        api_path("{}/protections", {repo}),
        CreateBranchProtectionBody{.branch_pattern = command.pattern,
                                   .require_pull = command.require_pull,
                                   .require_pull_single_commit = command.require_pull_single_commit,
                                   .require_fastforward = command.require_fastforward,
                                   .require_owner_merge = command.require_owner_merge,
                                   .allow_owner_bypass = command.allow_owner_bypass,
                                   .allow_multi_commit_fastforward_pull = command.allow_multi_commit_fastforward_pull,
                                   .require_num_approvals = command.require_num_approvals});
}

void execute(ApiClient& client, const cli::UpdateBranchProtection& command) {
    // Unlike the other arms, update reads its fields from the UpdateBranchProtectionArgs group
    // held in `command.args`.
    const cli::UpdateBranchProtectionArgs& args = command.args;
    const RepoPath repo = resolve_repo_path(client, args.repo);
    // PUT to the single protection's path, sending only the fields that were given.
    client.put_json(
        protection_path(repo, args.protection_uuid),
        UpdateBranchProtectionBody{.branch_pattern = args.pattern,
                                   .require_pull = args.require_pull,
                                   .require_pull_single_commit = args.require_pull_single_commit,
                                   .require_fastforward = args.require_fastforward,
                                   .require_owner_merge = args.require_owner_merge,
                                   .allow_owner_bypass = args.allow_owner_bypass,
                                   .allow_multi_commit_fastforward_pull = args.allow_multi_commit_fastforward_pull,
                                   .require_num_approvals = args.require_num_approvals});
}

void execute(ApiClient& client, const cli::DeleteBranchProtection& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // Delete targets one protection by uuid.
    client.delete_(protection_path(repo, command.protection_uuid));
}

void execute(ApiClient& client, const cli::ListBranchProtectionApprovers& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    client.get(approvers_path(repo, command.protection_uuid));
}

void execute(ApiClient& client, const cli::CreateBranchProtectionApprover& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // Adds one approver to the protection named in the path.
    client.post_json(approvers_path(repo, command.protection_uuid),
                     CreateBranchProtectionApproverBody{.user_uuid = command.user_uuid});
}

void execute(ApiClient& client, const cli::DeleteBranchProtectionApprover& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // Written inline: the approvers path with the user uuid appended.
    client.delete_(api_path("{}/protections/{}/approvers/{}", {repo, command.protection_uuid, command.user_uuid}));
}

}  // namespace quarnel::dispatch
