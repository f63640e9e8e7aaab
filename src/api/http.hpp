#pragma once
// The HTTP transport: one libcurl handle per run, reused for every request so
// that its connections stay pooled. It sends one request and streams the final
// response's body to a sink; what the answer means is the caller's business.

#include <curl/curl.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::http {

// A body produced while it is sent (a multipart upload from a file).
struct StreamedBody {
    curl_off_t length = 0;
    std::function<std::size_t(char* buffer, std::size_t size)> read;  // returns 0 at the end
    std::function<void()> rewind;  // start over, for a redirect that repeats the body
};

struct Request {
    std::string method;                // "GET", "POST", "PUT", "PATCH", "DELETE"
    std::string url;                   // absolute, without user name or password
    std::vector<std::string> headers;  // "name: value", sent after the client's defaults
    const std::string* body = nullptr; // a body held in memory
    StreamedBody* streamed_body = nullptr;
};

// Receives the final response: `begin` once with its status and the length
// its head announces (-1 when unknown), then the body in chunks.
class ResponseSink {
public:
    virtual ~ResponseSink() = default;
    virtual void begin(long status, std::int64_t content_length) = 0;
    virtual void chunk(std::string_view bytes) = 0;  // may throw to abort the transfer
};

enum class Failure {
    None,
    Send,      // no complete response head: connection, TLS, writing the request
    Redirect,  // too many redirects or an unusable target
    Body,      // the head arrived but the body broke off
};

struct Result {
    Failure failure = Failure::None;
    std::string detail;     // libcurl's own description of the failure
    std::string final_url;  // the URL the last request went to
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Sends the request and feeds the final response to `sink`. An exception
    // thrown by the sink ends the transfer and is rethrown here.
    Result perform(const Request& request, ResponseSink& sink);

private:
    CURL* handle_;
};

// Sets up libcurl for the process; false when that fails (with its text in `error`).
bool global_init(std::string* error);

}  // namespace quarnel::http
