#pragma once
// The API client: the base URL and token from the environment, the endpoint URL
// rule, and one request function per method and body or query kind. Every
// request goes through one pipeline (endpoint URL, authorization, body or
// query, send, response step); failures are thrown as AppError.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "api/byte_buffer.hpp"
#include "api/error.hpp"
#include "api/http.hpp"
#include "api/json.hpp"
#include "api/json_body.hpp"
#include "api/multipart.hpp"
#include "api/query.hpp"
#include "api/url.hpp"
#include "base/output.hpp"

namespace quarnel::api {

// A complete answer: its status and body as received.
struct Response {
    long status = 0;
    ByteBuffer body;
    bool body_complete = true;  // false when the body broke off
};

class ApiClient {
public:
    static ApiClient from_env();

    // The endpoint URL of an API path ("users/self"): the base URL joined with
    // "v1/" (unless the base path already ends in "/v1") and the path.
    url::Url url(std::string_view path) const;

    // GET with a query record; no "?" is sent when it yields no pair.
    template <class Query = NoQuery>
    void get(std::string_view path, const Query& query = {}) {
        send_and_print(request("GET", url_with_query(path, query_pairs(query), false)));
    }

    // GET with a list of pairs; the "?" is sent even for an empty list.
    void get_with_pairs(std::string_view path, const QueryPairs& pairs);

    // GET whose 2xx answer is read as T (see read_json).
    template <class T, class Query = NoQuery>
    T get_json(std::string_view path, const Query& query = {}) {
        return read_answer<T>(send(request("GET", url_with_query(path, query_pairs(query), false))));
    }

    // GET whose 2xx body is returned as raw bytes.
    std::string get_bytes(std::string_view path);

    // The one send path of every request: sends it once, follows redirects
    // by the rules of api/redirect.hpp, and hands the final answer to `sink`
    // as it arrives (the status of any answer, then its body). A failed send
    // or an unusable redirect throws, naming the URL of the request that
    // failed; a body that breaks off is left to the caller (Failure::Body).
    http::Result stream(http::Request request, http::ResponseSink& sink);

    template <class Body>
    void put_json(std::string_view path, const Body& body) {
        send_json_and_print("PUT", path, json_body(body));
    }
    template <class Body>
    void patch_json(std::string_view path, const Body& body) {
        send_json_and_print("PATCH", path, json_body(body));
    }
    template <class Body>
    void post_json(std::string_view path, const Body& body) {
        send_json_and_print("POST", path, json_body(body));
    }
    // POST whose 2xx answer is read as T (see read_json).
    template <class Body, class T>
    T post_json_returning(std::string_view path, const Body& body) {
        const std::string bytes = json_body(body);
        return read_answer<T>(send(json_request("POST", path, bytes)));
    }

    void post_multipart(std::string_view path, MultipartForm form);

    // DELETE (the name `delete` is a C++ keyword).
    void delete_(std::string_view path);

    // Waits before a request that follows a pause (a fork poll, a stream's
    // reconnection). A server closes connections that stay idle, possibly
    // just as the next request goes out on one, and that request would then
    // fail, since it is never sent twice. So the pooled connections are closed
    // first, and the request after the wait connects anew.
    void wait(std::chrono::milliseconds duration);

    // A request with the method and URL, carrying the authorization headers.
    http::Request request(std::string method, url::Url endpoint) const;

private:
    ApiClient(url::Url base_url, std::string token);

    url::Url url_with_query(std::string_view path, const QueryPairs& pairs, bool keep_empty_query) const;
    http::Request json_request(std::string method, std::string_view path, const std::string& body) const;
    void send_json_and_print(std::string method, std::string_view path, std::string body);
    Response send(const http::Request& request);
    void send_and_print(const http::Request& request);

    template <class T>
    static T read_answer(Response response);

    url::Url base_url_;
    std::string token_;
    std::unique_ptr<http::Connection> client_;
};

// Whether a status is a success, 200 to 299: the answers that are printed
// or read; any other goes through `fail_with_status`.
bool is_success(long status);

// Prints a 2xx answer's body with a newline on standard output (nothing for an
// empty body); any other status goes through `fail_with_status`.
void handle_response(Response response);

// The failure rule: the body (when it is complete and not empty) and a newline
// on standard error, then "request failed with status {}".
[[noreturn]] void fail_with_status(const Response& response);

// Reads a 2xx answer as T: a whole document for json::JsonValue, otherwise
// a record that reads itself with `static std::optional<T> from_json(bytes)`.
// std::nullopt when the bytes are not of T's shape.
template <class T>
std::optional<T> read_json(std::string_view bytes) {
    if constexpr (std::is_same_v<T, json::JsonValue>) {
        return json::read_value(bytes);
    } else {
        return T::from_json(bytes);
    }
}

// Writes compact JSON and a newline on standard output: a document, or a
// record that writes its members with `write(json::ObjectWriter&)`.
void print_json(const json::JsonValue& value);
template <class Record>
void print_json(const Record& record) {
    print_line_stdout(json_body(record));
}

template <class T>
T ApiClient::read_answer(Response response) {
    if (response.status < 200 || response.status > 299) fail_with_status(response);
    if (!response.body_complete) throw err_parse_json_response();
    auto value = read_json<T>(response.body.view());
    if (!value) throw err_parse_json_response();
    return std::move(*value);
}

}  // namespace quarnel::api
