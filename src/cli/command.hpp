#pragma once
// The typed form of the one subcommand that a command line names: one record per
// subcommand, in catalogue order, each holding that subcommand's arguments as
// fields named after their argument ids. `Command::from_matches` moves the parsed
// values in; the dispatcher reads the records and never sees the matches.
//
// Shapes: unit records (no arguments); records whose whole payload is one group
// record, held through `args` (ListUsers excepted: its `paging` is inline); and
// records of named fields, group fields held by value.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/engine/definition.hpp"
#include "cli/groups.hpp"
#include "cli/engine/matches.hpp"
#include "cli/values.hpp"

namespace quarnel::cli {

// Each record names its subcommand in `subcommand`.

// ---- site ------------------------------------------------------------------

struct ListUsers {
    static constexpr std::string_view subcommand = "list-users";
    PagingArgs paging;
};

struct GetSelf {
    static constexpr std::string_view subcommand = "get-self";
};

struct GetSiteSettings {
    static constexpr std::string_view subcommand = "get-site-settings";
};

struct UpdateSiteSettings {
    static constexpr std::string_view subcommand = "update-site-settings";
    std::optional<bool> signups_enabled;
    std::optional<bool> signups_require_invite;
    std::optional<bool> rate_limits_enabled;
    std::optional<std::string> signup_invite_min_account_age;
    std::optional<std::int32_t> signup_invite_max_per_24h;
    std::optional<std::string> signup_invite_creators;
};

// ---- events ----------------------------------------------------------------

struct ListEvents {
    static constexpr std::string_view subcommand = "list-events";
    std::unique_ptr<ListEventsArgs> args;
};

struct GetEvent {
    static constexpr std::string_view subcommand = "get-event";
    std::int64_t id = 0;
};

struct TailEvents {
    static constexpr std::string_view subcommand = "tail-events";
    std::unique_ptr<TailEventsArgs> args;
};

// ---- users -----------------------------------------------------------------

struct GetUser {
    static constexpr std::string_view subcommand = "get-user";
    std::string username;
};

struct GetUserActivity {
    static constexpr std::string_view subcommand = "get-user-activity";
    std::string username;
};

struct PingUser {
    static constexpr std::string_view subcommand = "ping-user";
    std::string username;
    std::optional<std::string> body;
};

struct CreateUser {
    static constexpr std::string_view subcommand = "create-user";
    std::string username;
    std::string name;
    std::string email;
    bool staff = false;
};

struct UpdateUser {
    static constexpr std::string_view subcommand = "update-user";
    std::optional<std::string> username;
    std::optional<std::string> name;
    std::optional<std::string> email;
    std::optional<bool> staff;
    std::string target_username;
};

struct UpdateUserActivity {
    static constexpr std::string_view subcommand = "update-user-activity";
    std::optional<std::string> activity;
    bool clear = false;
    std::optional<std::string> target_username;
};

struct DeleteUser {
    static constexpr std::string_view subcommand = "delete-user";
    std::string username;
};

// ---- teams -----------------------------------------------------------------

struct ListTeams {
    static constexpr std::string_view subcommand = "list-teams";
    PagingArgs paging;
    bool all = false;
};

struct GetTeam {
    static constexpr std::string_view subcommand = "get-team";
    std::string team_slug;
};

struct GetTeamActivity {
    static constexpr std::string_view subcommand = "get-team-activity";
    std::string team_slug;
    std::optional<std::string> sort;
    PagingArgs paging;
};

struct CreateTeam {
    static constexpr std::string_view subcommand = "create-team";
    std::string name;
    std::string slug;
};

struct UpdateTeam {
    static constexpr std::string_view subcommand = "update-team";
    std::optional<std::string> name;
    std::optional<std::string> slug;
    std::string team_slug;
};

struct DeleteTeam {
    static constexpr std::string_view subcommand = "delete-team";
    std::string team_slug;
};

struct ListMembers {
    static constexpr std::string_view subcommand = "list-members";
    PagingArgs paging;
    std::string team_slug;
};

struct CreateMember {
    static constexpr std::string_view subcommand = "create-member";
    MemberRole role{};
    std::string team_slug;
    std::string username;
};

struct UpdateMember {
    static constexpr std::string_view subcommand = "update-member";
    MemberRole role{};
    std::string team_slug;
    std::string username;
};

struct DeleteMember {
    static constexpr std::string_view subcommand = "delete-member";
    std::string team_slug;
    std::string username;
};

// ---- repos -----------------------------------------------------------------

struct ListRepos {
    static constexpr std::string_view subcommand = "list-repos";
    PagingArgs paging;
    std::optional<std::string> owner;
};

struct GetRepo {
    static constexpr std::string_view subcommand = "get-repo";
    std::string repo;
};

struct CreateRepo {
    static constexpr std::string_view subcommand = "create-repo";
    std::optional<std::string> owner;
    std::string name;
    std::optional<std::string> description;
    std::optional<std::string> about;
    std::string slug;
    RepoVisibility visibility{};
    std::string default_branch;
};

struct UpdateRepo {
    static constexpr std::string_view subcommand = "update-repo";
    std::string repo;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::string> about;
    std::optional<std::string> slug;
    std::optional<RepoVisibility> visibility;
    std::optional<std::string> default_branch;
    std::optional<std::string> max_disk_bytes;
};

// ---- skills ----------------------------------------------------------------

struct ListUserSkills {
    static constexpr std::string_view subcommand = "list-user-skills";
    PagingArgs paging;
    std::string username;
};

struct GetUserSkill {
    static constexpr std::string_view subcommand = "get-user-skill";
    std::string slug;
    std::string user;
};

struct CreateUserSkill {
    static constexpr std::string_view subcommand = "create-user-skill";
    std::filesystem::path file;
    std::string user;
};

struct UpdateUserSkill {
    static constexpr std::string_view subcommand = "update-user-skill";
    std::string slug;
    std::filesystem::path file;
    std::string user;
};

struct DeleteUserSkill {
    static constexpr std::string_view subcommand = "delete-user-skill";
    std::string slug;
    std::string user;
};

struct ListTeamSkills {
    static constexpr std::string_view subcommand = "list-team-skills";
    PagingArgs paging;
    std::string team;
};

struct GetTeamSkill {
    static constexpr std::string_view subcommand = "get-team-skill";
    std::string team;
    std::string slug;
};

struct CreateTeamSkill {
    static constexpr std::string_view subcommand = "create-team-skill";
    std::string team;
    std::filesystem::path file;
};

struct UpdateTeamSkill {
    static constexpr std::string_view subcommand = "update-team-skill";
    std::string team;
    std::string slug;
    std::filesystem::path file;
};

struct DeleteTeamSkill {
    static constexpr std::string_view subcommand = "delete-team-skill";
    std::string team;
    std::string slug;
};

struct ListRepoSkills {
    static constexpr std::string_view subcommand = "list-repo-skills";
    PagingArgs paging;
    std::string repo;
};

struct GetRepoSkill {
    static constexpr std::string_view subcommand = "get-repo-skill";
    std::string repo;
    std::string slug;
};

struct CreateRepoSkill {
    static constexpr std::string_view subcommand = "create-repo-skill";
    std::string repo;
    std::filesystem::path file;
};

struct UpdateRepoSkill {
    static constexpr std::string_view subcommand = "update-repo-skill";
    std::string repo;
    std::string slug;
    std::filesystem::path file;
};

struct DeleteRepoSkill {
    static constexpr std::string_view subcommand = "delete-repo-skill";
    std::string repo;
    std::string slug;
};

// ---- uploads ---------------------------------------------------------------

struct ListFileUploads {
    static constexpr std::string_view subcommand = "list-file-uploads";
    PagingArgs paging;
    std::string repo;
};

struct GetFileUpload {
    static constexpr std::string_view subcommand = "get-file-upload";
    std::string repo;
    std::string uuid;
};

struct CreateFileUpload {
    static constexpr std::string_view subcommand = "create-file-upload";
    std::string repo;
    std::filesystem::path file;
    std::optional<std::string> description;
    std::optional<std::string> content_type;
};

struct UpdateFileUpload {
    static constexpr std::string_view subcommand = "update-file-upload";
    std::string repo;
    std::string uuid;
    std::optional<std::string> description;
};

struct DeleteFileUpload {
    static constexpr std::string_view subcommand = "delete-file-upload";
    std::string repo;
    std::string uuid;
};

struct DownloadFileUploadContent {
    static constexpr std::string_view subcommand = "download-file-upload-content";
    std::string repo;
    std::string uuid;
    std::optional<std::filesystem::path> output;
};

struct AttachFile {
    static constexpr std::string_view subcommand = "attach-file";
    std::string repo;
    AttachmentTargetArgs attachment_target;
    std::string upload;
};

struct DetachFile {
    static constexpr std::string_view subcommand = "detach-file";
    std::string repo;
    AttachmentTargetArgs attachment_target;
    std::string upload;
};

// ---- invites and limits ----------------------------------------------------

struct ListSignupInvites {
    static constexpr std::string_view subcommand = "list-signup-invites";
    PagingArgs paging;
    std::optional<std::string> search;
    std::optional<SignupInviteStatus> status;
    std::optional<SignupInviteSort> sort;
};

struct GetSignupInvite {
    static constexpr std::string_view subcommand = "get-signup-invite";
    std::string uuid;
};

struct CreateSignupInvite {
    static constexpr std::string_view subcommand = "create-signup-invite";
    std::optional<std::string> email;
    std::string expires_at;
};

struct UpdateSignupInvite {
    static constexpr std::string_view subcommand = "update-signup-invite";
    std::string uuid;
    std::optional<std::string> email;
    std::optional<std::string> expires_at;
};

struct DeleteSignupInvite {
    static constexpr std::string_view subcommand = "delete-signup-invite";
    std::string uuid;
};

struct ListRateLimits {
    static constexpr std::string_view subcommand = "list-rate-limits";
    PagingArgs paging;
};

struct GetRateLimit {
    static constexpr std::string_view subcommand = "get-rate-limit";
    std::string uuid;
};

struct CreateRateLimit {
    static constexpr std::string_view subcommand = "create-rate-limit";
    std::string scope;
    std::int32_t max_requests = 0;
    std::int32_t window_seconds = 0;
    std::optional<bool> is_enabled;
};

struct UpdateRateLimit {
    static constexpr std::string_view subcommand = "update-rate-limit";
    std::string uuid;
    std::optional<std::string> scope;
    std::optional<std::int32_t> max_requests;
    std::optional<std::int32_t> window_seconds;
    std::optional<bool> is_enabled;
};

struct DeleteRateLimit {
    static constexpr std::string_view subcommand = "delete-rate-limit";
    std::string uuid;
};

// ---- threads ---------------------------------------------------------------

struct ListThreads {
    static constexpr std::string_view subcommand = "list-threads";
    std::unique_ptr<ListThreadsArgs> args;
};

struct CreateThread {
    static constexpr std::string_view subcommand = "create-thread";
    std::unique_ptr<CreateThreadArgs> args;
};

struct UpdateThread {
    static constexpr std::string_view subcommand = "update-thread";
    std::unique_ptr<UpdateThreadArgs> args;
};

struct DeleteThread {
    static constexpr std::string_view subcommand = "delete-thread";
    std::string repo;
    std::int32_t number = 0;
};

struct GetThread {
    static constexpr std::string_view subcommand = "get-thread";
    std::string repo;
    std::int32_t number = 0;
};

struct GetThreadTree {
    static constexpr std::string_view subcommand = "get-thread-tree";
    std::string repo;
    std::int32_t number = 0;
    std::optional<ThreadSort> sort;
};

// ---- replies ---------------------------------------------------------------

struct CreateReply {
    static constexpr std::string_view subcommand = "create-reply";
    std::unique_ptr<CreateReplyArgs> args;
};

struct ListReplies {
    static constexpr std::string_view subcommand = "list-replies";
    std::string repo;
    std::int32_t number = 0;
    std::optional<ThreadSort> sort;
};

struct ListThreadParticipants {
    static constexpr std::string_view subcommand = "list-thread-participants";
    PagingArgs paging;
    std::string repo;
    std::int32_t number = 0;
};

struct GetReply {
    static constexpr std::string_view subcommand = "get-reply";
    std::string repo;
    std::int32_t number = 0;
    std::int32_t reply_number = 0;
};

struct UpdateReply {
    static constexpr std::string_view subcommand = "update-reply";
    std::unique_ptr<UpdateReplyArgs> args;
};

struct DeleteReply {
    static constexpr std::string_view subcommand = "delete-reply";
    std::string repo;
    std::int32_t number = 0;
    std::int32_t reply_number = 0;
};

struct ListReplyVersions {
    static constexpr std::string_view subcommand = "list-reply-versions";
    std::string repo;
    std::int32_t number = 0;
    std::int32_t reply_number = 0;
};

struct GetReplyVersion {
    static constexpr std::string_view subcommand = "get-reply-version";
    std::string repo;
    std::int32_t number = 0;
    std::int32_t reply_number = 0;
    std::int32_t version = 0;
};

struct DeleteReplyVersion {
    static constexpr std::string_view subcommand = "delete-reply-version";
    std::string repo;
    std::int32_t number = 0;
    std::int32_t reply_number = 0;
    std::int32_t version = 0;
};

// ---- users -----------------------------------------------------------------

struct ListUserHistory {
    static constexpr std::string_view subcommand = "list-user-history";
    CursorPagingArgs paging;
    std::string username;
    std::vector<std::string> kind;
    std::vector<std::string> scope;
};

// ---- forks -----------------------------------------------------------------

struct CreateFork {
    static constexpr std::string_view subcommand = "create-fork";
    std::string repo;
    std::optional<std::string> owner_team_slug;
    std::optional<std::string> name;
    std::optional<std::string> slug;
    std::optional<RepoVisibility> visibility;
    std::optional<std::string> wait;
};

struct ListForks {
    static constexpr std::string_view subcommand = "list-forks";
    PagingArgs paging;
    std::string repo;
};

struct GetFork {
    static constexpr std::string_view subcommand = "get-fork";
    std::string repo;
    std::optional<std::string> owner;
};

// ---- pulls -----------------------------------------------------------------

struct CreatePull {
    static constexpr std::string_view subcommand = "create-pull";
    std::unique_ptr<CreatePullArgs> args;
};

struct ListPulls {
    static constexpr std::string_view subcommand = "list-pulls";
    std::unique_ptr<ListPullsArgs> args;
};

struct GetPull {
    static constexpr std::string_view subcommand = "get-pull";
    std::string repo;
    std::int32_t number = 0;
};

struct UpdatePull {
    static constexpr std::string_view subcommand = "update-pull";
    std::unique_ptr<UpdatePullArgs> args;
};

struct UpdatePullStatus {
    static constexpr std::string_view subcommand = "update-pull-status";
    std::string repo;
    std::int32_t number = 0;
    PullStatus status{};
    std::optional<std::string> merge_commit_oid;
};

struct MergePull {
    static constexpr std::string_view subcommand = "merge-pull";
    std::string repo;
    std::int32_t number = 0;
    std::optional<std::string> expected_target_oid;
    std::optional<std::string> expected_source_oid;
    std::optional<std::string> message;
};

struct GetPullProtection {
    static constexpr std::string_view subcommand = "get-pull-protection";
    std::string repo;
    std::int32_t number = 0;
};

// ---- branch protections ----------------------------------------------------

struct ListBranchProtections {
    static constexpr std::string_view subcommand = "list-branch-protections";
    std::string repo;
    std::optional<std::string> branch;
};

struct GetBranchProtection {
    static constexpr std::string_view subcommand = "get-branch-protection";
    std::string repo;
    std::string protection_uuid;
};

// ---- locks -----------------------------------------------------------------

struct AcquireLock {
    static constexpr std::string_view subcommand = "acquire-lock";
    std::string lock_name;
    LockScopeArgs lock_scope;
    std::optional<std::string> request_uuid;
    std::int32_t lease_seconds = 0;
    std::int32_t wait_seconds = 0;
};

struct GetLockTicket {
    static constexpr std::string_view subcommand = "get-lock-ticket";
    std::string lock_name;
    std::string ticket_uuid;
    LockScopeArgs lock_scope;
};

struct HeartbeatLockTicket {
    static constexpr std::string_view subcommand = "heartbeat-lock-ticket";
    std::string lock_name;
    std::string ticket_uuid;
    LockScopeArgs lock_scope;
    std::int32_t lease_seconds = 0;
};

struct ReleaseLockTicket {
    static constexpr std::string_view subcommand = "release-lock-ticket";
    std::string lock_name;
    std::string ticket_uuid;
    LockScopeArgs lock_scope;
};

// ---- timers ----------------------------------------------------------------

struct ListTimers {
    static constexpr std::string_view subcommand = "list-timers";
    TimerScopeArgs timer_scope;
    std::optional<std::string> status;
};

struct GetTimer {
    static constexpr std::string_view subcommand = "get-timer";
    std::string timer_uuid;
    TimerScopeArgs timer_scope;
};

struct CreateTimer {
    static constexpr std::string_view subcommand = "create-timer";
    std::string message;
    TimerScopeArgs timer_scope;
    TimerScheduleArgs schedule;
    std::optional<std::string> status;
};

struct UpdateTimer {
    static constexpr std::string_view subcommand = "update-timer";
    std::string timer_uuid;
    std::optional<std::string> message;
    TimerScopeArgs timer_scope;
    std::optional<std::string> status;
    TimerScheduleArgs schedule;
};

struct DeleteTimer {
    static constexpr std::string_view subcommand = "delete-timer";
    std::string timer_uuid;
    TimerScopeArgs timer_scope;
};

// ---- branch protections ----------------------------------------------------

struct CreateBranchProtection {
    static constexpr std::string_view subcommand = "create-branch-protection";
    std::string repo;
    std::string pattern;
    bool require_pull = false;
    bool require_pull_single_commit = false;
    bool require_fastforward = false;
    bool require_owner_merge = false;
    bool allow_owner_bypass = false;
    bool allow_multi_commit_fastforward_pull = false;
    std::int16_t require_num_approvals = 0;
};

struct UpdateBranchProtection {
    static constexpr std::string_view subcommand = "update-branch-protection";
    std::unique_ptr<UpdateBranchProtectionArgs> args;
};

struct DeleteBranchProtection {
    static constexpr std::string_view subcommand = "delete-branch-protection";
    std::string repo;
    std::string protection_uuid;
};

struct ListBranchProtectionApprovers {
    static constexpr std::string_view subcommand = "list-branch-protection-approvers";
    std::string repo;
    std::string protection_uuid;
};

struct CreateBranchProtectionApprover {
    static constexpr std::string_view subcommand = "create-branch-protection-approver";
    std::string repo;
    std::string protection_uuid;
    std::string user_uuid;
};

struct DeleteBranchProtectionApprover {
    static constexpr std::string_view subcommand = "delete-branch-protection-approver";
    std::string repo;
    std::string protection_uuid;
    std::string user_uuid;
};

// ---- pull reviews ----------------------------------------------------------

struct ListPullReviews {
    static constexpr std::string_view subcommand = "list-pull-reviews";
    std::string repo;
    std::int32_t number = 0;
};

struct GetPullReview {
    static constexpr std::string_view subcommand = "get-pull-review";
    std::string repo;
    std::int32_t number = 0;
    std::string review_uuid;
};

struct CreatePullReview {
    static constexpr std::string_view subcommand = "create-pull-review";
    std::string repo;
    std::int32_t number = 0;
    PullReviewStatus status{};
    std::optional<std::string> body;
};

struct UpdatePullReview {
    static constexpr std::string_view subcommand = "update-pull-review";
    std::string repo;
    std::int32_t number = 0;
    std::string review_uuid;
    std::optional<PullReviewStatus> status;
    std::optional<std::string> body;
};

struct DeletePullReview {
    static constexpr std::string_view subcommand = "delete-pull-review";
    std::string repo;
    std::int32_t number = 0;
    std::string review_uuid;
};

// ---- api tokens ------------------------------------------------------------

struct GetApiToken {
    static constexpr std::string_view subcommand = "get-api-token";
    std::optional<std::string> uuid;
};

struct ListApiTokens {
    static constexpr std::string_view subcommand = "list-api-tokens";
    std::optional<std::string> username;
    PagingArgs paging;
};

struct CreateApiToken {
    static constexpr std::string_view subcommand = "create-api-token";
    std::string name;
    std::optional<std::string> expires_at;
    std::optional<std::string> username;
};

struct RevokeApiToken {
    static constexpr std::string_view subcommand = "revoke-api-token";
    std::string uuid;
};

struct DeleteApiToken {
    static constexpr std::string_view subcommand = "delete-api-token";
    std::string uuid;
};

struct Command {
    using Variant = std::variant<
        ListUsers, GetSelf, GetSiteSettings, UpdateSiteSettings, ListEvents, GetEvent, TailEvents, GetUser,
        GetUserActivity, PingUser, CreateUser, UpdateUser, UpdateUserActivity, DeleteUser, ListTeams, GetTeam,
        GetTeamActivity, CreateTeam, UpdateTeam, DeleteTeam, ListMembers, CreateMember, UpdateMember, DeleteMember,
        ListRepos, GetRepo, CreateRepo, UpdateRepo, ListUserSkills, GetUserSkill, CreateUserSkill, UpdateUserSkill,
        DeleteUserSkill, ListTeamSkills, GetTeamSkill, CreateTeamSkill, UpdateTeamSkill, DeleteTeamSkill,
        ListRepoSkills, GetRepoSkill, CreateRepoSkill, UpdateRepoSkill, DeleteRepoSkill, ListFileUploads, GetFileUpload,
        CreateFileUpload, UpdateFileUpload, DeleteFileUpload, DownloadFileUploadContent, AttachFile, DetachFile,
        ListSignupInvites, GetSignupInvite, CreateSignupInvite, UpdateSignupInvite, DeleteSignupInvite, ListRateLimits,
        GetRateLimit, CreateRateLimit, UpdateRateLimit, DeleteRateLimit, ListThreads, CreateThread, UpdateThread,
        DeleteThread, GetThread, GetThreadTree, CreateReply, ListReplies, ListThreadParticipants, GetReply, UpdateReply,
        DeleteReply, ListReplyVersions, GetReplyVersion, DeleteReplyVersion, ListUserHistory, CreateFork, ListForks,
        GetFork, CreatePull, ListPulls, GetPull, UpdatePull, UpdatePullStatus, MergePull, GetPullProtection,
        ListBranchProtections, GetBranchProtection, AcquireLock, GetLockTicket, HeartbeatLockTicket, ReleaseLockTicket,
        ListTimers, GetTimer, CreateTimer, UpdateTimer, DeleteTimer, CreateBranchProtection, UpdateBranchProtection,
        DeleteBranchProtection, ListBranchProtectionApprovers, CreateBranchProtectionApprover,
        DeleteBranchProtectionApprover, ListPullReviews, GetPullReview, CreatePullReview, UpdatePullReview,
        DeletePullReview, GetApiToken, ListApiTokens, CreateApiToken, RevokeApiToken, DeleteApiToken>;

    Variant value;

    // Builds the record of the subcommand named `subcommand_name` (exactly, byte
    // for byte) from that subcommand's matches, taking its values out of them.
    // An empty name stands for "no subcommand". Throws CommandLineError.
    static Command from_matches(std::string_view subcommand_name, Matches& matches);

    // The catalogue in order (defined by the catalogue, not here).
    static std::span<const SubcommandDef* const> define_subcommands();
};

inline constexpr std::size_t kCommandVariantCount = 114;
static_assert(std::variant_size_v<Command::Variant> == kCommandVariantCount);

}  // namespace quarnel::cli
