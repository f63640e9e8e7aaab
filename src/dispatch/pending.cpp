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

// uploads
void execute(ApiClient&, const cli::ListFileUploads&) { not_built("list-file-uploads"); }
void execute(ApiClient&, const cli::GetFileUpload&) { not_built("get-file-upload"); }
void execute(ApiClient&, const cli::CreateFileUpload&) { not_built("create-file-upload"); }
void execute(ApiClient&, const cli::UpdateFileUpload&) { not_built("update-file-upload"); }
void execute(ApiClient&, const cli::DeleteFileUpload&) { not_built("delete-file-upload"); }
void execute(ApiClient&, const cli::DownloadFileUploadContent&) { not_built("download-file-upload-content"); }
void execute(ApiClient&, const cli::AttachFile&) { not_built("attach-file"); }
void execute(ApiClient&, const cli::DetachFile&) { not_built("detach-file"); }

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

}  // namespace quarnel::dispatch
