#pragma once
// One arm per subcommand, defined in the family file named above each group
// (the same name as the family's catalogue file). `run` picks the arm by the
// type of the command's variant.

#include "api/client.hpp"
#include "cli/command.hpp"

namespace quarnel::dispatch {

using api::ApiClient;

// site.cpp
void execute(ApiClient& client, const cli::ListUsers& command);
void execute(ApiClient& client, const cli::GetSelf& command);
void execute(ApiClient& client, const cli::GetSiteSettings& command);
void execute(ApiClient& client, const cli::UpdateSiteSettings& command);

// events.cpp
void execute(ApiClient& client, const cli::ListEvents& command);
void execute(ApiClient& client, const cli::GetEvent& command);
void execute(ApiClient& client, const cli::TailEvents& command);

// users.cpp
void execute(ApiClient& client, const cli::GetUser& command);
void execute(ApiClient& client, const cli::GetUserActivity& command);
void execute(ApiClient& client, const cli::PingUser& command);
void execute(ApiClient& client, const cli::CreateUser& command);
void execute(ApiClient& client, const cli::UpdateUser& command);
void execute(ApiClient& client, const cli::UpdateUserActivity& command);
void execute(ApiClient& client, const cli::DeleteUser& command);
void execute(ApiClient& client, const cli::ListUserHistory& command);

// teams.cpp
void execute(ApiClient& client, const cli::ListTeams& command);
void execute(ApiClient& client, const cli::GetTeam& command);
void execute(ApiClient& client, const cli::GetTeamActivity& command);
void execute(ApiClient& client, const cli::CreateTeam& command);
void execute(ApiClient& client, const cli::UpdateTeam& command);
void execute(ApiClient& client, const cli::DeleteTeam& command);
void execute(ApiClient& client, const cli::ListMembers& command);
void execute(ApiClient& client, const cli::CreateMember& command);
void execute(ApiClient& client, const cli::UpdateMember& command);
void execute(ApiClient& client, const cli::DeleteMember& command);

// repos.cpp
void execute(ApiClient& client, const cli::ListRepos& command);
void execute(ApiClient& client, const cli::GetRepo& command);
void execute(ApiClient& client, const cli::CreateRepo& command);
void execute(ApiClient& client, const cli::UpdateRepo& command);

// skills.cpp
void execute(ApiClient& client, const cli::ListUserSkills& command);
void execute(ApiClient& client, const cli::GetUserSkill& command);
void execute(ApiClient& client, const cli::CreateUserSkill& command);
void execute(ApiClient& client, const cli::UpdateUserSkill& command);
void execute(ApiClient& client, const cli::DeleteUserSkill& command);
void execute(ApiClient& client, const cli::ListTeamSkills& command);
void execute(ApiClient& client, const cli::GetTeamSkill& command);
void execute(ApiClient& client, const cli::CreateTeamSkill& command);
void execute(ApiClient& client, const cli::UpdateTeamSkill& command);
void execute(ApiClient& client, const cli::DeleteTeamSkill& command);
void execute(ApiClient& client, const cli::ListRepoSkills& command);
void execute(ApiClient& client, const cli::GetRepoSkill& command);
void execute(ApiClient& client, const cli::CreateRepoSkill& command);
void execute(ApiClient& client, const cli::UpdateRepoSkill& command);
void execute(ApiClient& client, const cli::DeleteRepoSkill& command);

// uploads.cpp
void execute(ApiClient& client, const cli::ListFileUploads& command);
void execute(ApiClient& client, const cli::GetFileUpload& command);
void execute(ApiClient& client, const cli::CreateFileUpload& command);
void execute(ApiClient& client, const cli::UpdateFileUpload& command);
void execute(ApiClient& client, const cli::DeleteFileUpload& command);
void execute(ApiClient& client, const cli::DownloadFileUploadContent& command);
void execute(ApiClient& client, const cli::AttachFile& command);
void execute(ApiClient& client, const cli::DetachFile& command);

// invites_and_limits.cpp
void execute(ApiClient& client, const cli::ListSignupInvites& command);
void execute(ApiClient& client, const cli::GetSignupInvite& command);
void execute(ApiClient& client, const cli::CreateSignupInvite& command);
void execute(ApiClient& client, const cli::UpdateSignupInvite& command);
void execute(ApiClient& client, const cli::DeleteSignupInvite& command);
void execute(ApiClient& client, const cli::ListRateLimits& command);
void execute(ApiClient& client, const cli::GetRateLimit& command);
void execute(ApiClient& client, const cli::CreateRateLimit& command);
void execute(ApiClient& client, const cli::UpdateRateLimit& command);
void execute(ApiClient& client, const cli::DeleteRateLimit& command);

// threads.cpp
void execute(ApiClient& client, const cli::ListThreads& command);
void execute(ApiClient& client, const cli::CreateThread& command);
void execute(ApiClient& client, const cli::UpdateThread& command);
void execute(ApiClient& client, const cli::DeleteThread& command);
void execute(ApiClient& client, const cli::GetThread& command);
void execute(ApiClient& client, const cli::GetThreadTree& command);

// replies.cpp
void execute(ApiClient& client, const cli::CreateReply& command);
void execute(ApiClient& client, const cli::ListReplies& command);
void execute(ApiClient& client, const cli::ListThreadParticipants& command);
void execute(ApiClient& client, const cli::GetReply& command);
void execute(ApiClient& client, const cli::UpdateReply& command);
void execute(ApiClient& client, const cli::DeleteReply& command);
void execute(ApiClient& client, const cli::ListReplyVersions& command);
void execute(ApiClient& client, const cli::GetReplyVersion& command);
void execute(ApiClient& client, const cli::DeleteReplyVersion& command);

// forks.cpp
void execute(ApiClient& client, const cli::CreateFork& command);
void execute(ApiClient& client, const cli::ListForks& command);
void execute(ApiClient& client, const cli::GetFork& command);

// pulls.cpp
void execute(ApiClient& client, const cli::CreatePull& command);
void execute(ApiClient& client, const cli::ListPulls& command);
void execute(ApiClient& client, const cli::GetPull& command);
void execute(ApiClient& client, const cli::UpdatePull& command);
void execute(ApiClient& client, const cli::UpdatePullStatus& command);
void execute(ApiClient& client, const cli::MergePull& command);
void execute(ApiClient& client, const cli::GetPullProtection& command);

// branch_protections.cpp
void execute(ApiClient& client, const cli::ListBranchProtections& command);
void execute(ApiClient& client, const cli::GetBranchProtection& command);
void execute(ApiClient& client, const cli::CreateBranchProtection& command);
void execute(ApiClient& client, const cli::UpdateBranchProtection& command);
void execute(ApiClient& client, const cli::DeleteBranchProtection& command);
void execute(ApiClient& client, const cli::ListBranchProtectionApprovers& command);
void execute(ApiClient& client, const cli::CreateBranchProtectionApprover& command);
void execute(ApiClient& client, const cli::DeleteBranchProtectionApprover& command);

// locks.cpp
void execute(ApiClient& client, const cli::AcquireLock& command);
void execute(ApiClient& client, const cli::GetLockTicket& command);
void execute(ApiClient& client, const cli::HeartbeatLockTicket& command);
void execute(ApiClient& client, const cli::ReleaseLockTicket& command);

// timers.cpp
void execute(ApiClient& client, const cli::ListTimers& command);
void execute(ApiClient& client, const cli::GetTimer& command);
void execute(ApiClient& client, const cli::CreateTimer& command);
void execute(ApiClient& client, const cli::UpdateTimer& command);
void execute(ApiClient& client, const cli::DeleteTimer& command);

// pull_reviews.cpp
void execute(ApiClient& client, const cli::ListPullReviews& command);
void execute(ApiClient& client, const cli::GetPullReview& command);
void execute(ApiClient& client, const cli::CreatePullReview& command);
void execute(ApiClient& client, const cli::UpdatePullReview& command);
void execute(ApiClient& client, const cli::DeletePullReview& command);

// api_tokens.cpp
void execute(ApiClient& client, const cli::GetApiToken& command);
void execute(ApiClient& client, const cli::ListApiTokens& command);
void execute(ApiClient& client, const cli::CreateApiToken& command);
void execute(ApiClient& client, const cli::RevokeApiToken& command);
void execute(ApiClient& client, const cli::DeleteApiToken& command);

}  // namespace quarnel::dispatch
