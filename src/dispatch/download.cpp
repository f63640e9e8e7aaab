#include "dispatch/download.hpp"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "api/client.hpp"
#include "api/error.hpp"
#include "api/random.hpp"

namespace quarnel::dispatch {

namespace {

constexpr std::size_t kCopyBufferSize = 256 * 1024;

bool is_success(long status) { return status >= 200 && status <= 299; }

// Where the body of a 2xx answer goes. `open` is called once the answer's head
// has arrived, `finish` only when the whole body has been written.
class Destination {
public:
    virtual ~Destination() = default;
    virtual void open() = 0;
    virtual void write(std::string_view bytes) = 0;
    virtual void finish() = 0;
};

// Sends a 2xx body to the destination; any other answer's body is kept for the
// failure message.
class DownloadSink : public http::ResponseSink {
public:
    explicit DownloadSink(Destination& destination) : destination_(destination) {}

    void begin(long status, std::int64_t /*content_length*/) override {
        status_ = status;
        if (is_success(status)) destination_.open();
    }
    void chunk(std::string_view bytes) override {
        if (is_success(status_)) destination_.write(bytes);
        else error_body_.append(bytes);
    }

    long status() const { return status_; }
    std::string& error_body() { return error_body_; }

private:
    Destination& destination_;
    long status_ = 0;
    std::string error_body_;
};

void download(api::ApiClient& client, std::string_view path, Destination& destination) {
    DownloadSink sink(destination);
    const http::Result result = client.stream(client.request("GET", client.url(path)), sink);
    const bool complete = result.failure == http::Failure::None;
    if (!is_success(sink.status())) api::fail_with_status({sink.status(), std::move(sink.error_body()), complete});
    if (!complete) throw err_read_response_body();
    destination.finish();
}

mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::filesystem::path real_path(const std::filesystem::path& path) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) throw os_error(errno);
    return resolved.get();
}

// How an --output file is written.
struct OutputPlan {
    bool replace = true;            // through a temporary file and a rename
    std::filesystem::path path;     // the file replaced, or written in place
    mode_t mode = 0;                // permission bits of the replacing file
};

// A regular file (also behind a symbolic link) keeps its permission bits and
// is replaced; a missing target becomes a new file with the usual permissions;
// anything else (a device, a pipe, a dangling link) is written in place.
OutputPlan plan_output(const std::filesystem::path& target) {
    struct stat link_info {};
    if (::lstat(target.c_str(), &link_info) != 0) {
        if (errno != ENOENT) throw os_error(errno);
        return {true, target, new_file_mode()};
    }
    struct stat info = link_info;
    if (S_ISLNK(link_info.st_mode) && ::stat(target.c_str(), &info) != 0) return {false, target, 0};
    if (!S_ISREG(info.st_mode)) return {false, target, 0};
    const auto path = S_ISLNK(link_info.st_mode) ? real_path(target) : target;
    return {true, path, static_cast<mode_t>(info.st_mode & 0777)};
}

std::filesystem::path directory_of(const std::filesystem::path& path) {
    std::filesystem::path directory = path.parent_path();
    return directory.empty() ? std::filesystem::path(".") : directory;
}

// "dir/.name.XXXXXX" beside `path`, short enough for any file name limit.
std::string temporary_template(const std::filesystem::path& path) {
    const std::string name = path.filename().native().substr(0, 200);
    return (directory_of(path) / ("." + name + ".XXXXXX")).native();
}

// Six random letters and digits for a temporary name.
std::string random_suffix() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[6];
    fill_random(bytes, sizeof bytes);
    std::string suffix;
    for (const unsigned char byte : bytes) suffix += kAlphabet[byte % 36];
    return suffix;
}

class OutputFile : public Destination {
public:
    explicit OutputFile(std::filesystem::path target) : target_(std::move(target)) {}

    ~OutputFile() override {
        if (!temporary_.empty()) ::unlink(temporary_.c_str());
    }

    void open() override {
        plan_ = plan_output(target_);
        if (plan_.replace && open_temporary()) return;
        plan_.replace = false;
        file_ = FileDescriptor(::open(plan_.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
        if (file_.get() < 0) throw os_error(errno);
    }

    void write(std::string_view bytes) override { write_all(file_.get(), bytes); }

    void finish() override {
        if (plan_.replace && ::fsync(file_.get()) != 0) throw os_error(errno);
        if (plan_.replace && temporary_.empty()) give_name();
        file_.close_checked();
        if (!plan_.replace) return;
        if (::rename(temporary_.c_str(), plan_.path.c_str()) != 0) throw os_error(errno);
        temporary_.clear();
    }

private:
    // False when the directory takes no new file but the target exists, which
    // is then written in place as the only way left.
    bool open_temporary() {
        // An unnamed file vanishes with the process, however it ends (a signal
        // included); it gets a name only once the body is complete.
        file_ = FileDescriptor(::open(directory_of(plan_.path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, plan_.mode));
        if (file_.get() >= 0) {
            if (::fchmod(file_.get(), plan_.mode) != 0) throw os_error(errno);
            return true;
        }
        std::string name = temporary_template(plan_.path);
        file_ = FileDescriptor(::mkostemp(name.data(), O_CLOEXEC));
        if (file_.get() < 0) {
            const int error_number = errno;
            const bool denied = error_number == EACCES || error_number == EPERM;
            if (denied && ::access(plan_.path.c_str(), F_OK) == 0) return false;
            throw os_error(error_number);
        }
        temporary_ = name;
        if (::fchmod(file_.get(), plan_.mode) != 0) throw os_error(errno);
        return true;
    }

    // Links the unnamed file into the target's directory under a free
    // temporary name, which the rename then moves over the target.
    void give_name() {
        const std::string proc_path = "/proc/self/fd/" + std::to_string(file_.get());
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = temporary_template(plan_.path);
            name.replace(name.size() - 6, 6, random_suffix());
            if (::linkat(AT_FDCWD, proc_path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                temporary_ = name;
                return;
            }
            if (errno != EEXIST) throw os_error(errno);
        }
        throw os_error(EEXIST);
    }

    std::filesystem::path target_;
    OutputPlan plan_;
    FileDescriptor file_;
    std::string temporary_;  // a named temporary file, removed unless renamed over the target
};

class StandardOutput : public Destination {
public:
    void open() override { spool_ = open_spool_file(); }

    void write(std::string_view bytes) override { write_all(spool_.get(), bytes); }

    void finish() override {
        if (::lseek(spool_.get(), 0, SEEK_SET) < 0) throw os_error(errno);
        if (!send_to_stdout()) copy_to_stdout();
    }

private:
    // Lets the kernel copy the spool; false, before anything was written, when
    // it cannot for this kind of output.
    bool send_to_stdout() {
        bool sent_any = false;
        while (true) {
            const ssize_t sent = ::sendfile(STDOUT_FILENO, spool_.get(), nullptr, kCopyBufferSize);
            if (sent < 0 && errno == EINTR) continue;
            if (sent < 0 && !sent_any && (errno == EINVAL || errno == ENOSYS)) return false;
            if (sent < 0) throw os_error(errno);
            if (sent == 0) return true;
            sent_any = true;
        }
    }

    void copy_to_stdout() {
        std::vector<char> buffer(kCopyBufferSize);
        while (true) {
            const ssize_t got = ::read(spool_.get(), buffer.data(), buffer.size());
            if (got < 0) {
                if (errno == EINTR) continue;
                throw os_error(errno);
            }
            if (got == 0) return;
            write_all(STDOUT_FILENO, std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        }
    }

    FileDescriptor spool_;
};

}  // namespace

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throw os_error(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
}

int FileDescriptor::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void FileDescriptor::close_checked() {
    if (::close(release()) != 0 && errno != EINTR) throw os_error(errno);
}

FileDescriptor open_spool_file() {
    const char* variable = std::getenv("TMPDIR");
    const std::string directory = variable && *variable ? variable : "/tmp";
    FileDescriptor spool(::open(directory.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600));
    if (spool.get() >= 0) return spool;
    // File systems without unnamed files: create one and unlink it at once.
    std::string name = directory + "/.quarnel-spool.XXXXXX";
    spool = FileDescriptor(::mkostemp(name.data(), O_CLOEXEC));
    if (spool.get() < 0) throw os_error(errno);
    ::unlink(name.c_str());
    return spool;
}

void download_to_file(api::ApiClient& client, std::string_view path, const std::filesystem::path& target) {
    OutputFile output(target);
    download(client, path, output);
}

void download_to_stdout(api::ApiClient& client, std::string_view path) {
    StandardOutput output;
    download(client, path, output);
}

}  // namespace quarnel::dispatch
