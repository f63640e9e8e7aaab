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

// forks
void execute(ApiClient&, const cli::CreateFork&) { not_built("create-fork"); }
void execute(ApiClient&, const cli::ListForks&) { not_built("list-forks"); }
void execute(ApiClient&, const cli::GetFork&) { not_built("get-fork"); }

}  // namespace quarnel::dispatch
