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

// uploads
void execute(ApiClient&, const cli::ListFileUploads&) { not_built("list-file-uploads"); }
void execute(ApiClient&, const cli::GetFileUpload&) { not_built("get-file-upload"); }
void execute(ApiClient&, const cli::CreateFileUpload&) { not_built("create-file-upload"); }
void execute(ApiClient&, const cli::UpdateFileUpload&) { not_built("update-file-upload"); }
void execute(ApiClient&, const cli::DeleteFileUpload&) { not_built("delete-file-upload"); }
void execute(ApiClient&, const cli::DownloadFileUploadContent&) { not_built("download-file-upload-content"); }
void execute(ApiClient&, const cli::AttachFile&) { not_built("attach-file"); }
void execute(ApiClient&, const cli::DetachFile&) { not_built("detach-file"); }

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

}  // namespace quarnel::dispatch
