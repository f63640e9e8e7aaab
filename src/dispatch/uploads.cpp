// File uploads (list, fetch, multipart upload, update, delete, download) and
// attachments of an upload to a thread, reply, pull or pull review.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "api/error.hpp"
#include "base/io.hpp"
#include "base/utf8.hpp"
#include "dispatch/arms.hpp"
#include "dispatch/common.hpp"
#include "dispatch/download.hpp"
#include "dispatch/paths.hpp"
#include "dispatch/uuid.hpp"

namespace quarnel::dispatch {

namespace {

// Request bodies: their fields stand in the order of the keys on the wire.

struct UpdateFileUploadBody {
    OptText description;
    void write(json::ObjectWriter& w) const { w.field("description", description); }
};

struct AttachFileBody {
    Text upload_uuid;
    void write(json::ObjectWriter& w) const { w.field("upload_uuid", upload_uuid); }
};

constexpr std::string_view kDefaultContentType = "application/octet-stream";
constexpr std::string_view kSelectOneTarget =
    "select exactly one target: --thread; --thread with --reply; --pull; or --pull with --review";

// The upload's content: an open file positioned anywhere, and its size.
struct UploadFile {
    std::string file_name;
    FileDescriptor file;
    std::uint64_t size = 0;
};

std::string shown_path(const std::filesystem::path& path) { return decode_utf8_lossy(path.native()); }

// The last component of the path, ignoring repeated and trailing separators and
// "." components; a path ending in the root, "." or ".." has none.
std::string upload_file_name(const std::filesystem::path& path) {
    const std::string& text = path.native();
    std::vector<std::string_view> components;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        const std::string_view component(text.data() + start, end - start);
        const bool leading_dot = start == 0 && component == ".";
        if (!component.empty() && (component != "." || leading_dot)) components.push_back(component);
        start = end + 1;
    }
    if (components.empty() || components.back() == "." || components.back() == ".." ||
        !is_valid_utf8(components.back())) {
        throw err_invalid_upload_file_path(shown_path(path));
    }
    return std::string(components.back());
}

AppError read_failure(const std::filesystem::path& path, AppError cause) {
    return AppError("failed to read upload file '" + shown_path(path) + "'", std::move(cause));
}

// Copies what `source` yields into a spool file, for inputs whose size is not
// known beforehand (a pipe, a device, a file of the proc file system).
UploadFile spool_input(const std::filesystem::path& path, const FileDescriptor& source, std::string file_name) {
    UploadFile upload{std::move(file_name), open_spool_file(), 0};
    std::vector<char> buffer(256 * 1024);
    while (true) {
        std::size_t got = 0;
        try {
            got = read_some(source.get(), buffer.data(), buffer.size());
        } catch (AppError& error) {
            throw read_failure(path, std::move(error));
        }
        if (got == 0) return upload;
        write_all(upload.file.get(), std::string_view(buffer.data(), got));
        upload.size += got;
    }
}

// Opens the file at the path as typed; the multipart body streams it while it
// is sent, so a file of any size takes little memory.
UploadFile read_upload_file(const std::filesystem::path& path) {
    std::string file_name = upload_file_name(path);
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) throw read_failure(path, os_error(errno));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) throw read_failure(path, os_error(errno));
    if (S_ISDIR(info.st_mode)) throw read_failure(path, os_error(EISDIR));
    if (!S_ISREG(info.st_mode) || info.st_size == 0) return spool_input(path, file, std::move(file_name));
    return {std::move(file_name), std::move(file), static_cast<std::uint64_t>(info.st_size)};
}

std::string upload_content_type(const std::optional<std::string>& content_type) {
    return content_type ? *content_type : std::string(kDefaultContentType);
}

std::string parse_review_uuid(std::string_view text) {
    std::string reason;
    const auto uuid = parse_uuid(text, &reason);
    if (!uuid) throw AppError("invalid review UUID '" + std::string(text) + "'", AppError(reason));
    return format_uuid(*uuid);
}

std::string parse_upload_uuid(std::string_view text) {
    std::string reason;
    const auto uuid = parse_uuid(text, &reason);
    if (!uuid) throw parse_upload_uuid_error(text, AppError(reason));
    return format_uuid(*uuid);
}

std::string attachment_target_path(const RepoPath& repo, const cli::AttachmentTargetArgs& target) {
    const bool thread = target.thread.has_value(), reply = target.reply.has_value();
    const bool pull = target.pull.has_value(), review = target.review.has_value();
    if (!review && thread && !reply && !pull) return api_path("{}/threads/{}/attachments", {repo, *target.thread});
    if (!review && thread && reply && !pull) {
        return api_path("{}/threads/{}/replies/{}/attachments", {repo, *target.thread, *target.reply});
    }
    if (!review && !thread && !reply && pull) return api_path("{}/pulls/{}/attachments", {repo, *target.pull});
    if (review && !thread && !reply && pull) {
        const std::string review_uuid = parse_review_uuid(*target.review);
        return api_path("{}/pulls/{}/reviews/{}/attachments", {repo, *target.pull, review_uuid});
    }
    throw AppError(std::string(kSelectOneTarget));
}

}  // namespace

void execute(ApiClient& client, const cli::ListFileUploads& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    client.get(api_path("{}/uploads", {repo}), query_pairs(command.paging));
}

void execute(ApiClient& client, const cli::GetFileUpload& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    client.get(api_path("{}/uploads/{}", {repo, command.uuid}));
}

void execute(ApiClient& client, const cli::CreateFileUpload& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    UploadFile upload = read_upload_file(command.file);
    const std::string content_type = upload_content_type(command.content_type);
    const auto media_type = api::MultipartForm::normalize_media_type(content_type);
    if (!media_type) throw err_invalid_content_type(content_type, kBuilderError);
    api::MultipartForm form;
    form.add_file_part("file", upload.file.release(), upload.size, upload.file_name, *media_type);
    if (command.description) form.add_text_part("description", *command.description);
    form.add_text_part("content_type", content_type);
    client.post_multipart(api_path("{}/uploads", {repo}), std::move(form));
}

void execute(ApiClient& client, const cli::UpdateFileUpload& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    client.put_json(api_path("{}/uploads/{}", {repo, command.uuid}), UpdateFileUploadBody{command.description});
}

void execute(ApiClient& client, const cli::DeleteFileUpload& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    client.delete_(api_path("{}/uploads/{}", {repo, command.uuid}));
}

void execute(ApiClient& client, const cli::DownloadFileUploadContent& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    const std::string path = api_path("{}/uploads/{}/content", {repo, command.uuid});
    if (command.output) download_to_file(client, path, *command.output);
    else download_to_stdout(client, path);
}

void execute(ApiClient& client, const cli::AttachFile& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    const std::string target = attachment_target_path(repo, command.attachment_target);
    const std::string upload = parse_upload_uuid(command.upload);
    client.post_json(target, AttachFileBody{upload});
}

void execute(ApiClient& client, const cli::DetachFile& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    const std::string target = attachment_target_path(repo, command.attachment_target);
    client.delete_(target + "/" + api_path("{}", {parse_upload_uuid(command.upload)}));
}

}  // namespace quarnel::dispatch
