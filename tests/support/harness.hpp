#pragma once
// End-to-end test support: run the built quarnel-cli as a process against a
// local mock API server, and compare the requests it sent and what it printed.

#include <httplib.h>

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
    ~MockServer();
    MockServer(const MockServer&) = delete;
    MockServer& operator=(const MockServer&) = delete;

    int port() const { return port_; }
    std::string base_url() const;  // "http://127.0.0.1:<port>"
    void script(std::vector<Answer> answers);
    std::vector<RecordedRequest> requests() const;

    // Full control of the answer, for streaming and special cases.
    httplib::Server& server() { return server_; }

private:
    void handle(const httplib::Request& request, httplib::Response& response);

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Answer> answers_;
    std::size_t next_answer_ = 0;
    std::vector<RecordedRequest> requests_;
};

// A TCP server on 127.0.0.1 that answers each connection with raw bytes (for
// answers no well-behaved server sends: bodies that break off, odd status
// lines). Each entry of the script serves one connection and then closes it.
class RawServer {
public:
    explicit RawServer(std::vector<std::string> replies);
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    int port() const { return port_; }
    std::string base_url() const;
    std::vector<std::string> requests() const;  // each raw request: head and body

private:
    void serve();

    int listen_fd_ = -1;
    int port_ = 0;
    std::vector<std::string> replies_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

struct RunResult {
    int status = -1;  // exit status, or 128 + signal number
    std::string out;
    std::string err;
};

struct RunOptions {
    std::map<std::string, std::string> env;  // the whole environment of the process
    std::optional<std::string> stdin_text;   // nullopt: standard input is /dev/null
    std::string working_directory;           // empty: inherit
    bool close_stdout = false;               // the reader of standard output is gone
};

// Runs quarnel-cli with `args` (without the program name).
RunResult run_cli(const std::vector<std::string>& args, const RunOptions& options);

// The usual environment: QUARNEL_API_URL of the server (with "/api") and a token.
std::map<std::string, std::string> api_env(const std::string& base_url, const std::string& token = "secret-token");

}  // namespace quarnel::testing
