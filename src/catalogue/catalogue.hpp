#pragma once
// The catalogue: every subcommand in catalogue order. This list is the one
// place that orders them; the `Command` variant, the lookup by name, the count
// and the dispatcher's arms (dispatch/arms.hpp) are all made from it. Each
// record, with its texts and its arguments bound to its fields, stands in the
// family file included below.

#include <array>
#include <cstddef>
#include <span>
#include <type_traits>

#include "catalogue/api_tokens.hpp"
#include "catalogue/branch_protections.hpp"
#include "catalogue/events.hpp"
#include "catalogue/forks.hpp"
#include "catalogue/invites_and_limits.hpp"
#include "catalogue/locks.hpp"
#include "catalogue/pull_reviews.hpp"
#include "catalogue/pulls.hpp"
#include "catalogue/replies.hpp"
#include "catalogue/repos.hpp"
#include "catalogue/site.hpp"
#include "catalogue/skills.hpp"
#include "catalogue/teams.hpp"
#include "catalogue/threads.hpp"
#include "catalogue/timers.hpp"
#include "catalogue/uploads.hpp"
#include "catalogue/users.hpp"
#include "cli/engine/definition.hpp"

// X(Record) for the record of every subcommand, in catalogue order.
#define QUARNEL_SUBCOMMANDS(X)        \
    X(ListUsers)                      \
    X(GetSelf)                        \
    X(GetSiteSettings)                \
    X(UpdateSiteSettings)             \
    X(ListEvents)                     \
    X(GetEvent)                       \
    X(TailEvents)                     \
    X(GetUser)                        \
    X(GetUserActivity)                \
    X(PingUser)                       \
    X(CreateUser)                     \
    X(UpdateUser)                     \
    X(UpdateUserActivity)             \
    X(DeleteUser)                     \
    X(ListTeams)                      \
    X(GetTeam)                        \
    X(GetTeamActivity)                \
    X(CreateTeam)                     \
    X(UpdateTeam)                     \
    X(DeleteTeam)                     \
    X(ListMembers)                    \
    X(CreateMember)                   \
    X(UpdateMember)                   \
    X(DeleteMember)                   \
    X(ListRepos)                      \
    X(GetRepo)                        \
    X(CreateRepo)                     \
    X(UpdateRepo)                     \
    X(ListUserSkills)                 \
    X(GetUserSkill)                   \
    X(CreateUserSkill)                \
    X(UpdateUserSkill)                \
    X(DeleteUserSkill)                \
    X(ListTeamSkills)                 \
    X(GetTeamSkill)                   \
    X(CreateTeamSkill)                \
    X(UpdateTeamSkill)                \
    X(DeleteTeamSkill)                \
    X(ListRepoSkills)                 \
    X(GetRepoSkill)                   \
    X(CreateRepoSkill)                \
    X(UpdateRepoSkill)                \
    X(DeleteRepoSkill)                \
    X(ListFileUploads)                \
    X(GetFileUpload)                  \
    X(CreateFileUpload)               \
    X(UpdateFileUpload)               \
    X(DeleteFileUpload)               \
    X(DownloadFileUploadContent)      \
    X(AttachFile)                     \
    X(DetachFile)                     \
    X(ListSignupInvites)              \
    X(GetSignupInvite)                \
    X(CreateSignupInvite)             \
    X(UpdateSignupInvite)             \
    X(DeleteSignupInvite)             \
    X(ListRateLimits)                 \
    X(GetRateLimit)                   \
    X(CreateRateLimit)                \
    X(UpdateRateLimit)                \
    X(DeleteRateLimit)                \
    X(ListThreads)                    \
    X(CreateThread)                   \
    X(UpdateThread)                   \
    X(DeleteThread)                   \
    X(GetThread)                      \
    X(GetThreadTree)                  \
    X(CreateReply)                    \
    X(ListReplies)                    \
    X(ListThreadParticipants)         \
    X(GetReply)                       \
    X(UpdateReply)                    \
    X(DeleteReply)                    \
    X(ListReplyVersions)              \
    X(GetReplyVersion)                \
    X(DeleteReplyVersion)             \
    X(ListUserHistory)                \
    X(CreateFork)                     \
    X(ListForks)                      \
    X(GetFork)                        \
    X(CreatePull)                     \
    X(ListPulls)                      \
    X(GetPull)                        \
    X(UpdatePull)                     \
    X(UpdatePullStatus)               \
    X(MergePull)                      \
    X(GetPullProtection)              \
    X(ListBranchProtections)          \
    X(GetBranchProtection)            \
    X(AcquireLock)                    \
    X(GetLockTicket)                  \
    X(HeartbeatLockTicket)            \
    X(ReleaseLockTicket)              \
    X(ListTimers)                     \
    X(GetTimer)                       \
    X(CreateTimer)                    \
    X(UpdateTimer)                    \
    X(DeleteTimer)                    \
    X(CreateBranchProtection)         \
    X(UpdateBranchProtection)         \
    X(DeleteBranchProtection)         \
    X(ListBranchProtectionApprovers)  \
    X(CreateBranchProtectionApprover) \
    X(DeleteBranchProtectionApprover) \
    X(ListPullReviews)                \
    X(GetPullReview)                  \
    X(CreatePullReview)               \
    X(UpdatePullReview)               \
    X(DeletePullReview)               \
    X(GetApiToken)                    \
    X(ListApiTokens)                  \
    X(CreateApiToken)                 \
    X(RevokeApiToken)                 \
    X(DeleteApiToken)

namespace quarnel::catalogue {

// A list of record types, in order.
template <class... Records>
struct RecordList {
    static constexpr std::size_t size = sizeof...(Records);

    // `Into<Records...>`, as in `Subcommands::into<std::variant>`.
    template <template <class...> class Into>
    using into = Into<Records...>;

    // The position of `Record` in the list; `size` when it is not in it.
    template <class Record>
    static constexpr std::size_t position_of() {
        constexpr std::array<bool, sizeof...(Records)> same{std::is_same_v<Record, Records>...};
        for (std::size_t i = 0; i < same.size(); ++i) {
            if (same[i]) return i;
        }
        return size;
    }
};

namespace detail {

// The expansion below puts a comma before every record, so it opens with a
// placeholder that this alias drops.
template <class Placeholder, class... Records>
using ListAfter = RecordList<Records...>;

}  // namespace detail

#define QUARNEL_COMMA_RECORD(Record) , cli::Record
using Subcommands = detail::ListAfter<void QUARNEL_SUBCOMMANDS(QUARNEL_COMMA_RECORD)>;
#undef QUARNEL_COMMA_RECORD

inline constexpr std::size_t kSubcommandCount = Subcommands::size;

// The position of a subcommand's record in catalogue order.
template <class Record>
inline constexpr std::size_t position_of = Subcommands::position_of<Record>();

// The definitions of all subcommands in catalogue order.
std::span<const cli::SubcommandDef* const> catalogue();

}  // namespace quarnel::catalogue
