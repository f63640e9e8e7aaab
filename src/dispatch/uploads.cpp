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

AppError err_invalid_upload_file_path(std::string_view path) {
    return AppError("invalid upload file path '" + std::string(path) + "'");
}

AppError err_invalid_content_type(std::string_view content_type, std::string_view client_error) {
    return AppError("invalid content type '" + std::string(content_type) + "': " + std::string(client_error));
}

AppError parse_upload_uuid_error(std::string_view text, AppError cause) {
    return AppError("invalid upload UUID '" + std::string(text) + "'", std::move(cause));
}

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

// Files up to this size are read whole before the upload; larger regular
// files are streamed while they are sent. Files that misreport their size
// (under /proc and /sys) report at most a page; reading more than needed
// whole costs memory and time (a fresh page of memory for every 4 KiB).
constexpr std::uint64_t kReadWholeLimit = 1024 * 1024;

// The upload's content: the bytes read, or the open file to stream.
struct UploadFile {
    std::string file_name;
    std::string bytes;
    std::optional<api::StreamedFile> streamed;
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

std::string read_failure_message(const std::filesystem::path& path) {
    return "failed to read upload file '" + shown_path(path) + "'";
}

// Opens the file at the path as typed. A small file, or one that is not a
// regular file (a pipe, a device, a file under /proc or /sys, whose reported
// size says nothing of what it holds), is read whole; a large regular file is
// streamed while it is sent, so that it takes little memory.
UploadFile read_upload_file(const std::filesystem::path& path) {
    std::string file_name = upload_file_name(path);
    try {
        FileDescriptor file = open_file(path.c_str(), O_RDONLY);
        struct stat info {};
        if (::fstat(file.get(), &info) != 0) throw os_error(errno);
        if (S_ISDIR(info.st_mode)) throw os_error(EISDIR);
        const auto size = static_cast<std::uint64_t>(info.st_size);
        if (S_ISREG(info.st_mode) && size > kReadWholeLimit) {
            return {std::move(file_name), {}, api::StreamedFile{std::move(file), size, read_failure_message(path)}};
        }
        const std::size_t expected_size = S_ISREG(info.st_mode) ? static_cast<std::size_t>(size) : 0;
        return {std::move(file_name), read_all(file.get(), expected_size), std::nullopt};
    } catch (AppError& error) {
        throw AppError(read_failure_message(path), std::move(error));
    }
}

std::string upload_content_type(const std::optional<std::string>& content_type) {
    return content_type ? *content_type : std::string(kDefaultContentType);
}

std::string parse_review_uuid(std::string_view text) {
    try {
        return format_uuid(parse_uuid(text));
    } catch (AppError& reason) {
        throw AppError("invalid review UUID '" + std::string(text) + "'", std::move(reason));
    }
}

std::string parse_upload_uuid(std::string_view text) {
    try {
        return format_uuid(parse_uuid(text));
    } catch (AppError& reason) {
        throw parse_upload_uuid_error(text, std::move(reason));
    }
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
    if (upload.streamed) {
        form.add_file_part("file", std::move(*upload.streamed), upload.file_name, *media_type);
    } else {
        form.add_file_part("file", std::move(upload.bytes), upload.file_name, *media_type);
    }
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
