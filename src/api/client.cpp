/*
 * Turns the environment's base URL and token into an ApiClient, and runs every API call through
 * request building, stream and a response step. stream owns the redirect loop. send collects the
 * final answer into a Response through CollectingSink. handle_response, fail_with_status or
 * read_answer then print it or throw AppError. Bodies passed by pointer (JSON text, multipart
 * stream) live in the calling function's frame until the send returns.
 */
#include "api/client.hpp"

#include <cstdlib>
#include <new>
#include <thread>

#include "api/error.hpp"
#include "base/output.hpp"
#include "api/redirect.hpp"
#include "api/status.hpp"
#include "base/utf8.hpp"

namespace quarnel::api {

namespace {

// Collects a whole answer in memory, in a buffer sized from the announced
// length when there is one (a length too large to reserve is left to growth).
class CollectingSink : public http::ResponseSink {
public:
    explicit CollectingSink(Response& response) : response_(response) {}
    void begin(long status, std::int64_t content_length) override {
        response_.status = status;
        // content_length is not positive when the answer gave no length. A false result from
        // try_reserve is ignored, and append grows as bytes arrive, throwing std::bad_alloc only
        // if growth itself fails.
        if (content_length > 0) (void)response_.body.try_reserve(static_cast<std::size_t>(content_length));
    }
    void chunk(std::string_view bytes) override { response_.body.append(bytes); }

private:
    Response& response_;
};

// Prints a body as text with `print_line`: the bytes as they arrived when they
// are well-formed UTF-8, which is the rule; a copy with replacements otherwise.
void print_body_text(std::string_view body, void (*print_line)(std::string_view)) {
    if (is_valid_utf8(body)) {
        print_line(body);
    } else {
        print_line(decode_utf8_lossy(body));
    }
}

// The value of an environment variable that must be set and valid UTF-8.
std::string required_variable(const char* name) {
    const std::string message = std::string(name) + " is required";
    const char* value = std::getenv(name);
    if (!value) throw AppError::with_causes(message, {"environment variable not found"});
    // An invalid value is shown lossily decoded and JSON-quoted in the cause, so the message
    // itself stays valid text.
    if (!is_valid_utf8(value)) {
        std::string quoted;
        json::write_string(quoted, decode_utf8_lossy(value));
        throw AppError::with_causes(message, {"environment variable was not valid unicode: " + quoted});
    }
    return value;
}

url::Url parse_base_url(const std::string& text) {
    try {
        url::Url base = url::parse(text);
        // The trailing slash makes relative paths resolve beneath the base path instead of
        // replacing its last segment.
        url::ensure_trailing_slash(base);
        return base;
    } catch (const url::UrlError& error) {
        throw AppError("invalid QUARNEL_API_URL: " + error.short_form());
    }
}

// A header value may not hold a control character other than tab, or DEL.
bool is_valid_header_value(std::string_view value) {
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return false;
    }
    return true;
}

// Standard base64 with padding. Full 3-byte groups become 4 characters. A 1- or 2-byte tail
// becomes 2 or 3 characters, padded with "=" to 4.
std::string base64(std::string_view bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    if (i < bytes.size()) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace

ApiClient::ApiClient(url::Url base_url, std::string token)
    : base_url_(std::move(base_url)), token_(std::move(token)) {
    try {
        client_ = std::make_unique<http::Connection>();
    } catch (const AppError& error) {
        throw err_build_http_client(error.short_form());
    }
}

ApiClient ApiClient::from_env() {
    const std::string url_text = required_variable("QUARNEL_API_URL");
    std::string token = required_variable("QUARNEL_API_TOKEN");
    return ApiClient(parse_base_url(url_text), std::move(token));
}

url::Url ApiClient::url(std::string_view path) const {
    std::string base_path = base_url_.path_string();
    while (!base_path.empty() && base_path.back() == '/') base_path.pop_back();
    // Example: base path "/api/v1/" trims to "/api/v1", so "users/self" resolves to
    // "/api/v1/users/self". Base path "/api/" resolves "v1/users/self" to the same URL.
    const bool has_version = base_path.size() >= 3 && base_path.ends_with("/v1");
    const std::string relative = (has_version ? "" : "v1/") + std::string(path);
    try {
        return url::parse(relative, &base_url_);
    } catch (const url::UrlError& error) {
        throw AppError("invalid QUARNEL_API_URL: " + error.short_form());
    }
}

url::Url ApiClient::url_with_query(std::string_view path, const QueryPairs& pairs, bool keep_empty_query) const {
    url::Url endpoint = url(path);
    url::append_query_pairs(endpoint, pairs);
    // Drops a bare "?" when no pairs were appended, unless the caller asked to keep it.
    if (!keep_empty_query && endpoint.query && endpoint.query->empty()) endpoint.query.reset();
    return endpoint;
}

http::Request ApiClient::request(std::string method, url::Url endpoint) const {
    http::Request request;
    request.method = std::move(method);
    // Credentials embedded in the URL become a Basic header and are removed before href, so they
    // are not sent in the URL. The Bearer header is added as well.
    if (!endpoint.username.empty() || !endpoint.password.empty()) {
        const std::string credentials =
            url::percent_decode(endpoint.username) + ":" + url::percent_decode(endpoint.password);
        request.headers.push_back("Authorization: Basic " + base64(credentials));
        endpoint.username.clear();
        endpoint.password.clear();
    }
    request.url = endpoint.href();
    // A token holding a control character would break the header line, so the request is refused
    // before anything is sent.
    if (!is_valid_header_value(token_)) throw AppError(std::string(kBuilderError));
    request.headers.push_back("Authorization: Bearer " + token_);
    // The scheme is checked after href is built, so the error names the full URL.
    if (endpoint.scheme != "http" && endpoint.scheme != "https") {
        throw err_build_request(request.url);
    }
    return request;
}

http::Request ApiClient::json_request(std::string method, std::string_view path, const std::string& body) const {
    http::Request request = this->request(std::move(method), url(path));
    request.headers.push_back("Content-Type: application/json");
    // Stores a pointer to the caller's string, which must outlive the request. send_json_and_print
    // and post_json_returning keep it alive for the whole send.
    request.body = &body;
    return request;
}

http::Result ApiClient::stream(http::Request request, http::ResponseSink& sink) {
    for (int redirects = 0;; ++redirects) {
        http::Result result = client_->perform(request, sink);
        if (!result.redirect_location) return result;
        // redirects counts the redirects already followed. A redirect that arrives after
        // kMaxRedirects of them throws instead of being followed. Each redirect replaces the
        // request with the one follow_redirect builds from its status and location.
        if (redirects == http::kMaxRedirects) throw err_follow_redirect(request.url, "too many redirects");
        request = http::follow_redirect(request, result.redirect_status, *result.redirect_location);
    }
}

Response ApiClient::send(const http::Request& request) {
    Response response;
    CollectingSink sink(response);
    const http::Result result = stream(request, sink);
    // The status was set by the sink's begin. Only completeness comes from the result.
    response.body_complete = result.body_complete;
    return response;
}

void ApiClient::send_and_print(const http::Request& request) { handle_response(send(request)); }

void ApiClient::send_json_and_print(std::string method, std::string_view path, std::string body) {
    send_and_print(json_request(std::move(method), path, body));
}

void ApiClient::get_with_pairs(std::string_view path, const QueryPairs& pairs) {
    send_and_print(request("GET", url_with_query(path, pairs, true)));
}

std::string ApiClient::get_bytes(std::string_view path) {
    Response response = send(request("GET", url(path)));
    if (!is_success(response.status)) fail_with_status(response);
    if (!response.body_complete) throw err_read_response_body();
    // The body is copied out of the buffer into a std::string.
    return std::string(response.body.view());
}

void ApiClient::post_multipart(std::string_view path, MultipartForm form) {
    http::Request request = this->request("POST", url(path));
    // body is a local that request.streamed_body points at. It stays alive until send_and_print
    // returns.
    http::StreamedBody body = form.stream();
    request.headers.push_back("Content-Type: multipart/form-data; boundary=" + form.boundary());
    request.streamed_body = &body;
    send_and_print(request);
}

void ApiClient::delete_(std::string_view path) { send_and_print(request("DELETE", url(path))); }

void ApiClient::wait(std::chrono::milliseconds duration) {
    // Closing first means the sleep does not hold idle connections that the server may drop.
    client_->close_connections();
    std::this_thread::sleep_for(duration);
}

bool is_success(long status) { return status >= 200 && status <= 299; }

void handle_response(Response response) {
    if (!is_success(response.status)) fail_with_status(response);
    // A body that broke off is a failure, not an empty success.
    if (!response.body_complete) throw err_read_response_body();
    if (!response.body.empty()) print_body_text(response.body.view(), print_line_stdout);
}

void fail_with_status(const Response& response) {
    // A body that broke off is not printed, only the status.
    if (response.body_complete && !response.body.empty()) print_body_text(response.body.view(), print_line_stderr);
    throw AppError("request failed with status " + status_text(response.status));
}

void print_json(const json::JsonValue& value) {
    ByteBuffer text;
    // A small starting capacity avoids the first few doublings from 128.
    text.reserve(128);
    json::write_value(text, value);
    print_line_stdout(text.view());
}

}  // namespace quarnel::api
