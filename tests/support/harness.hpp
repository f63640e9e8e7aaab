#pragma once
// End-to-end test support: run the built quarnel-cli as a process against a
// local mock API server, and compare the requests it sent and what it printed.

#include <httplib.h>
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quarnel::testing {

struct RecordedRequest {
    std::string method;
    std::string target;  // path and query exactly as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The values of a header (name compared without case), in the order sent.
    std::vector<std::string> header_values(const std::string& name) const;
    std::optional<std::string> header(const std::string& name) const;
};

struct Answer {
    int status = 200;
    std::string body;
    std::string content_type = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
};

// An HTTP server on 127.0.0.1 that records every request and answers them in
// order from a script (a request beyond the script gets 599 "unscripted").
class MockServer {
public:
    MockServer();
    // Serves https with a certificate and its key (PEM files) instead.
    MockServer(const std::string& certificate_file, const std::string& key_file);
    ~MockServer();
    MockServer(const MockServer&) = delete;
    MockServer& operator=(const MockServer&) = delete;

    int port() const { return port_; }
    std::string base_url() const;  // "http://127.0.0.1:<port>", or https
    void script(std::vector<Answer> answers);
    std::vector<RecordedRequest> requests() const;

private:
    MockServer(std::unique_ptr<httplib::Server> server, std::string scheme);
    void handle(const httplib::Request& request, httplib::Response& response);

    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Answer> answers_;
    std::size_t next_answer_ = 0;
    std::vector<RecordedRequest> requests_;
};

// What a RawServer does after one reply.
enum class Then {
    Close,           // an orderly close
    KeepOpen,        // read the next request on the same connection
    Reset,           // close with a reset (RST) instead of an orderly close
    Endless,         // keep writing body bytes until the client goes away
    CloseOnRelease,  // an orderly close once release() is called (or after RawServer::kHoldLimit)
    // Keep the connection open, but close it without an answer when another
    // request arrives on it, as a server whose idle time-out ends just then
    // does. That request is not recorded and takes no step of the script.
    CloseIfReused,
};

// One step of a RawServer's script: read a request, write the reply, then `then`.
struct RawReply {
    RawReply(std::string reply_bytes, Then then_ = Then::Close, bool reads_any = false)
        : pieces{std::move(reply_bytes)}, then(then_), reads_any_bytes(reads_any) {}
    RawReply(const char* reply_bytes) : RawReply(std::string(reply_bytes)) {}

    // A reply written piece by piece, each piece followed by a short pause so
    // that it reaches the client on its own (events split across reads).
    static RawReply in_pieces(std::vector<std::string> reply_pieces, Then then_ = Then::Close) {
        RawReply reply({}, then_);
        reply.pieces = std::move(reply_pieces);
        reply.paced = true;
        return reply;
    }

    std::vector<std::string> pieces;
    Then then = Then::Close;
    // Read whatever arrives first instead of an HTTP request (a TLS hello
    // sent to an endpoint that speaks no TLS).
    bool reads_any_bytes = false;
    bool paced = false;  // a pause after each piece
};

struct RawServerOptions {
    // Called once each request's head has arrived, before its body is read.
    std::function<void()> on_request_head;
    // Stop listening once the request of the script's last step has arrived,
    // so that a connection after it is refused instead of answered with 599.
    bool refuse_after_script = false;
};

// A TCP server on 127.0.0.1 for answers no well-behaved server sends: bodies
// that break off or arrive in pieces, odd status lines, connections that close
// or reset after reading a request or stay open until released, endless
// bodies, a proxy that refuses a tunnel. Connections are served one after
// another, and each step of the script serves one request; a request beyond
// the script is answered with 599 "unscripted" and a close.
class RawServer {
public:
    // How long a Then::CloseOnRelease step waits for release() at most, so
    // that a client that never gets as far cannot hang a test.
    static constexpr std::chrono::seconds kHoldLimit{30};

    struct ConnectionTimes {
        std::chrono::steady_clock::time_point accepted;
        std::chrono::steady_clock::time_point finished;  // the server's last write, before it closed
    };

    explicit RawServer(std::vector<RawReply> script, RawServerOptions options = {});
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    int port() const { return port_; }
    std::string base_url() const;
    std::vector<std::string> requests() const;  // each raw request: head and body
    // The requests once `count` of them have arrived, or all that arrived
    // within kHoldLimit: for a client that may end before the server has read
    // all that it sent.
    std::vector<std::string> wait_for_requests(std::size_t count) const;
    std::size_t connections() const;            // how many the client opened
    std::vector<ConnectionTimes> connection_times() const;
    // Ends the wait of every Then::CloseOnRelease step, this one and any to come.
    void release();

private:
    void serve();
    void serve_connection(int fd);
    RawReply current_step() const;
    void record(std::string request);  // and move on to the next step
    void hold();
    void mark_finished();

    int listen_fd_ = -1;
    int port_ = 0;
    std::vector<RawReply> script_;
    RawServerOptions options_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable released_or_stopping_;
    mutable std::condition_variable recorded_;  // a request was recorded
    std::size_t next_step_ = 0;                 // guarded by mutex_
    std::vector<std::string> requests_;         // guarded by mutex_
    int connection_fd_ = -1;                    // guarded by mutex_
    std::vector<ConnectionTimes> connections_;  // guarded by mutex_
    bool released_ = false;                     // guarded by mutex_
    bool stopping_ = false;                     // guarded by mutex_
};

struct RunResult {
    int status = -1;  // exit status, or 128 + signal number
    std::string out;  // empty unless standard output is Output::Captured
    std::string err;
};

// Standard input of the program when no text is given for it.
enum class Input {
    DevNull,
    Closed,     // descriptor 0 is not open
    Directory,  // "/" opened as a directory: every read fails
};

// Standard output of the program.
enum class Output {
    Captured,    // a pipe read into RunResult::out
    ReaderGone,  // a pipe whose reading end is closed once the program has started
    Closed,      // descriptor 1 is not open
    Full,        // /dev/full: every write fails with ENOSPC
};

struct RunOptions {
    std::map<std::string, std::string> env;  // the whole environment of the process
    std::optional<std::string> stdin_text;   // written to a pipe on standard input
    Input input = Input::DevNull;            // standard input when stdin_text is nullopt
    std::string working_directory;           // empty: inherit
    Output output = Output::Captured;
    std::optional<std::uint64_t> address_space_limit;  // in bytes, set with prlimit --as
    // A command that starts the program: its path and arguments, followed on
    // its command line by the program's path and `args` (empty: none).
    std::vector<std::string> launcher;
    // Called with the process id once the program has started; it must not
    // wait for the program to end.
    std::function<void(pid_t)> while_running;
    // Called while the program runs, each time its captured standard output
    // has grown, with all of that output so far.
    std::function<void(const std::string& out)> on_output;
    std::optional<std::uint64_t> file_size_limit;  // in bytes, set with prlimit --fsize
};

// Runs quarnel-cli with `args` (without the program name).
RunResult run_cli(const std::vector<std::string>& args, const RunOptions& options);

// The user and group that the unprivileged launcher runs the program as.
inline constexpr uid_t kUnprivilegedId = 65534;

// A launcher that runs the program as user and group kUnprivilegedId with no
// supplementary groups, for tests where file permissions matter; nullopt when
// the tests cannot do that (they do not run as root, or setpriv is missing or
// refused).
std::optional<std::vector<std::string>> unprivileged_launcher();

// A launcher that runs the program in a mount namespace of its own, after the
// shell commands `setup` (mounts, with /usr/bin/mount) have run there; nullopt
// when the tests cannot do that (not root, or no mount namespaces here).
std::optional<std::vector<std::string>> mount_namespace_launcher(const std::string& setup);

// Setups for mount_namespace_launcher.
inline constexpr const char* kReadOnlyTmp =  // its files can still be read
    "/usr/bin/mount --bind /tmp /tmp && /usr/bin/mount -o remount,bind,ro /tmp";
// A file system of one page on `folder` (a path without quotes).
inline std::string full_file_system_on(const std::string& folder) {
    return "/usr/bin/mount -t tmpfs -o size=4k none '" + folder + "'";
}

// A folder of its own under /tmp, removed with all it holds at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string path(const std::string& name) const { return path_ + "/" + name; }
    // Writes a file of the folder, and returns its path.
    std::string write(const std::string& name, const std::string& content) const;
    std::vector<std::string> names() const;  // of what it holds, sorted

private:
    std::string path_;
};

// The usual environment: QUARNEL_API_URL of the server (with "/api") and a token.
std::map<std::string, std::string> api_env(const std::string& base_url, const std::string& token = "secret-token");

}  // namespace quarnel::testing
