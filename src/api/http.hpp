#pragma once
// The HTTP transport: one libcurl handle per run, reused for every request so
// that its connections stay pooled. It sends one request, exactly once: it
// follows no redirect (the client does, see api/redirect.hpp) and never sends
// a request again, not even when a reused connection turns out to be closed.
// The answer's body is streamed to a sink; what it means is the caller's
// business. libcurl itself stays inside http.cpp.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::http {

// A body produced while it is sent (a multipart upload from a file).
struct StreamedBody {
    std::int64_t length = 0;
    std::function<std::size_t(char* buffer, std::size_t size)> read;  // returns 0 at the end
    std::function<void()> rewind;  // back to the start: every send starts there
};

struct Request {
    std::string method;                // "GET", "POST", "PUT", "PATCH", "DELETE"
    std::string url;                   // absolute, without user name or password
    std::vector<std::string> headers;  // "name: value", sent after the client's defaults
    const std::string* body = nullptr; // a body held in memory
    StreamedBody* streamed_body = nullptr;
};

// Receives the answer: `begin` once with its status and Content-Length (-1
// when unknown), then the body in chunks. A redirect's body never gets here.
class ResponseSink {
public:
    virtual ~ResponseSink() = default;
    virtual void begin(long status, std::int64_t content_length) = 0;
    virtual void chunk(std::string_view bytes) = 0;  // may throw to abort the transfer
};

// What became of a request whose answer's head arrived.
struct Result {
    bool body_complete = true;  // false when the body broke off or ended short of its announced length
    // A redirect (is_redirect_status with a Location): its status and
    // Location, exactly as received. Its body went nowhere.
    long redirect_status = 0;
    std::optional<std::string> redirect_location;
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Sends the request once and feeds its answer to `sink`. When no complete
    // answer head arrives (connection, proxy, TLS, writing the request, a
    // limit of the library such as a head line over 100 KB or a URL over
    // 8,000,000 bytes), it throws AppError "error sending request for url
    // (URL)", and "builder error for url (URL)" when the library refuses
    // another option of the request; the library's own description is the
    // cause. An exception thrown by the sink or the streamed body ends the
    // transfer and is rethrown here; the library running out of memory
    // throws std::bad_alloc.
    Result perform(const Request& request, ResponseSink& sink);

    // Closes the pooled connections, so that the next request connects anew.
    void close_connections();

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

// Loads libcurl and sets it up for the process; throws AppError with the
// reason when that fails or when the library lacks something this program
// depends on.
void global_init();

}  // namespace quarnel::http
