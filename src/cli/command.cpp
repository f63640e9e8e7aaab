#include "cli/command.hpp"

#include <array>
#include <type_traits>
#include <utility>

#include "catalogue/catalogue.hpp"
#include "cli/engine/take.hpp"

namespace quarnel::cli {

static_assert(kCommandVariantCount == catalogue::kSubcommandCount, "one Command variant per catalogue entry");

namespace {

template <class Record>
concept PayloadRecord = requires(Record record) {
    record.args.get();
};

template <class Record>
using PayloadOf = typename decltype(Record::args)::element_type;

// The extraction of one record: its fields in declaration order, each taken from
// the matches by its argument id (braced initialisation evaluates in order, so the
// first missing required argument in that order is the one reported).
//
// The primary template serves the two shapes without fields of their own: unit
// records, and records whose payload is one group record. Every record with fields
// has its own specialisation below.
template <class Record>
Record extract(Matches& matches) {
    if constexpr (PayloadRecord<Record>) {
        using Payload = PayloadOf<Record>;
        return Record{std::make_unique<Payload>(Payload::from_matches(matches))};
    } else {
        static_assert(std::is_empty_v<Record>, "a record with fields needs its own extract specialisation");
        (void)matches;
        return Record{};
    }
}

template <>
ListUsers extract<ListUsers>(Matches& matches) {
    return {.paging = PagingArgs::from_matches(matches)};
}

template <>
UpdateSiteSettings extract<UpdateSiteSettings>(Matches& matches) {
    return {.signups_enabled = take_optional<bool>(matches, "signups_enabled"),
            .signups_require_invite = take_optional<bool>(matches, "signups_require_invite"),
            .rate_limits_enabled = take_optional<bool>(matches, "rate_limits_enabled"),
            .signup_invite_min_account_age = take_optional<std::string>(matches, "signup_invite_min_account_age"),
            .signup_invite_max_per_24h = take_optional<std::int32_t>(matches, "signup_invite_max_per_24h"),
            .signup_invite_creators = take_optional<std::string>(matches, "signup_invite_creators")};
}

template <>
GetEvent extract<GetEvent>(Matches& matches) {
    return {.id = take_required<std::int64_t>(matches, "id")};
}

template <>
GetUser extract<GetUser>(Matches& matches) {
    return {.username = take_required<std::string>(matches, "username")};
}

template <>
GetUserActivity extract<GetUserActivity>(Matches& matches) {
    return {.username = take_required<std::string>(matches, "username")};
}

template <>
PingUser extract<PingUser>(Matches& matches) {
    return {.username = take_required<std::string>(matches, "username"),
            .body = take_optional<std::string>(matches, "body")};
}

template <>
CreateUser extract<CreateUser>(Matches& matches) {
    return {.username = take_required<std::string>(matches, "username"),
            .name = take_required<std::string>(matches, "name"),
            .email = take_required<std::string>(matches, "email"),
            .staff = take_required<bool>(matches, "staff")};
}

template <>
UpdateUser extract<UpdateUser>(Matches& matches) {
    return {.username = take_optional<std::string>(matches, "username"),
            .name = take_optional<std::string>(matches, "name"),
            .email = take_optional<std::string>(matches, "email"),
            .staff = take_optional<bool>(matches, "staff"),
            .target_username = take_required<std::string>(matches, "target_username")};
}

template <>
UpdateUserActivity extract<UpdateUserActivity>(Matches& matches) {
    return {.activity = take_optional<std::string>(matches, "activity"),
            .clear = take_required<bool>(matches, "clear"),
            .target_username = take_optional<std::string>(matches, "target_username")};
}

template <>
DeleteUser extract<DeleteUser>(Matches& matches) {
    return {.username = take_required<std::string>(matches, "username")};
}

template <>
ListTeams extract<ListTeams>(Matches& matches) {
    return {.paging = PagingArgs::from_matches(matches), .all = take_required<bool>(matches, "all")};
}

template <>
GetTeam extract<GetTeam>(Matches& matches) {
    return {.team_slug = take_required<std::string>(matches, "team_slug")};
}

template <>
GetTeamActivity extract<GetTeamActivity>(Matches& matches) {
    return {.team_slug = take_required<std::string>(matches, "team_slug"),
            .sort = take_optional<std::string>(matches, "sort"),
            .paging = PagingArgs::from_matches(matches)};
}

template <>
CreateTeam extract<CreateTeam>(Matches& matches) {
    return {.name = take_required<std::string>(matches, "name"), .slug = take_required<std::string>(matches, "slug")};
}

template <>
UpdateTeam extract<UpdateTeam>(Matches& matches) {
    return {.name = take_optional<std::string>(matches, "name"),
            .slug = take_optional<std::string>(matches, "slug"),
            .team_slug = take_required<std::string>(matches, "team_slug")};
}

template <>
DeleteTeam extract<DeleteTeam>(Matches& matches) {
    return {.team_slug = take_required<std::string>(matches, "team_slug")};
}

template <>
ListMembers extract<ListMembers>(Matches& matches) {
    return {.paging = PagingArgs::from_matches(matches), .team_slug = take_required<std::string>(matches, "team_slug")};
}

template <>
CreateMember extract<CreateMember>(Matches& matches) {
    return {.role = take_required<MemberRole>(matches, "role"),
            .team_slug = take_required<std::string>(matches, "team_slug"),
            .username = take_required<std::string>(matches, "username")};
}

template <>
UpdateMember extract<UpdateMember>(Matches& matches) {
    return {.role = take_required<MemberRole>(matches, "role"),
            .team_slug = take_required<std::string>(matches, "team_slug"),
            .username = take_required<std::string>(matches, "username")};
}

template <>
DeleteMember extract<DeleteMember>(Matches& matches) {
    return {.team_slug = take_required<std::string>(matches, "team_slug"),
            .username = take_required<std::string>(matches, "username")};
}

template <>
ListRepos extract<ListRepos>(Matches& matches) {
    return {.paging = PagingArgs::from_matches(matches), .owner = take_optional<std::string>(matches, "owner")};
}

template <>
GetRepo extract<GetRepo>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo")};
}

template <>
CreateRepo extract<CreateRepo>(Matches& matches) {
    return {.owner = take_optional<std::string>(matches, "owner"),
            .name = take_required<std::string>(matches, "name"),
            .description = take_optional<std::string>(matches, "description"),
            .about = take_optional<std::string>(matches, "about"),
            .slug = take_required<std::string>(matches, "slug"),
            .visibility = take_required<RepoVisibility>(matches, "visibility"),
            .default_branch = take_required<std::string>(matches, "default_branch")};
}

template <>
UpdateRepo extract<UpdateRepo>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .name = take_optional<std::string>(matches, "name"),
            .description = take_optional<std::string>(matches, "description"),
            .about = take_optional<std::string>(matches, "about"),
            .slug = take_optional<std::string>(matches, "slug"),
            .visibility = take_optional<RepoVisibility>(matches, "visibility"),
            .default_branch = take_optional<std::string>(matches, "default_branch"),
            .max_disk_bytes = take_optional<std::string>(matches, "max_disk_bytes")};
}

template <>
ListUserSkills extract<ListUserSkills>(Matches& matches) {
    return {.paging = PagingArgs::from_matches(matches), .username = take_required<std::string>(matches, "username")};
}

template <>
GetUserSkill extract<GetUserSkill>(Matches& matches) {
    return {.slug = take_required<std::string>(matches, "slug"), .user = take_required<std::string>(matches, "user")};
}

template <>
CreateUserSkill extract<CreateUserSkill>(Matches& matches) {
    return {.file = take_required<std::filesystem::path>(matches, "file"),
            .user = take_required<std::string>(matches, "user")};
}

template <>
UpdateUserSkill extract<UpdateUserSkill>(Matches& matches) {
    return {.slug = take_required<std::string>(matches, "slug"),
            .file = take_required<std::filesystem::path>(matches, "file"),
            .user = take_required<std::string>(matches, "user")};
}

template <>
DeleteUserSkill extract<DeleteUserSkill>(Matches& matches) {
    return {.slug = take_required<std::string>(matches, "slug"), .user = take_required<std::string>(matches, "user")};
}

template <>
ListTeamSkills extract<ListTeamSkills>(Matches& matches) {
    return {.paging = PagingArgs::from_matches(matches), .team = take_required<std::string>(matches, "team")};
}

template <>
GetTeamSkill extract<GetTeamSkill>(Matches& matches) {
    return {.team = take_required<std::string>(matches, "team"), .slug = take_required<std::string>(matches, "slug")};
}

template <>
CreateTeamSkill extract<CreateTeamSkill>(Matches& matches) {
    return {.team = take_required<std::string>(matches, "team"),
            .file = take_required<std::filesystem::path>(matches, "file")};
}

template <>
UpdateTeamSkill extract<UpdateTeamSkill>(Matches& matches) {
    return {.team = take_required<std::string>(matches, "team"),
            .slug = take_required<std::string>(matches, "slug"),
            .file = take_required<std::filesystem::path>(matches, "file")};
}

template <>
DeleteTeamSkill extract<DeleteTeamSkill>(Matches& matches) {
    return {.team = take_required<std::string>(matches, "team"), .slug = take_required<std::string>(matches, "slug")};
}

template <>
ListRepoSkills extract<ListRepoSkills>(Matches& matches) {
    return {.paging = PagingArgs::from_matches(matches), .repo = take_required<std::string>(matches, "repo")};
}

template <>
GetRepoSkill extract<GetRepoSkill>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"), .slug = take_required<std::string>(matches, "slug")};
}

template <>
CreateRepoSkill extract<CreateRepoSkill>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .file = take_required<std::filesystem::path>(matches, "file")};
}

template <>
UpdateRepoSkill extract<UpdateRepoSkill>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .slug = take_required<std::string>(matches, "slug"),
            .file = take_required<std::filesystem::path>(matches, "file")};
}

template <>
DeleteRepoSkill extract<DeleteRepoSkill>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"), .slug = take_required<std::string>(matches, "slug")};
}

template <>
ListFileUploads extract<ListFileUploads>(Matches& matches) {
    return {.paging = PagingArgs::from_matches(matches), .repo = take_required<std::string>(matches, "repo")};
}

template <>
GetFileUpload extract<GetFileUpload>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"), .uuid = take_required<std::string>(matches, "uuid")};
}

template <>
CreateFileUpload extract<CreateFileUpload>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .file = take_required<std::filesystem::path>(matches, "file"),
            .description = take_optional<std::string>(matches, "description"),
            .content_type = take_optional<std::string>(matches, "content_type")};
}

template <>
UpdateFileUpload extract<UpdateFileUpload>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .uuid = take_required<std::string>(matches, "uuid"),
            .description = take_optional<std::string>(matches, "description")};
}

template <>
DeleteFileUpload extract<DeleteFileUpload>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"), .uuid = take_required<std::string>(matches, "uuid")};
}

template <>
DownloadFileUploadContent extract<DownloadFileUploadContent>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .uuid = take_required<std::string>(matches, "uuid"),
            .output = take_optional<std::filesystem::path>(matches, "output")};
}

template <>
AttachFile extract<AttachFile>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .attachment_target = AttachmentTargetArgs::from_matches(matches),
            .upload = take_required<std::string>(matches, "upload")};
}

template <>
DetachFile extract<DetachFile>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .attachment_target = AttachmentTargetArgs::from_matches(matches),
            .upload = take_required<std::string>(matches, "upload")};
}

template <>
ListSignupInvites extract<ListSignupInvites>(Matches& matches) {
    return {.paging = PagingArgs::from_matches(matches),
            .search = take_optional<std::string>(matches, "search"),
            .status = take_optional<SignupInviteStatus>(matches, "status"),
            .sort = take_optional<SignupInviteSort>(matches, "sort")};
}

template <>
GetSignupInvite extract<GetSignupInvite>(Matches& matches) {
    return {.uuid = take_required<std::string>(matches, "uuid")};
}

template <>
CreateSignupInvite extract<CreateSignupInvite>(Matches& matches) {
    return {.email = take_optional<std::string>(matches, "email"),
            .expires_at = take_required<std::string>(matches, "expires_at")};
}

template <>
UpdateSignupInvite extract<UpdateSignupInvite>(Matches& matches) {
    return {.uuid = take_required<std::string>(matches, "uuid"),
            .email = take_optional<std::string>(matches, "email"),
            .expires_at = take_optional<std::string>(matches, "expires_at")};
}

template <>
DeleteSignupInvite extract<DeleteSignupInvite>(Matches& matches) {
    return {.uuid = take_required<std::string>(matches, "uuid")};
}

template <>
ListRateLimits extract<ListRateLimits>(Matches& matches) {
    return {.paging = PagingArgs::from_matches(matches)};
}

template <>
GetRateLimit extract<GetRateLimit>(Matches& matches) {
    return {.uuid = take_required<std::string>(matches, "uuid")};
}

template <>
CreateRateLimit extract<CreateRateLimit>(Matches& matches) {
    return {.scope = take_required<std::string>(matches, "scope"),
            .max_requests = take_required<std::int32_t>(matches, "max_requests"),
            .window_seconds = take_required<std::int32_t>(matches, "window_seconds"),
            .is_enabled = take_optional<bool>(matches, "is_enabled")};
}

template <>
UpdateRateLimit extract<UpdateRateLimit>(Matches& matches) {
    return {.uuid = take_required<std::string>(matches, "uuid"),
            .scope = take_optional<std::string>(matches, "scope"),
            .max_requests = take_optional<std::int32_t>(matches, "max_requests"),
            .window_seconds = take_optional<std::int32_t>(matches, "window_seconds"),
            .is_enabled = take_optional<bool>(matches, "is_enabled")};
}

template <>
DeleteRateLimit extract<DeleteRateLimit>(Matches& matches) {
    return {.uuid = take_required<std::string>(matches, "uuid")};
}

template <>
DeleteThread extract<DeleteThread>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number")};
}

template <>
GetThread extract<GetThread>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number")};
}

template <>
GetThreadTree extract<GetThreadTree>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number"),
            .sort = take_optional<ThreadSort>(matches, "sort")};
}

template <>
ListReplies extract<ListReplies>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number"),
            .sort = take_optional<ThreadSort>(matches, "sort")};
}

template <>
ListThreadParticipants extract<ListThreadParticipants>(Matches& matches) {
    return {.paging = PagingArgs::from_matches(matches),
            .repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number")};
}

template <>
GetReply extract<GetReply>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number"),
            .reply_number = take_required<std::int32_t>(matches, "reply_number")};
}

template <>
DeleteReply extract<DeleteReply>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number"),
            .reply_number = take_required<std::int32_t>(matches, "reply_number")};
}

template <>
ListReplyVersions extract<ListReplyVersions>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number"),
            .reply_number = take_required<std::int32_t>(matches, "reply_number")};
}

template <>
GetReplyVersion extract<GetReplyVersion>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number"),
            .reply_number = take_required<std::int32_t>(matches, "reply_number"),
            .version = take_required<std::int32_t>(matches, "version")};
}

template <>
DeleteReplyVersion extract<DeleteReplyVersion>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number"),
            .reply_number = take_required<std::int32_t>(matches, "reply_number"),
            .version = take_required<std::int32_t>(matches, "version")};
}

template <>
ListUserHistory extract<ListUserHistory>(Matches& matches) {
    return {.paging = CursorPagingArgs::from_matches(matches),
            .username = take_required<std::string>(matches, "username"),
            .kind = take_list<std::string>(matches, "kind"),
            .scope = take_list<std::string>(matches, "scope")};
}

template <>
CreateFork extract<CreateFork>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .owner_team_slug = take_optional<std::string>(matches, "owner_team_slug"),
            .name = take_optional<std::string>(matches, "name"),
            .slug = take_optional<std::string>(matches, "slug"),
            .visibility = take_optional<RepoVisibility>(matches, "visibility"),
            .wait = take_optional<std::string>(matches, "wait")};
}

template <>
ListForks extract<ListForks>(Matches& matches) {
    return {.paging = PagingArgs::from_matches(matches), .repo = take_required<std::string>(matches, "repo")};
}

template <>
GetFork extract<GetFork>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"), .owner = take_optional<std::string>(matches, "owner")};
}

template <>
GetPull extract<GetPull>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number")};
}

template <>
UpdatePullStatus extract<UpdatePullStatus>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number"),
            .status = take_required<PullStatus>(matches, "status"),
            .merge_commit_oid = take_optional<std::string>(matches, "merge_commit_oid")};
}

template <>
MergePull extract<MergePull>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number"),
            .expected_target_oid = take_optional<std::string>(matches, "expected_target_oid"),
            .expected_source_oid = take_optional<std::string>(matches, "expected_source_oid"),
            .message = take_optional<std::string>(matches, "message")};
}

template <>
GetPullProtection extract<GetPullProtection>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number")};
}

template <>
ListBranchProtections extract<ListBranchProtections>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .branch = take_optional<std::string>(matches, "branch")};
}

template <>
GetBranchProtection extract<GetBranchProtection>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .protection_uuid = take_required<std::string>(matches, "protection_uuid")};
}

template <>
AcquireLock extract<AcquireLock>(Matches& matches) {
    return {.lock_name = take_required<std::string>(matches, "lock_name"),
            .lock_scope = LockScopeArgs::from_matches(matches),
            .request_uuid = take_optional<std::string>(matches, "request_uuid"),
            .lease_seconds = take_required<std::int32_t>(matches, "lease_seconds"),
            .wait_seconds = take_required<std::int32_t>(matches, "wait_seconds")};
}

template <>
GetLockTicket extract<GetLockTicket>(Matches& matches) {
    return {.lock_name = take_required<std::string>(matches, "lock_name"),
            .ticket_uuid = take_required<std::string>(matches, "ticket_uuid"),
            .lock_scope = LockScopeArgs::from_matches(matches)};
}

template <>
HeartbeatLockTicket extract<HeartbeatLockTicket>(Matches& matches) {
    return {.lock_name = take_required<std::string>(matches, "lock_name"),
            .ticket_uuid = take_required<std::string>(matches, "ticket_uuid"),
            .lock_scope = LockScopeArgs::from_matches(matches),
            .lease_seconds = take_required<std::int32_t>(matches, "lease_seconds")};
}

template <>
ReleaseLockTicket extract<ReleaseLockTicket>(Matches& matches) {
    return {.lock_name = take_required<std::string>(matches, "lock_name"),
            .ticket_uuid = take_required<std::string>(matches, "ticket_uuid"),
            .lock_scope = LockScopeArgs::from_matches(matches)};
}

template <>
ListTimers extract<ListTimers>(Matches& matches) {
    return {.timer_scope = TimerScopeArgs::from_matches(matches),
            .status = take_optional<std::string>(matches, "status")};
}

template <>
GetTimer extract<GetTimer>(Matches& matches) {
    return {.timer_uuid = take_required<std::string>(matches, "timer_uuid"),
            .timer_scope = TimerScopeArgs::from_matches(matches)};
}

template <>
CreateTimer extract<CreateTimer>(Matches& matches) {
    return {.message = take_required<std::string>(matches, "message"),
            .timer_scope = TimerScopeArgs::from_matches(matches),
            .schedule = TimerScheduleArgs::from_matches(matches),
            .status = take_optional<std::string>(matches, "status")};
}

template <>
UpdateTimer extract<UpdateTimer>(Matches& matches) {
    return {.timer_uuid = take_required<std::string>(matches, "timer_uuid"),
            .message = take_optional<std::string>(matches, "message"),
            .timer_scope = TimerScopeArgs::from_matches(matches),
            .status = take_optional<std::string>(matches, "status"),
            .schedule = TimerScheduleArgs::from_matches(matches)};
}

template <>
DeleteTimer extract<DeleteTimer>(Matches& matches) {
    return {.timer_uuid = take_required<std::string>(matches, "timer_uuid"),
            .timer_scope = TimerScopeArgs::from_matches(matches)};
}

template <>
CreateBranchProtection extract<CreateBranchProtection>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .pattern = take_required<std::string>(matches, "pattern"),
            .require_pull = take_required<bool>(matches, "require_pull"),
            .require_pull_single_commit = take_required<bool>(matches, "require_pull_single_commit"),
            .require_fastforward = take_required<bool>(matches, "require_fastforward"),
            .require_owner_merge = take_required<bool>(matches, "require_owner_merge"),
            .allow_owner_bypass = take_required<bool>(matches, "allow_owner_bypass"),
            .allow_multi_commit_fastforward_pull = take_required<bool>(matches, "allow_multi_commit_fastforward_pull"),
            .require_num_approvals = take_required<std::int16_t>(matches, "require_num_approvals")};
}

template <>
DeleteBranchProtection extract<DeleteBranchProtection>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .protection_uuid = take_required<std::string>(matches, "protection_uuid")};
}

template <>
ListBranchProtectionApprovers extract<ListBranchProtectionApprovers>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .protection_uuid = take_required<std::string>(matches, "protection_uuid")};
}

template <>
CreateBranchProtectionApprover extract<CreateBranchProtectionApprover>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .protection_uuid = take_required<std::string>(matches, "protection_uuid"),
            .user_uuid = take_required<std::string>(matches, "user_uuid")};
}

template <>
DeleteBranchProtectionApprover extract<DeleteBranchProtectionApprover>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .protection_uuid = take_required<std::string>(matches, "protection_uuid"),
            .user_uuid = take_required<std::string>(matches, "user_uuid")};
}

template <>
ListPullReviews extract<ListPullReviews>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number")};
}

template <>
GetPullReview extract<GetPullReview>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number"),
            .review_uuid = take_required<std::string>(matches, "review_uuid")};
}

template <>
CreatePullReview extract<CreatePullReview>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number"),
            .status = take_required<PullReviewStatus>(matches, "status"),
            .body = take_optional<std::string>(matches, "body")};
}

template <>
UpdatePullReview extract<UpdatePullReview>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number"),
            .review_uuid = take_required<std::string>(matches, "review_uuid"),
            .status = take_optional<PullReviewStatus>(matches, "status"),
            .body = take_optional<std::string>(matches, "body")};
}

template <>
DeletePullReview extract<DeletePullReview>(Matches& matches) {
    return {.repo = take_required<std::string>(matches, "repo"),
            .number = take_required<std::int32_t>(matches, "number"),
            .review_uuid = take_required<std::string>(matches, "review_uuid")};
}

template <>
GetApiToken extract<GetApiToken>(Matches& matches) {
    return {.uuid = take_optional<std::string>(matches, "uuid")};
}

template <>
ListApiTokens extract<ListApiTokens>(Matches& matches) {
    return {.username = take_optional<std::string>(matches, "username"), .paging = PagingArgs::from_matches(matches)};
}

template <>
CreateApiToken extract<CreateApiToken>(Matches& matches) {
    return {.name = take_required<std::string>(matches, "name"),
            .expires_at = take_optional<std::string>(matches, "expires_at"),
            .username = take_optional<std::string>(matches, "username")};
}

template <>
RevokeApiToken extract<RevokeApiToken>(Matches& matches) {
    return {.uuid = take_required<std::string>(matches, "uuid")};
}

template <>
DeleteApiToken extract<DeleteApiToken>(Matches& matches) {
    return {.uuid = take_required<std::string>(matches, "uuid")};
}

// ---- Selection by name -------------------------------------------------------

using Builder = Command (*)(Matches&);

struct NamedBuilder {
    std::string_view name;
    Builder build;
};

template <std::size_t Index>
Command build(Matches& matches) {
    using Record = std::variant_alternative_t<Index, Command::Variant>;
    return Command{Command::Variant{std::in_place_index<Index>, extract<Record>(matches)}};
}

// One entry per variant, in variant order, named by the record's own subcommand.
template <std::size_t... Index>
constexpr std::array<NamedBuilder, sizeof...(Index)> make_builders(std::index_sequence<Index...>) {
    return {NamedBuilder{std::variant_alternative_t<Index, Command::Variant>::subcommand, &build<Index>}...};
}

constexpr auto kBuilders = make_builders(std::make_index_sequence<kCommandVariantCount>{});

std::string unrecognized_message(std::string_view name) {
    std::string message = "the subcommand '";
    message += name;
    message += "' wasn't recognized";
    return message;
}

}  // namespace

Command Command::from_matches(std::string_view subcommand_name, Matches& matches) {
    if (subcommand_name.empty()) throw CommandLineError{"a subcommand is required but one was not provided"};
    for (const NamedBuilder& entry : kBuilders) {
        if (entry.name == subcommand_name) return entry.build(matches);
    }
    throw CommandLineError{unrecognized_message(subcommand_name)};
}

}  // namespace quarnel::cli
