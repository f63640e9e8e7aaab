#include "dispatch/download.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "api/client.hpp"
#include "api/error.hpp"
#include "base/io.hpp"
#include "base/utf8.hpp"

namespace quarnel::dispatch {

namespace {

// Where the spool goes when TMPDIR is not set or cannot take it.
constexpr const char* kDefaultTemporaryFolder = "/tmp";

std::vector<std::string> temporary_folders() {
    std::vector<std::string> folders;
    const char* variable = std::getenv("TMPDIR");
    if (variable && *variable) folders.emplace_back(variable);
    if (folders.empty() || folders.front() != kDefaultTemporaryFolder) folders.emplace_back(kDefaultTemporaryFolder);
    return folders;
}

FileDescriptor open_unnamed_file(const std::string& folder) {
    FileDescriptor file(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600));
    if (file.is_open()) return file;
    // EISDIR: a kernel that does not know O_TMPFILE.
    if (errno == EOPNOTSUPP || errno == EISDIR) return create_and_unlink_file(folder);
    throw os_error(errno);
}

// The body of a download while it arrives.
class Spool {
public:
    // In TMPDIR, or in /tmp when TMPDIR is not set or cannot take it.
    static Spool create() {
        std::string failures;
        for (const std::string& folder : temporary_folders()) {
            try {
                return Spool(open_unnamed_file(folder), folder);
            } catch (const AppError& error) {
                failures += failures.empty() ? "cannot create a temporary file for the download in '" : ", nor in '";
                failures += decode_utf8_lossy(folder) + "': " + error.short_form();
            }
        }
        throw AppError(failures);
    }

    // Gathers the small pieces of the body into larger writes.
    void append(std::string_view bytes) {
        if (pending_.size() + bytes.size() > kWriteSize) flush();
        if (bytes.size() >= kWriteSize) write(bytes);
        else pending_.append(bytes);
    }

    // Writes the pieces still gathered: the spool then holds the whole body,
    // and a failure to write it shows before any destination is touched.
    void finish() { flush(); }

    void copy_to(int fd) { copy_all(file_.get(), 0, fd); }

private:
    static constexpr std::size_t kWriteSize = 256 * 1024;

    Spool(FileDescriptor file, std::string folder) : file_(std::move(file)), folder_(std::move(folder)) {
        pending_.reserve(kWriteSize);
    }

    void flush() {
        write(pending_);
        pending_.clear();
    }

    void write(std::string_view bytes) {
        try {
            write_all(file_.get(), bytes);
        } catch (const AppError& error) {
            throw AppError("cannot write the download's temporary file in '" + decode_utf8_lossy(folder_) +
                           "': " + error.short_form());
        }
    }

    FileDescriptor file_;
    std::string folder_;
    std::string pending_;  // bytes not yet written
};

// Spools a 2xx body; any other answer's body is kept for the failure message.
class DownloadSink : public http::ResponseSink {
public:
    void begin(long status, std::int64_t /*content_length*/) override {
        status_ = status;
        if (api::is_success(status)) spool_ = Spool::create();
    }
    void chunk(std::string_view bytes) override {
        if (api::is_success(status_)) spool_->append(bytes);
        else error_body_.append(bytes);
    }

    long status() const { return status_; }
    std::string& error_body() { return error_body_; }
    Spool take_spool() { return std::move(*spool_); }

private:
    long status_ = 0;
    std::optional<Spool> spool_;
    std::string error_body_;
};

// GET `path`: the spool holding the whole 2xx body.
Spool download(api::ApiClient& client, std::string_view path) {
    DownloadSink sink;
    const http::Result result = client.stream(client.request("GET", client.url(path)), sink);
    const bool complete = result.body_complete;
    if (!api::is_success(sink.status())) api::fail_with_status({sink.status(), std::move(sink.error_body()), complete});
    if (!complete) throw err_read_response_body();
    Spool spool = sink.take_spool();
    spool.finish();
    return spool;
}

}  // namespace

FileDescriptor create_and_unlink_file(const std::string& directory) {
    std::string name = directory + "/.quarnel-spool.XXXXXX";
    sigset_t all, previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    FileDescriptor file(::mkostemp(name.data(), O_CLOEXEC));
    int error_number = file.is_open() ? 0 : errno;
    if (file.is_open() && ::unlink(name.c_str()) != 0) error_number = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (error_number != 0) throw os_error(error_number);
    return file;
}

void download_to_file(api::ApiClient& client, std::string_view path, const std::filesystem::path& target) {
    Spool spool = download(client, path);
    FileDescriptor file = open_file(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    spool.copy_to(file.get());
    file.close_checked();
}

void download_to_stdout(api::ApiClient& client, std::string_view path) {
    Spool spool = download(client, path);
    spool.copy_to(STDOUT_FILENO);
}

}  // namespace quarnel::dispatch
