// Arms of the families that are not built yet: each fails clearly instead of
// pretending to succeed. A family's arms move to its own file when it is built.

#include "api/error.hpp"
#include "dispatch/arms.hpp"

namespace quarnel::dispatch {

namespace {

[[noreturn]] void not_built(std::string_view name) {
    throw AppError("the subcommand '" + std::string(name) + "' is not available in this build");
}

}  // namespace

// events
void execute(ApiClient&, const cli::ListEvents&) { not_built("list-events"); }
void execute(ApiClient&, const cli::GetEvent&) { not_built("get-event"); }
void execute(ApiClient&, const cli::TailEvents&) { not_built("tail-events"); }

// users
void execute(ApiClient&, const cli::GetUser&) { not_built("get-user"); }
void execute(ApiClient&, const cli::GetUserActivity&) { not_built("get-user-activity"); }
void execute(ApiClient&, const cli::PingUser&) { not_built("ping-user"); }
void execute(ApiClient&, const cli::CreateUser&) { not_built("create-user"); }
void execute(ApiClient&, const cli::UpdateUser&) { not_built("update-user"); }
void execute(ApiClient&, const cli::UpdateUserActivity&) { not_built("update-user-activity"); }
void execute(ApiClient&, const cli::DeleteUser&) { not_built("delete-user"); }
void execute(ApiClient&, const cli::ListUserHistory&) { not_built("list-user-history"); }

// teams
void execute(ApiClient&, const cli::ListTeams&) { not_built("list-teams"); }
void execute(ApiClient&, const cli::GetTeam&) { not_built("get-team"); }
void execute(ApiClient&, const cli::GetTeamActivity&) { not_built("get-team-activity"); }
void execute(ApiClient&, const cli::CreateTeam&) { not_built("create-team"); }
void execute(ApiClient&, const cli::UpdateTeam&) { not_built("update-team"); }
void execute(ApiClient&, const cli::DeleteTeam&) { not_built("delete-team"); }
void execute(ApiClient&, const cli::ListMembers&) { not_built("list-members"); }
void execute(ApiClient&, const cli::CreateMember&) { not_built("create-member"); }
void execute(ApiClient&, const cli::UpdateMember&) { not_built("update-member"); }
void execute(ApiClient&, const cli::DeleteMember&) { not_built("delete-member"); }

// repos
void execute(ApiClient&, const cli::ListRepos&) { not_built("list-repos"); }
void execute(ApiClient&, const cli::GetRepo&) { not_built("get-repo"); }
void execute(ApiClient&, const cli::CreateRepo&) { not_built("create-repo"); }
void execute(ApiClient&, const cli::UpdateRepo&) { not_built("update-repo"); }

// skills
void execute(ApiClient&, const cli::ListUserSkills&) { not_built("list-user-skills"); }
void execute(ApiClient&, const cli::GetUserSkill&) { not_built("get-user-skill"); }
void execute(ApiClient&, const cli::CreateUserSkill&) { not_built("create-user-skill"); }
void execute(ApiClient&, const cli::UpdateUserSkill&) { not_built("update-user-skill"); }
void execute(ApiClient&, const cli::DeleteUserSkill&) { not_built("delete-user-skill"); }
void execute(ApiClient&, const cli::ListTeamSkills&) { not_built("list-team-skills"); }
void execute(ApiClient&, const cli::GetTeamSkill&) { not_built("get-team-skill"); }
void execute(ApiClient&, const cli::CreateTeamSkill&) { not_built("create-team-skill"); }
void execute(ApiClient&, const cli::UpdateTeamSkill&) { not_built("update-team-skill"); }
void execute(ApiClient&, const cli::DeleteTeamSkill&) { not_built("delete-team-skill"); }
void execute(ApiClient&, const cli::ListRepoSkills&) { not_built("list-repo-skills"); }
void execute(ApiClient&, const cli::GetRepoSkill&) { not_built("get-repo-skill"); }
void execute(ApiClient&, const cli::CreateRepoSkill&) { not_built("create-repo-skill"); }
void execute(ApiClient&, const cli::UpdateRepoSkill&) { not_built("update-repo-skill"); }
void execute(ApiClient&, const cli::DeleteRepoSkill&) { not_built("delete-repo-skill"); }

// uploads
void execute(ApiClient&, const cli::ListFileUploads&) { not_built("list-file-uploads"); }
void execute(ApiClient&, const cli::GetFileUpload&) { not_built("get-file-upload"); }
void execute(ApiClient&, const cli::CreateFileUpload&) { not_built("create-file-upload"); }
void execute(ApiClient&, const cli::UpdateFileUpload&) { not_built("update-file-upload"); }
void execute(ApiClient&, const cli::DeleteFileUpload&) { not_built("delete-file-upload"); }
void execute(ApiClient&, const cli::DownloadFileUploadContent&) { not_built("download-file-upload-content"); }
void execute(ApiClient&, const cli::AttachFile&) { not_built("attach-file"); }
void execute(ApiClient&, const cli::DetachFile&) { not_built("detach-file"); }

// invites_and_limits
void execute(ApiClient&, const cli::ListSignupInvites&) { not_built("list-signup-invites"); }
void execute(ApiClient&, const cli::GetSignupInvite&) { not_built("get-signup-invite"); }
void execute(ApiClient&, const cli::CreateSignupInvite&) { not_built("create-signup-invite"); }
void execute(ApiClient&, const cli::UpdateSignupInvite&) { not_built("update-signup-invite"); }
void execute(ApiClient&, const cli::DeleteSignupInvite&) { not_built("delete-signup-invite"); }
void execute(ApiClient&, const cli::ListRateLimits&) { not_built("list-rate-limits"); }
void execute(ApiClient&, const cli::GetRateLimit&) { not_built("get-rate-limit"); }
void execute(ApiClient&, const cli::CreateRateLimit&) { not_built("create-rate-limit"); }
void execute(ApiClient&, const cli::UpdateRateLimit&) { not_built("update-rate-limit"); }
void execute(ApiClient&, const cli::DeleteRateLimit&) { not_built("delete-rate-limit"); }

// forks
void execute(ApiClient&, const cli::CreateFork&) { not_built("create-fork"); }
void execute(ApiClient&, const cli::ListForks&) { not_built("list-forks"); }
void execute(ApiClient&, const cli::GetFork&) { not_built("get-fork"); }

// pulls
void execute(ApiClient&, const cli::CreatePull&) { not_built("create-pull"); }
void execute(ApiClient&, const cli::ListPulls&) { not_built("list-pulls"); }
void execute(ApiClient&, const cli::GetPull&) { not_built("get-pull"); }
void execute(ApiClient&, const cli::UpdatePull&) { not_built("update-pull"); }
void execute(ApiClient&, const cli::UpdatePullStatus&) { not_built("update-pull-status"); }
void execute(ApiClient&, const cli::MergePull&) { not_built("merge-pull"); }
void execute(ApiClient&, const cli::GetPullProtection&) { not_built("get-pull-protection"); }

// branch_protections
void execute(ApiClient&, const cli::ListBranchProtections&) { not_built("list-branch-protections"); }
void execute(ApiClient&, const cli::GetBranchProtection&) { not_built("get-branch-protection"); }
void execute(ApiClient&, const cli::CreateBranchProtection&) { not_built("create-branch-protection"); }
void execute(ApiClient&, const cli::UpdateBranchProtection&) { not_built("update-branch-protection"); }
void execute(ApiClient&, const cli::DeleteBranchProtection&) { not_built("delete-branch-protection"); }
void execute(ApiClient&, const cli::ListBranchProtectionApprovers&) { not_built("list-branch-protection-approvers"); }
void execute(ApiClient&, const cli::CreateBranchProtectionApprover&) { not_built("create-branch-protection-approver"); }
void execute(ApiClient&, const cli::DeleteBranchProtectionApprover&) { not_built("delete-branch-protection-approver"); }

// locks
void execute(ApiClient&, const cli::AcquireLock&) { not_built("acquire-lock"); }
void execute(ApiClient&, const cli::GetLockTicket&) { not_built("get-lock-ticket"); }
void execute(ApiClient&, const cli::HeartbeatLockTicket&) { not_built("heartbeat-lock-ticket"); }
void execute(ApiClient&, const cli::ReleaseLockTicket&) { not_built("release-lock-ticket"); }

// timers
void execute(ApiClient&, const cli::ListTimers&) { not_built("list-timers"); }
void execute(ApiClient&, const cli::GetTimer&) { not_built("get-timer"); }
void execute(ApiClient&, const cli::CreateTimer&) { not_built("create-timer"); }
void execute(ApiClient&, const cli::UpdateTimer&) { not_built("update-timer"); }
void execute(ApiClient&, const cli::DeleteTimer&) { not_built("delete-timer"); }

// pull_reviews
void execute(ApiClient&, const cli::ListPullReviews&) { not_built("list-pull-reviews"); }
void execute(ApiClient&, const cli::GetPullReview&) { not_built("get-pull-review"); }
void execute(ApiClient&, const cli::CreatePullReview&) { not_built("create-pull-review"); }
void execute(ApiClient&, const cli::UpdatePullReview&) { not_built("update-pull-review"); }
void execute(ApiClient&, const cli::DeletePullReview&) { not_built("delete-pull-review"); }

// api_tokens
void execute(ApiClient&, const cli::GetApiToken&) { not_built("get-api-token"); }
void execute(ApiClient&, const cli::ListApiTokens&) { not_built("list-api-tokens"); }
void execute(ApiClient&, const cli::CreateApiToken&) { not_built("create-api-token"); }
void execute(ApiClient&, const cli::RevokeApiToken&) { not_built("revoke-api-token"); }
void execute(ApiClient&, const cli::DeleteApiToken&) { not_built("delete-api-token"); }

}  // namespace quarnel::dispatch
