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

}  // namespace quarnel::dispatch
