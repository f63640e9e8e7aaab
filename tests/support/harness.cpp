/*
 * Runs the command-line program as a child process and stands in for the servers it talks to.
 * MockServer wraps an httplib server on a background thread. script() loads answers, and each
 * incoming request is recorded and gets the next answer, or status 599 once they run out.
 * RawServer speaks raw bytes on a loopback socket and serves one connection at a time from a
 * script of replies, whose Then value decides how each connection ends. release() and the
 * destructor wake a held connection. run_cli spawns the program behind optional launcher and
 * prlimit prefixes, feeds its input and collects its output until every pipe closes.
 */
#include "support/harness.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#ifndef QUARNEL_CLI_PATH
// posix_spawn does not search PATH, so this bare default is resolved against the test process's
// working directory.
#define QUARNEL_CLI_PATH "quarnel-cli"
#endif

namespace quarnel::testing {

namespace {

// Each limit adds its own prlimit prefix ending in "--", so the limits stack in a chain: launcher,
// then --as, then --fsize, then the program.
constexpr const char* kPrlimitPath = "/usr/bin/prlimit";

bool same_name(const std::string& a, const std::string& b) {
    // Header names compare case-insensitively, one ASCII letter at a time; names of different
    // lengths never match.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

void write_fully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE in the test process; on an error
        // or a zero-byte send the rest is dropped silently.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The Content-Length of a raw request head, or 0.
std::size_t content_length(const std::string& head) {
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The leading "\r\n" skips the request line and matches only a header at a line start; 17 is
    // the length of that needle, so strtoull starts after the colon and skips the space, e.g.
    // "\r\nContent-Length: 12" gives 12. The lowercase copy keeps the same offsets as `head`.
    const auto at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    return std::strtoull(head.c_str() + at + 17, nullptr, 10);
}

}  // namespace

// Every value of a repeated header, in the order received.
std::vector<std::string> RecordedRequest::header_values(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& [key, value] : headers) {
        if (same_name(key, name)) values.push_back(value);
    }
    return values;
}

std::optional<std::string> RecordedRequest::header(const std::string& name) const {
    auto values = header_values(name);
    if (values.empty()) return std::nullopt;
    return values.front();
}

MockServer::MockServer() : MockServer(std::make_unique<httplib::Server>(), "http") {}

MockServer::MockServer(const std::string& certificate_file, const std::string& key_file)
    : MockServer(std::make_unique<httplib::SSLServer>(certificate_file.c_str(), key_file.c_str()), "https") {}

MockServer::MockServer(std::unique_ptr<httplib::Server> server, std::string scheme)
    : server_(std::move(server)), scheme_(std::move(scheme)) {
    // Checked before anything else so that a server that could not be set up fails the test at
    // once.
    if (!server_->is_valid()) throw std::runtime_error("mock server cannot start");
    // A high keep-alive limit lets one client connection carry many requests without the server
    // closing it.
    server_->set_keep_alive_max_count(1000);
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); };
    // One catch-all pattern for all five methods sends every request to handle.
    for (const char* pattern : {".*"}) {
        server_->Get(pattern, handler);
        server_->Post(pattern, handler);
        server_->Put(pattern, handler);
        server_->Patch(pattern, handler);
        server_->Delete(pattern, handler);
    }
    // bind_to_any_port picks a free port; listening then runs on its own thread, and the wait
    // below keeps requests from arriving before it accepts.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("mock server cannot bind");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

MockServer::~MockServer() {
    // stop must come first; otherwise listen_after_bind never returns and join blocks.
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string MockServer::base_url() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }

// Replaces the answers and clears the recorded requests, so it belongs before each run of the
// program.
void MockServer::script(std::vector<Answer> answers) {
    std::lock_guard lock(mutex_);
    answers_ = std::move(answers);
    next_answer_ = 0;
    requests_.clear();
}

std::vector<RecordedRequest> MockServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void MockServer::handle(const httplib::Request& request, httplib::Response& response) {
    // The reply to any request beyond the script.
    Answer answer{599, "unscripted", "text/plain", {}};
    {
        std::lock_guard lock(mutex_);
        RecordedRequest recorded{request.method, request.target, {}, request.body};
        for (const auto& [name, value] : request.headers) {
            // These entries describe the connection's addresses rather than what the client sent,
            // so they are left out of the record.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") {
                continue;
            }
            recorded.headers.emplace_back(name, value);
        }
        requests_.push_back(std::move(recorded));
        // Answers are handed out in arrival order under the lock, so concurrent connections each
        // take a different one.
        if (next_answer_ < answers_.size()) answer = answers_[next_answer_++];
    }
    response.status = answer.status;
    for (const auto& [name, value] : answer.headers) response.set_header(name, value);
    // An empty body sets no content and therefore no content type.
    if (!answer.body.empty()) response.set_content(answer.body, answer.content_type);
}

namespace {

// The reply once the script runs out; its length of 10 matches "unscripted".
const RawReply kUnscripted{"HTTP/1.1 599 Unscripted\r\nContent-Length: 10\r\n\r\nunscripted"};
constexpr std::chrono::milliseconds kPieceGap{20};

// Reads one request: its head and as much body as its Content-Length names,
// or (any_bytes) whatever arrives first. Less when the client closes early.
// `on_head`, when given, is called between the head and the body.
std::string read_request(int fd, bool any_bytes, const std::function<void()>& on_head) {
    std::string request;
    char buffer[4096];
    // Reads until the blank line ending the head; with any_bytes the first chunk received is
    // returned even if the head is incomplete.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return request;
        request.append(buffer, static_cast<std::size_t>(n));
        if (any_bytes) return request;
    }
    if (on_head) on_head();
    // With "\r\n\r\n" starting at index 100 and a Content-Length of 5, reading stops once 109
    // bytes are in hand.
    const std::size_t expected = request.find("\r\n\r\n") + 4 + content_length(request);
    while (request.size() < expected) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    return request;
}

void write_reply(int fd, const RawReply& reply) {
    for (const std::string& piece : reply.pieces) {
        write_fully(fd, piece);
        if (reply.paced) std::this_thread::sleep_for(kPieceGap);
    }
}

// Sends FIN first and then drains until the client closes, so the later close does not discard
// unread data with a reset.
void close_orderly(int fd) {
    ::shutdown(fd, SHUT_WR);
    char buffer[4096];
    while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
    }
}

// Sends 64 KiB blocks until send fails, which happens only once the client closes or resets; it
// blocks while the client stops reading.
void write_until_refused(int fd) {
    const std::string block(64 * 1024, 'x');
    while (::send(fd, block.data(), block.size(), MSG_NOSIGNAL) > 0) {
    }
}

}  // namespace

RawServer::RawServer(std::vector<RawReply> script, RawServerOptions options)
    : script_(std::move(script)), options_(std::move(options)) {
    // Binding to port 0 lets the kernel choose the port, which getsockname reads back.
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listen_fd_, 16) != 0) {
        throw std::runtime_error("raw server cannot bind");
    }
    socklen_t length = sizeof address;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

// Shutting the sockets wakes the accept or recv the serve thread may be blocked in, and stopping_
// with the notification ends a hold, so the join can finish.
RawServer::~RawServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (listen_fd_ >= 0) ::shutdown(listen_fd_, SHUT_RDWR);
        if (connection_fd_ >= 0) ::shutdown(connection_fd_, SHUT_RDWR);
    }
    released_or_stopping_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (listen_fd_ >= 0) ::close(listen_fd_);
}

std::string RawServer::base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> RawServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Returns after at most kHoldLimit even if fewer requests have arrived.
std::vector<std::string> RawServer::wait_for_requests(std::size_t count) const {
    std::unique_lock lock(mutex_);
    recorded_.wait_for(lock, kHoldLimit, [&] { return requests_.size() >= count; });
    return requests_;
}

std::size_t RawServer::connections() const {
    std::lock_guard lock(mutex_);
    return connections_.size();
}

std::vector<RawServer::ConnectionTimes> RawServer::connection_times() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

void RawServer::release() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    released_or_stopping_.notify_all();
}

// The step is read before the request arrives, so its reads_any_bytes decides how that request is
// read.
RawReply RawServer::current_step() const {
    std::lock_guard lock(mutex_);
    return next_step_ < script_.size() ? script_[next_step_] : kUnscripted;
}

void RawServer::record(std::string request) {
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
        // Each recorded request moves the script on by one step; closing the listener after the
        // last step makes later connections fail and ends serve's accept loop.
        ++next_step_;
        // Only this thread closes the listening socket while the server runs.
        if (options_.refuse_after_script && next_step_ == script_.size() && listen_fd_ >= 0) {
            ::close(listen_fd_);
            listen_fd_ = -1;
        }
    }
    recorded_.notify_all();
}

// Waits for release() or the destructor, but never longer than kHoldLimit.
void RawServer::hold() {
    std::unique_lock lock(mutex_);
    released_or_stopping_.wait_for(lock, kHoldLimit, [this] { return released_ || stopping_; });
}

void RawServer::mark_finished() {
    std::lock_guard lock(mutex_);
    // serve pushes a connection's entry before serving it, so back() is the connection being
    // served.
    connections_.back().finished = std::chrono::steady_clock::now();
}

void RawServer::serve() {
    while (true) {
        // Connections are served one at a time; the next accept happens only after the current one
        // ends.
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        {
            std::lock_guard lock(mutex_);
            // A connection accepted during shutdown is closed unserved.
            if (stopping_) {
                ::close(fd);
                return;
            }
            connection_fd_ = fd;
            connections_.push_back({std::chrono::steady_clock::now(), {}});
        }
        serve_connection(fd);
        std::lock_guard lock(mutex_);
        connection_fd_ = -1;
        ::close(fd);
    }
}

void RawServer::serve_connection(int fd) {
    while (true) {
        const RawReply step = current_step();
        std::string request = read_request(fd, step.reads_any_bytes, options_.on_request_head);
        if (request.empty()) {  // the client closed the connection without a request
            mark_finished();
            return;
        }
        record(std::move(request));
        write_reply(fd, step);
        if (step.then == Then::KeepOpen) continue;
        if (step.then == Then::CloseIfReused) {
            // A second request on the same connection is read but not recorded; if one arrives,
            // the connection is closed in an orderly way, and if the client already closed, serve
            // simply closes the socket.
            const std::string next = read_request(fd, false, {});
            mark_finished();
            if (!next.empty()) close_orderly(fd);
            return;
        }
        if (step.then == Then::CloseOnRelease) hold();
        if (step.then == Then::Endless) write_until_refused(fd);
        mark_finished();
        switch (step.then) {
        // Zero linger makes serve's close send a reset instead of FIN.
        case Then::Reset: {
            const linger abort_on_close{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort_on_close, sizeof abort_on_close);
            return;
        }
        case Then::Close:
        case Then::CloseOnRelease:
            close_orderly(fd);
            return;
        // KeepOpen continues the loop above and never reaches this switch.
        case Then::KeepOpen:
        case Then::Endless:
        case Then::CloseIfReused:
            return;
        }
    }
}

namespace {

// stdin_text takes precedence over `input`.
void set_up_input(posix_spawn_file_actions_t& actions, const RunOptions& options, int pipe_end) {
    if (options.stdin_text) {
        posix_spawn_file_actions_adddup2(&actions, pipe_end, 0);
        return;
    }
    switch (options.input) {
    case Input::DevNull:
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        break;
    case Input::Closed:
        posix_spawn_file_actions_addclose(&actions, 0);
        break;
    case Input::Directory:
        posix_spawn_file_actions_addopen(&actions, 0, "/", O_RDONLY | O_DIRECTORY, 0);
        break;
    }
}

// ReaderGone gives the child a real pipe, but run_cli closes its reading end right after spawning,
// so the child's writes fail.
void set_up_output(posix_spawn_file_actions_t& actions, Output output, int pipe_end) {
    switch (output) {
    case Output::Captured:
    case Output::ReaderGone:
        posix_spawn_file_actions_adddup2(&actions, pipe_end, 1);
        break;
    case Output::Closed:
        posix_spawn_file_actions_addclose(&actions, 1);
        break;
    case Output::Full:
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
        break;
    }
}

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

RunResult run_cli(const std::vector<std::string>& args, const RunOptions& options) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    // O_CLOEXEC keeps the parent's ends out of the child; the dup2 copies on 0, 1 and 2 do not
    // carry the flag and survive exec.
    if (::pipe2(in_pipe, O_CLOEXEC) || ::pipe2(out_pipe, O_CLOEXEC) || ::pipe2(err_pipe, O_CLOEXEC)) {
        throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    set_up_input(actions, options, in_pipe[0]);
    set_up_output(actions, options.output, out_pipe[1]);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    if (!options.working_directory.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, options.working_directory.c_str());
    }

    // Because argv_storage[0] is the file spawned without a PATH search, the launcher's first word
    // (or the program path) must name the file directly.
    std::vector<std::string> argv_storage = options.launcher;
    if (options.address_space_limit) {
        argv_storage.insert(argv_storage.end(),
                            {kPrlimitPath, "--as=" + std::to_string(*options.address_space_limit), "--"});
    }
    if (options.file_size_limit) {
        argv_storage.insert(argv_storage.end(),
                            {kPrlimitPath, "--fsize=" + std::to_string(*options.file_size_limit), "--"});
    }
    argv_storage.push_back(QUARNEL_CLI_PATH);
    argv_storage.insert(argv_storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : argv_storage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_storage;
    // The child's environment is exactly options.env; nothing is inherited from the test process.
    for (const auto& [name, value] : options.env) env_storage.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : env_storage) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv_storage[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (spawned != 0) throw std::runtime_error("cannot start " + argv_storage[0]);
    // Called with the child's pid before any input is written or output read.
    if (options.while_running) options.while_running(pid);
    int in_fd = in_pipe[1], out_fd = out_pipe[0], err_fd = err_pipe[0];
    if (options.output != Output::Captured) close_fd(out_fd);

    RunResult result;
    std::string_view pending_input = options.stdin_text ? std::string_view(*options.stdin_text) : std::string_view();
    // Empty input closes the pipe at once, so the child reads end-of-file immediately.
    if (pending_input.empty()) close_fd(in_fd);
    while (in_fd >= 0 || out_fd >= 0 || err_fd >= 0) {
        // poll ignores negative descriptors, so closed streams drop out of the wait.
        pollfd fds[3] = {{in_fd, POLLOUT, 0}, {out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
        if (::poll(fds, 3, -1) < 0) break;
        if (in_fd >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            // At most 64 KiB goes out per turn; a failed write closes the pipe and drops the rest
            // of the input.
            const ssize_t n = ::write(in_fd, pending_input.data(), std::min<std::size_t>(pending_input.size(), 65536));
            if (n > 0) pending_input.remove_prefix(static_cast<std::size_t>(n));
            if (n <= 0 || pending_input.empty()) close_fd(in_fd);
        }
        for (int k = 1; k <= 2; ++k) {
            int& fd = k == 1 ? out_fd : err_fd;
            // A hang-up without data makes read return 0, which closes that stream.
            if (fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[65536];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                close_fd(fd);
            } else {
                std::string& text = k == 1 ? result.out : result.err;
                text.append(buffer, static_cast<std::size_t>(n));
                // on_output receives all standard output so far, not just the latest chunk.
                if (k == 1 && options.on_output) options.on_output(text);
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A death by signal maps to 128 plus the signal, as a shell reports it: SIGKILL (9) gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

namespace {

// Whether the launcher starts the program (asked for its version) here.
bool launcher_works(const std::vector<std::string>& launcher) {
    // Works only when running as root and the launcher's first word is executable; a successful
    // --version run confirms it.
    if (::geteuid() != 0 || ::access(launcher.front().c_str(), X_OK) != 0) return false;
    return run_cli({"--version"}, {.launcher = launcher}).status == 0;
}

}  // namespace

std::optional<std::vector<std::string>> unprivileged_launcher() {
    const std::string id = std::to_string(kUnprivilegedId);
    const std::vector<std::string> launcher = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id,
                                               "--clear-groups", "--"};
    // Probed once per process; every later call reuses the result.
    static const bool works = launcher_works(launcher);
    if (!works) return std::nullopt;
    return launcher;
}

std::optional<std::vector<std::string>> mount_namespace_launcher(const std::string& setup) {
    // sh runs the program as "$0" "$@" once the setup has run.
    auto with_setup = [](const std::string& commands) {
        // Private propagation keeps the setup's mounts inside the new namespace; the words run_cli
        // appends after the command string become $0 and $@, so the exec starts the program with
        // its arguments.
        return std::vector<std::string>{"/usr/bin/unshare", "--mount",       "--propagation", "private",
                                        "/bin/sh",          "-c",            commands + " && exec \"$0\" \"$@\""};
    };
    // The probe runs only the trivial setup "true", once; the setup passed in is not probed.
    static const bool works = launcher_works(with_setup("true"));
    if (!works) return std::nullopt;
    return with_setup(setup);
}

TempDir::TempDir() {
    // mkdtemp replaces the Xs in place, so the buffer then holds the created path.
    char pattern[] = "/tmp/quarnel-test-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Removal errors are ignored so the destructor never throws.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& content) const {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is returned; an existing file is overwritten.
    std::ofstream(path(name), std::ios::binary) << content;
    return path(name);
}

std::vector<std::string> TempDir::names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted for stable comparisons.
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> api_env(const std::string& base_url, const std::string& token) {
    return {{"QUARNEL_API_URL", base_url}, {"QUARNEL_API_TOKEN", token}};
}

}  // namespace quarnel::testing
