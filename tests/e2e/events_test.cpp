// list-events, get-event and tail-events, the live event stream.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "support/harness.hpp"

namespace quarnel::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr const char* kScopeError = "at least one scope filter is required\n";
constexpr const char* kUnavailable = "down\nrequest failed with status 503 Service Unavailable\n";

Answer stream_answer(std::string body) { return Answer{200, std::move(body), "text/event-stream", {}}; }
Answer unavailable() { return Answer{503, "down", "text/plain", {}}; }

// ---- list-events and get-event -------------------------------------------------

struct Row {
    std::vector<std::string> args;
    std::optional<std::string> target;  // nullopt: nothing may be sent
    std::string out;
    std::string err;
    int status;
};

TEST(EventsFamily, ListAndGetSendTheirRequestsOrRefuseBeforeSending) {
    const std::string ok = "{\"ok\":true}\n";
    const std::vector<Row> rows = {
        {{"list-events", "--self", "--team", "quarnel"}, "/v1/events?scope=self&scope=team%3Aquarnel", ok, "", 0},
        {{"list-events", "--repo", "teams/platform/website", "--scope", "self", "--kind", "reply-created"},
         "/v1/events?scope=self&scope=repo%3Ateams%2Fplatform%2Fwebsite&kind=reply-created", ok, "", 0},
        {{"list-events", "--user", "self", "--thread", "x/1", "--scope", "a b,c", "--scope", "a b,c"},
         "/v1/events?scope=a+b%2Cc&scope=a+b%2Cc&scope=thread%3Ax%2F1&scope=user%3Aself", ok, "", 0},
        {{"list-events", "--scope", "self", "--after-id", "100", "--per-page", "50"},
         "/v1/events?after_id=100&per_page=50&scope=self", ok, "", 0},
        {{"list-events", "--per-page", "0", "--scope", "self", "--before-id=-3"},
         "/v1/events?before_id=-3&per_page=0&scope=self", ok, "", 0},
        {{"list-events", "--kind", "pull-created"}, std::nullopt, "", kScopeError, 1},
        {{"list-events", "--before-id", "5", "--after-id", "9"}, std::nullopt, "", kScopeError, 1},
        {{"list-events", "--scope", "self", "--before-id", "10", "--after-id", "20"}, std::nullopt, "",
         "only one of --before-id or --after-id may be set\n", 1},
        {{"get-event", "123"}, "/v1/events/123", ok, "", 0},
        {{"get-event", "--", "-5"}, "/v1/events/-5", ok, "", 0},
        {{"tail-events", "--kind", "pull-created", "--raw"}, std::nullopt, "", kScopeError, 1},
    };
    for (const auto& row : rows) {
        MockServer server;
        server.script({Answer{200, R"({"ok":true})"}});
        const RunResult result = run_cli(row.args, {.env = api_env(server.base_url())});
        const std::string name = ::testing::PrintToString(row.args);
        EXPECT_EQ(result.status, row.status) << name;
        EXPECT_EQ(result.out, row.out) << name;
        EXPECT_EQ(result.err, row.err) << name;
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), row.target ? 1u : 0u) << name;
        if (!row.target) continue;
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_EQ(requests[0].target, *row.target);
        EXPECT_EQ(requests[0].body, "");
        EXPECT_EQ(requests[0].header("authorization"), "Bearer secret-token");
    }
}

TEST(EventsFamily, FailedAnswerGoesToStandardError) {
    MockServer server;
    server.script({Answer{404, R"({"error":"not found"})"}});
    const RunResult result = run_cli({"get-event", "7"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "{\"error\":\"not found\"}\nrequest failed with status 404 Not Found\n");
}

TEST(EventsFamily, ParserRefusesWhatTheDefinitionsForbid) {
    for (const std::vector<std::string>& args : {
             std::vector<std::string>{"get-event", "abc"},
             std::vector<std::string>{"get-event"},
             std::vector<std::string>{"get-event", "-5"},
             std::vector<std::string>{"list-events", "--self", "true"},
             std::vector<std::string>{"list-events", "--scope", "self", "--after-id", "-5"},
             std::vector<std::string>{"list-events", "--scope", "self", "--per-page", "4294967296"},
             std::vector<std::string>{"tail-events", "--self", "--last-event-id", "9223372036854775808"},
         }) {
        MockServer server;
        const RunResult result = run_cli(args, {.env = api_env(server.base_url())});
        EXPECT_EQ(result.status, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(result.err.rfind("error: ", 0), 0u) << result.err;
        EXPECT_TRUE(server.requests().empty());
    }
}

TEST(EventsFamily, HelpShowsTheLongHelpAndEveryOption) {
    const RunResult result = run_cli({"tail-events", "--help"}, {});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "Tail events over SSE.\n\n"
              "Opens a long-lived SSE stream from `GET /api/v1/tail-events`.\n"
              "At least one scope filter is required. Use `--scope` for raw\n"
              "scope strings or the shortcut flags below. Repeat any flag to\n"
              "include multiple values. The CLI reconnects using the server's\n"
              "`retry:` hint, carries the last seen event id forward, and treats\n"
              "temporary disconnects as a normal reconnect path.\n\n"
              "Examples:\n\n"
              "  tail-events --scope self\n"
              "  tail-events --scope repo:teams/platform/website --kind pull-created\n"
              "  tail-events --scope self --last-event-id 120\n"
              "  tail-events --scope self --html\n"
              "  tail-events --self\n"
              "  tail-events --repo teams/platform/website --kind pull-created\n"
              "  tail-events --self --team quarnel --kind thread-created\n"
              "  tail-events --self --raw\n\n"
              "Usage: quarnel-cli tail-events [OPTIONS]\n\n"
              "Options:\n"
              "      --scope <SCOPE>\n"
              "          Scope filter. Repeat to include multiple scopes\n\n"
              "      --self\n"
              "          Shortcut for --scope self\n\n"
              "      --team <TEAM>\n"
              "          Shortcut for `--scope team:<slug>`. Repeat for multiple teams\n\n"
              "      --repo <REPO>\n"
              "          Shortcut for `--scope repo:<locator>`. Repeat for multiple repos\n\n"
              "      --thread <THREAD>\n"
              "          Shortcut for `--scope thread:<locator>/<number>`\n\n"
              "      --user <USER>\n"
              "          Shortcut for `--scope user:<username>`. Repeat for multiple users\n\n"
              "      --kind <KIND>\n"
              "          Event kind filter. Repeat to include multiple kinds\n\n"
              "      --last-event-id <LAST_EVENT_ID>\n"
              "          Resume from the event after this id\n\n"
              "      --html\n"
              "          Stream rendered HTML partials instead of JSON event objects\n\n"
              "      --raw\n"
              "          Write raw SSE bytes to stdout without extracting data fields. Reconnect and retry "
              "tracking still work normally\n\n"
              "  -h, --help\n"
              "          Print help (see a summary with '-h')\n");
}

// ---- tail-events against a scripted server --------------------------------------

// A stream ends (the server sends the whole body), the client reconnects, and
// the last answer (a 503) ends the command.
struct TailRow {
    std::vector<std::string> args;
    std::vector<Answer> answers;
    std::string first_target;
    std::vector<std::optional<std::string>> last_event_ids;  // the header of each request
    std::string out;
    std::string err;
};

TEST(TailEvents, StreamsReconnectsWithTheLastIdAndEndsOnAFailedAnswer) {
    const std::vector<TailRow> rows = {
        {{"tail-events", "--self", "--team", "quarnel", "--kind", "thread-created"},
         {stream_answer(": keep-alive\n\nid: 7\nevent: ping\ndata: {\"id\":7}\n\n"), unavailable()},
         "/v1/tail-events?scope=self&scope=team%3Aquarnel&kind=thread-created",
         {std::nullopt, "7"},
         "{\"id\":7}\n",
         kUnavailable},
        {{"tail-events", "--scope", "self", "--html", "--last-event-id", "120"},
         {stream_answer("data: <li>a</li>\ndata: <li>b</li>\n\nid: abc\n\n"),
          stream_answer("id: -4\r\ndata\r\n\r\nid: 99999999999999999999\n\n"),
          stream_answer("id: +5\ndata: a\ndata\n\ndata: cut off"), unavailable()},
         "/v1/tail-events?scope=self&html=true",
         {"120", "120", "-4", "5"},
         "<li>a</li>\n<li>b</li>\n\na\n",
         kUnavailable},
        {{"tail-events", "--self", "--raw"},
         {stream_answer("id: 3\ndata: x\n\n"), stream_answer("data: y"), unavailable()},
         "/v1/tail-events?scope=self",
         {std::nullopt, "3", "3"},
         "id: 3\ndata: x\n\ndata: y",
         kUnavailable},
        {{"tail-events", "--self"}, {Answer{401, "", "text/plain", {}}}, "/v1/tail-events?scope=self",
         {std::nullopt}, "", "request failed with status 401 Unauthorized\n"},
    };
    for (const auto& row : rows) {
        MockServer server;
        server.script(row.answers);
        const RunResult result = run_cli(row.args, {.env = api_env(server.base_url())});
        const std::string name = ::testing::PrintToString(row.args);
        EXPECT_EQ(result.status, 1) << name;
        EXPECT_EQ(result.out, row.out) << name;
        EXPECT_EQ(result.err, row.err) << name;
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), row.last_event_ids.size()) << name;
        EXPECT_EQ(requests[0].target, row.first_target) << name;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].method, "GET");
            EXPECT_EQ(requests[i].target, row.first_target);
            EXPECT_EQ(requests[i].header_values("accept"), std::vector<std::string>{"text/event-stream"});
            EXPECT_EQ(requests[i].header("authorization"), "Bearer secret-token");
            EXPECT_EQ(requests[i].header("last-event-id"), row.last_event_ids[i]) << name << " request " << i;
        }
    }
}

// Serves scripted connections one after another. Each connection gets its
// runs of bytes as separate sends; the run kRelease instead waits for
// `release()`. After the last connection the server stops listening, so that
// a further connection is refused.
class StreamServer {
public:
    static constexpr const char* kRelease = "";

    explicit StreamServer(std::vector<std::vector<std::string>> connections) : connections_(std::move(connections)) {
        listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listen_fd_, 4) != 0 || ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length)) {
            throw std::runtime_error("stream server cannot listen");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }

    ~StreamServer() {
        release();
        if (thread_.joinable()) thread_.join();
        if (listen_fd_ >= 0) ::close(listen_fd_);
    }

    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    // The request heads, and when each connection was accepted and closed.
    std::vector<std::string> heads() const {
        std::lock_guard lock(mutex_);
        return heads_;
    }
    std::vector<steady_clock::time_point> accepted() const {
        std::lock_guard lock(mutex_);
        return accepted_;
    }
    std::vector<steady_clock::time_point> closed() const {
        std::lock_guard lock(mutex_);
        return closed_;
    }

private:
    void serve() {
        for (std::size_t n = 0; n < connections_.size(); ++n) {
            const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            record(accepted_, read_head(fd));
            for (const auto& run : connections_[n]) {
                if (run == kRelease) {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [this] { return released_; });
                    continue;
                }
                send_all(fd, run);
                std::this_thread::sleep_for(milliseconds(20));  // lets each run arrive as a chunk of its own
            }
            if (n + 1 == connections_.size()) {
                ::close(listen_fd_);  // before the end of the body, so the reconnection is refused
                listen_fd_ = -1;
            }
            {
                std::lock_guard lock(mutex_);
                closed_.push_back(steady_clock::now());
            }
            ::close(fd);
        }
    }

    static std::string read_head(int fd) {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            head.append(buffer, static_cast<std::size_t>(n));
        }
        return head;
    }

    static void send_all(int fd, std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    void record(std::vector<steady_clock::time_point>& times, std::string head) {
        std::lock_guard lock(mutex_);
        times.push_back(steady_clock::now());
        heads_.push_back(std::move(head));
    }

    std::vector<std::vector<std::string>> connections_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    std::vector<std::string> heads_;
    std::vector<steady_clock::time_point> accepted_, closed_;
};

constexpr const char* kStreamHead = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n";
constexpr const char* kUnavailableHead =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 4\r\nConnection: close\r\n\r\ndown";

bool has_header_line(const std::string& head, const std::string& line) {
    return head.find("\r\n" + line + "\r\n") != std::string::npos;
}

TEST(TailEvents, CompletesACharacterSplitBetweenChunksAndEndsOnARefusedReconnection) {
    StreamServer server({{kStreamHead, "retry: 400\nid: 12\n\n", "data: caf\xC3", "\xA9\n\n"}});
    const RunResult result = run_cli({"tail-events", "--scope", "self"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "caf\xC3\xA9\n");
    EXPECT_EQ(result.err, "error sending request for url (" + server.base_url() + "/v1/tail-events?scope=self)\n");
    ASSERT_EQ(server.heads().size(), 1u);
    EXPECT_EQ(server.heads()[0].find("Last-Event-ID"), std::string::npos);
}

TEST(TailEvents, ReconnectsAfterTheRetryDelayWhenABodyBreaksOff) {
    StreamServer server({
        {"HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nContent-Length: 1000\r\n\r\n",
         "retry: 300\nid: 8\ndata: one\n\n"},
        {kStreamHead, "id: 9\ndata: two\n\n"},
        {kUnavailableHead},
    });
    const RunResult result = run_cli({"tail-events", "--self"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "one\ntwo\n");
    EXPECT_EQ(result.err, kUnavailable);
    const auto heads = server.heads();
    ASSERT_EQ(heads.size(), 3u);
    EXPECT_TRUE(has_header_line(heads[1], "Last-Event-ID: 8"));
    EXPECT_TRUE(has_header_line(heads[2], "Last-Event-ID: 9"));
    const auto accepted = server.accepted();
    const auto closed = server.closed();
    EXPECT_GE(accepted[1] - closed[0], milliseconds(300));
    EXPECT_GE(accepted[2] - closed[1], milliseconds(300));
}

TEST(TailEvents, InvalidUtf8EndsTheCommand) {
    StreamServer server({{kStreamHead, "data: ok\n\n", "data: \xFF\n\n"}});
    const RunResult result = run_cli({"tail-events", "--self"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "ok\n");
    EXPECT_EQ(result.err, "invalid SSE response encoding: invalid utf-8 sequence of 1 bytes from index 6\n");
}

TEST(TailEvents, ClosedStandardOutputEndsTheCommand) {
    for (const auto& [flag, body, message] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"--html", "data: x\n\n", "failed to write tail-events payload\n"},
             {"--html", "data\n\n", "failed to write tail-events newline\n"},
             {"--raw", "data: x\n\n", "failed to write raw tail-events output\n"},
         }) {
        MockServer server;
        server.script({stream_answer(body)});
        const RunResult result = run_cli({"tail-events", "--self", flag},
                                         {.env = api_env(server.base_url()), .output = Output::ReaderGone});
        EXPECT_EQ(result.status, 1) << flag;
        EXPECT_EQ(result.err, message) << flag;
        EXPECT_EQ(server.requests().size(), 1u) << flag;
    }
}

// A reader of the pipe sees each event while the stream is still open.
TEST(TailEvents, EachEventReachesThePipeAtOnce) {
    StreamServer server({{kStreamHead, "data: first\n\n", StreamServer::kRelease}, {kUnavailableHead}});

    int out_pipe[2];
    ASSERT_EQ(::pipe2(out_pipe, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> storage{QUARNEL_CLI_PATH, "tail-events", "--self", "QUARNEL_API_URL=" + server.base_url(),
                                     "QUARNEL_API_TOKEN=t"};
    char* argv[] = {storage[0].data(), storage[1].data(), storage[2].data(), nullptr};
    char* envp[] = {storage[3].data(), storage[4].data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, QUARNEL_CLI_PATH, &actions, nullptr, argv, envp), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out_pipe[1]);

    // The stream stays open until the event has been read from the pipe; the
    // poll bound only keeps a broken build from hanging the suite.
    std::string seen;
    while (seen.find('\n') == std::string::npos) {
        pollfd fd{out_pipe[0], POLLIN, 0};
        if (::poll(&fd, 1, 30000) <= 0) break;
        char buffer[256];
        const ssize_t n = ::read(out_pipe[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(seen, "first\n");
    server.release();

    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(out_pipe[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_EQ(server.heads().size(), 2u);
}

}  // namespace
}  // namespace quarnel::testing
