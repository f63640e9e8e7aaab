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

// threads
void execute(ApiClient&, const cli::ListThreads&) { not_built("list-threads"); }
void execute(ApiClient&, const cli::CreateThread&) { not_built("create-thread"); }
void execute(ApiClient&, const cli::UpdateThread&) { not_built("update-thread"); }
void execute(ApiClient&, const cli::DeleteThread&) { not_built("delete-thread"); }
void execute(ApiClient&, const cli::GetThread&) { not_built("get-thread"); }
void execute(ApiClient&, const cli::GetThreadTree&) { not_built("get-thread-tree"); }

// replies
void execute(ApiClient&, const cli::CreateReply&) { not_built("create-reply"); }
void execute(ApiClient&, const cli::ListReplies&) { not_built("list-replies"); }
void execute(ApiClient&, const cli::ListThreadParticipants&) { not_built("list-thread-participants"); }
void execute(ApiClient&, const cli::GetReply&) { not_built("get-reply"); }
void execute(ApiClient&, const cli::UpdateReply&) { not_built("update-reply"); }
void execute(ApiClient&, const cli::DeleteReply&) { not_built("delete-reply"); }
void execute(ApiClient&, const cli::ListReplyVersions&) { not_built("list-reply-versions"); }
void execute(ApiClient&, const cli::GetReplyVersion&) { not_built("get-reply-version"); }
void execute(ApiClient&, const cli::DeleteReplyVersion&) { not_built("delete-reply-version"); }

// forks
void execute(ApiClient&, const cli::CreateFork&) { not_built("create-fork"); }
void execute(ApiClient&, const cli::ListForks&) { not_built("list-forks"); }
void execute(ApiClient&, const cli::GetFork&) { not_built("get-fork"); }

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

// api_tokens
void execute(ApiClient&, const cli::GetApiToken&) { not_built("get-api-token"); }
void execute(ApiClient&, const cli::ListApiTokens&) { not_built("list-api-tokens"); }
void execute(ApiClient&, const cli::CreateApiToken&) { not_built("create-api-token"); }
void execute(ApiClient&, const cli::RevokeApiToken&) { not_built("revoke-api-token"); }
void execute(ApiClient&, const cli::DeleteApiToken&) { not_built("delete-api-token"); }

}  // namespace quarnel::dispatch
