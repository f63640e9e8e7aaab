// The API client against a real local HTTP server: endpoint URLs, the request
// pipeline (headers, queries, bodies), response handling and its messages.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/client.hpp"
#include "api/error.hpp"
#include "support/error_of.hpp"
#include "support/harness.hpp"
#include "support/without_proxy.hpp"

namespace quarnel::api {
namespace {

using json::JsonValue;
using testing::Answer;
using testing::MockServer;
using testing::RawServer;
using testing::WithoutProxyVariables;
using testing::error_of;
using testing::kNoError;

// Sets the two variables for the life of a test and restores them after it;
// no proxy variable is set meanwhile.
class ScopedApiEnv {
public:
    // A null pointer unsets the variable instead of setting it, so a row can model a setting that
    // is absent. The proxy guard member is built before this body runs, so it is already in force
    // when the variables are set.
    ScopedApiEnv(const char* url, const char* token) {
        set("QUARNEL_API_URL", url);
        set("QUARNEL_API_TOKEN", token);
    }
    // Both variables end up unset, so the next row or test starts with neither set. The proxy
    // guard is destroyed only after this body, since members outlive the destructor body.
    ~ScopedApiEnv() {
        ::unsetenv("QUARNEL_API_URL");
        ::unsetenv("QUARNEL_API_TOKEN");
    }

private:
    // The overwrite argument of 1 replaces any value left by an earlier row or by the surrounding
    // environment.
    static void set(const char* name, const char* value) {
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }

    // Held as a member so it lives exactly as long as the object, covering both the reading of the
    // settings and every request sent meanwhile.
    WithoutProxyVariables no_proxy_;
};

// The outcome of one captured action: out and err hold what went to standard output and standard
// error, and error holds the message of what the action raised, empty when it raised nothing.
struct Printed {
    std::string out;
    std::string err;
    std::string error;
};

// Runs a request function, capturing what it writes and the error it raises.
Printed capture(const std::function<void()>& action) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The action runs while both streams are captured. The captured texts are read only after it
    // returns or raises, so output written before a failure is still collected.
    std::string error = error_of(action);
    Printed printed{::testing::internal::GetCapturedStdout(), ::testing::internal::GetCapturedStderr(), error};
    // error_of reports success with the kNoError marker; turning it into an empty string lets a
    // row write an empty expectation for success.
    if (printed.error == kNoError) printed.error.clear();
    return printed;
}

// The prefix v1 is added unless the base path already ends in the segment v1, matched
// case-sensitively, so /api/V1 and /apiv1 both gain it. A single trailing slash on the base is
// absorbed, while /api/v1// gains no second v1 and keeps its double slash. The base's own query is
// dropped, a space in the path is percent-encoded, and a query written in the path is kept.
TEST(ApiClientUrl, JoinsVersionPrefixAndPathOntoTheBase) {
    struct Row {
        const char* base;
        const char* path;
        const char* endpoint;
    };
    const Row rows[] = {
        {"http://h", "users/self", "http://h/v1/users/self"},
        {"http://h/api", "users/self", "http://h/api/v1/users/self"},
        {"http://h/api/", "users/self", "http://h/api/v1/users/self"},
        {"http://h/api/v1", "users/self", "http://h/api/v1/users/self"},
        {"http://h/api/v1//", "users/self", "http://h/api/v1//users/self"},
        {"http://h/apiv1", "users/self", "http://h/apiv1/v1/users/self"},
        {"http://h/api/V1", "users/self", "http://h/api/V1/v1/users/self"},
        {"http://h/api?x=1", "users/self", "http://h/api/v1/users/self"},
        {"http://h/api", "users/a b", "http://h/api/v1/users/a%20b"},
        {"http://h/api", "teams?all=true", "http://h/api/v1/teams?all=true"},
    };
    // A fresh environment per row, since from_env reads the variables when it is called. The row's
    // base and path are streamed with a failing comparison to name the row.
    for (const auto& row : rows) {
        ScopedApiEnv env(row.base, "t");
        EXPECT_EQ(ApiClient::from_env().url(row.path).href(), row.endpoint) << row.base << " " << row.path;
    }
}

// The rows show the order of checks. A missing URL is reported first even with no token. A missing
// token comes before any URL parsing, so an unparsable URL with no token still reports the token.
// Only with both present is the URL parsed, and its parser's reason is quoted.
TEST(ApiClientFromEnv, ReportsMissingAndInvalidSettings) {
    struct Row {
        const char* url;
        const char* token;
        const char* message;
    };
    const Row rows[] = {
        {nullptr, nullptr, "QUARNEL_API_URL is required"},
        {"not a url", nullptr, "QUARNEL_API_TOKEN is required"},
        {"", "t", "invalid QUARNEL_API_URL: relative URL without a base"},
        {"http://", "t", "invalid QUARNEL_API_URL: empty host"},
        {"http://h:99999/", "t", "invalid QUARNEL_API_URL: invalid port number"},
    };
    for (const auto& row : rows) {
        ScopedApiEnv env(row.url, row.token);
        // from_env is called inside a lambda so error_of can catch what it raises; its result is
        // discarded.
        EXPECT_EQ(error_of([] { ApiClient::from_env(); }), row.message);
    }
}

// localhost:8080 parses as a URL whose scheme is localhost and which cannot serve as a base.
// from_env accepts it, and the failure appears only when a request joins its path onto it.
TEST(ApiClientFromEnv, HostAndPortWithoutSchemeFailsOnEveryRequest) {
    ScopedApiEnv env("localhost:8080", "t");
    ApiClient client = ApiClient::from_env();
    EXPECT_EQ(error_of([&] { client.get("users/self"); }),
              "invalid QUARNEL_API_URL: relative URL with a cannot-be-a-base base");
}

// The token goes out verbatim after Bearer, inner space included, as the only authorization
// header. The JSON body is printed with a newline added.
TEST(ApiClientRequests, SendsTheDefaultHeadersAndTheBearerToken) {
    MockServer server;
    server.script({Answer{200, R"({"id":1})"}});
    ScopedApiEnv env(server.base_url().c_str(), "tok en");
    ApiClient client = ApiClient::from_env();
    const Printed printed = capture([&] { client.get("users/self"); });
    EXPECT_EQ(printed.out, "{\"id\":1}\n");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/v1/users/self");
    EXPECT_EQ(requests[0].header("user-agent"), "quarnel-cli/0.2.0");
    EXPECT_EQ(requests[0].header("accept"), "*/*");
    EXPECT_EQ(requests[0].header_values("authorization"), std::vector<std::string>{"Bearer tok en"});
}

// The userinfo of the base URL is percent-decoded before encoding, so the space reaches the
// credential and the colon inside the password passes through. The Basic credential is sent first
// and the Bearer token after it, as two separate authorization headers.
TEST(ApiClientRequests, CredentialsInTheBaseUrlBecomeBasicAuthorizationBeforeTheBearer) {
    MockServer server;
    server.script({Answer{204, ""}});
    const std::string base = "http://us%20er:pa:ss@127.0.0.1:" + std::to_string(server.port());
    ScopedApiEnv env(base.c_str(), "t");
    ApiClient client = ApiClient::from_env();
    // The capture keeps anything the client prints out of the test log.
    capture([&] { client.delete_("x"); });
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // base64("us er:pa:ss")
    EXPECT_EQ(requests[0].header_values("authorization"),
              (std::vector<std::string>{"Basic dXMgZXI6cGE6c3M=", "Bearer t"}));
}

// A line feed cannot go into a header value, so the request fails while being built and the server
// records nothing. This message carries no URL, unlike the scheme failure that follows.
TEST(ApiClientRequests, TokenWithAControlCharacterFailsBeforeAnythingIsSent) {
    MockServer server;
    ScopedApiEnv env(server.base_url().c_str(), "line\nfeed");
    ApiClient client = ApiClient::from_env();
    EXPECT_EQ(capture([&] { client.get("users/self"); }).error, "builder error");
    EXPECT_TRUE(server.requests().empty());
}

// The URL in the message already carries the v1 prefix and the path, so the endpoint is joined
// before the scheme is refused.
TEST(ApiClientRequests, SchemeOtherThanHttpIsABuilderErrorWithTheUrl) {
    ScopedApiEnv env("ftp://h/api", "t");
    ApiClient client = ApiClient::from_env();
    EXPECT_EQ(error_of([&] { client.get("users/self"); }), "builder error for url (ftp://h/api/v1/users/self)");
}

// An empty list of pairs passed through get adds no question mark, while get_with_pairs always
// writes one, even for no pairs. Repeated keys stay in order, pairs join with & onto a query
// already in the path, and an absent optional pair adds nothing. Values are form-encoded: a slash
// becomes %2F and a space +. The characters &, =, + and %, and non-ASCII bytes, are
// percent-encoded, while * - . _ stay as they are.
TEST(ApiClientQueries, FollowTheQuestionMarkRulesOfEachFunction) {
    MockServer server;
    ScopedApiEnv env(server.base_url().c_str(), "t");
    ApiClient client = ApiClient::from_env();
    struct Row {
        std::function<void()> call;
        const char* target;
    };
    const Row rows[] = {
        {[&] { client.get("users", QueryPairs{}); }, "/v1/users"},
        {[&] { client.get_with_pairs("users", {}); }, "/v1/users?"},
        {[&] { client.get_with_pairs("e", {{"kind", "a"}, {"kind", "b"}}); }, "/v1/e?kind=a&kind=b"},
        {[&] { client.get("teams?all=true", QueryPairs{{"page", "2"}}); }, "/v1/teams?all=true&page=2"},
        {[&] { client.get("b", OptionalQueryPair{"branch", "release/1.0 rc"}); }, "/v1/b?branch=release%2F1.0+rc"},
        {[&] { client.get("b", OptionalQueryPair{"branch", std::nullopt}); }, "/v1/b"},
        {[&] { client.get("q", QueryPairs{{"s", "&=+%\xC3\xA9*-._"}}); }, "/v1/q?s=%26%3D%2B%25%C3%A9*-._"},
    };
    // Each row scripts one answer and expects exactly one recorded request, whose target shows the
    // path and query as sent.
    for (const auto& row : rows) {
        server.script({Answer{200, ""}});
        capture(row.call);
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].target, row.target);
    }
}

// Request bodies of the shapes the arms send: no field at all, optional texts
// of which the absent ones are left out, and texts, integers and a boolean.
struct EmptyBody {
    // Writes no field, so the body sent is {}.
    void write(json::ObjectWriter&) const {}
};

struct TitleAndSizeBody {
    // An absent field is left out of the object, so a value with only title and size set gives a
    // two-field body.
    std::optional<std::string_view> title, body, size;
    void write(json::ObjectWriter& w) const { w.field("title", title).field("body", body).field("size", size); }
};

struct RuleBody {
    std::string_view scope;
    // Integers are written as signed numbers, so -1 goes out as -1; is_enabled stays true unless a
    // row sets it.
    std::int32_t max_requests = 0, window_seconds = 0;
    bool is_enabled = true;
    // Fields appear in the order they are written, which is the order the expected JSON texts list
    // them in.
    void write(json::ObjectWriter& w) const {
        w.field("scope", scope).field("max_requests", max_requests).field("window_seconds", window_seconds);
        w.field("is_enabled", is_enabled);
    }
};

// The rows cover PUT, PATCH and POST, an empty record and an empty JSON value. They also cover
// escaping: the quote and the line feed in scope go out as \" and \n. Every body must carry an
// application/json content type.
TEST(ApiClientBodies, SendJsonWithItsContentTypeAndMethod) {
    MockServer server;
    ScopedApiEnv env(server.base_url().c_str(), "t");
    ApiClient client = ApiClient::from_env();
    struct Row {
        std::function<void()> call;
        const char* method;
        const char* body;
    };
    const Row rows[] = {
        {[&] { client.put_json("teams/a", EmptyBody{}); }, "PUT", "{}"},
        {[&] { client.patch_json("t", TitleAndSizeBody{.title = "T", .size = "small"}); }, "PATCH",
         R"({"title":"T","size":"small"})"},
        {[&] { client.post_json("r", RuleBody{.scope = "s\"\n", .max_requests = -1, .window_seconds = 60}); }, "POST",
         R"({"scope":"s\"\n","max_requests":-1,"window_seconds":60,"is_enabled":true})"},
        {[&] { client.put_json("s", JsonValue::object()); }, "PUT", "{}"},
    };
    for (const auto& row : rows) {
        server.script({Answer{200, "ok"}});
        // The answer ok is printed with a newline added.
        EXPECT_EQ(capture(row.call).out, "ok\n");
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, row.method);
        EXPECT_EQ(requests[0].body, row.body);
        EXPECT_EQ(requests[0].header("content-type"), "application/json");
    }
}

// A 204 with no body prints nothing, not even a newline, and a body already ending in a newline
// gets a second one. Each invalid UTF-8 byte is replaced by the three-byte replacement character.
// A failure body goes to standard error, again with a newline. The message uses the standard
// reason phrase of the code, or <unknown status code> when there is none, and an empty failure
// body prints nothing.
TEST(ApiClientResponses, PrintSuccessAndReportFailureByTheRules) {
    MockServer server;
    ScopedApiEnv env(server.base_url().c_str(), "t");
    ApiClient client = ApiClient::from_env();
    struct Row {
        Answer answer;
        const char* out;
        const char* err;
        const char* error;
    };
    const Row rows[] = {
        {{204, ""}, "", "", ""},
        {{200, "{\"a\":1}\n"}, "{\"a\":1}\n\n", "", ""},
        {{200, "a\xFF\xFE" "b"}, "a\xEF\xBF\xBD\xEF\xBF\xBD" "b\n", "", ""},
        {{404, "not found"}, "", "not found\n", "request failed with status 404 Not Found"},
        {{599, ""}, "", "", "request failed with status 599 <unknown status code>"},
        {{418, "short"}, "", "short\n", "request failed with status 418 I'm a teapot"},
    };
    for (const auto& row : rows) {
        server.script({row.answer});
        const Printed printed = capture([&] { client.get("x"); });
        EXPECT_EQ(printed.out, row.out);
        EXPECT_EQ(printed.err, row.err);
        EXPECT_EQ(printed.error, row.error);
    }
}

// The server sends its own reason phrase, Nope, yet the message gives the standard phrase for 404,
// so the phrase comes from the code alone.
TEST(ApiClientResponses, ServerPhraseIsNeverUsed) {
    RawServer server({"HTTP/1.1 404 Nope\r\nContent-Length: 0\r\n\r\n"});
    ScopedApiEnv env(server.base_url().c_str(), "t");
    ApiClient client = ApiClient::from_env();
    EXPECT_EQ(capture([&] { client.get("x"); }).error, "request failed with status 404 Not Found");
}

// Each reply announces 100 bytes but sends 7 and closes; the server holds two such replies because
// two requests are made. The plain get prints nothing and wraps the read failure in its own
// prefix, while get_json wraps the same failure in its parse prefix.
TEST(ApiClientResponses, BodyThatBreaksOffIsAFailureNotAnEmptySuccess) {
    RawServer server({"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial",
                      "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial"});
    ScopedApiEnv env(server.base_url().c_str(), "t");
    ApiClient client = ApiClient::from_env();
    const Printed printed = capture([&] { client.get("x"); });
    EXPECT_EQ(printed.out, "");
    EXPECT_EQ(printed.error, "failed to read response body: error decoding response body");
    EXPECT_EQ(capture([&] { client.get_json<JsonValue>("x"); }).error,
              "failed to parse JSON response: error decoding response body");
}

// A body of some megabytes: text with non-ASCII characters, and (when
// `bad_byte_at` is given) one byte that is not UTF-8 there.
std::string large_body(std::size_t size, std::optional<std::size_t> bad_byte_at = std::nullopt) {
    // The loop appends records until the text reaches at least size bytes, each record carrying
    // the length reached so far; the first one starts {"n":0. The resize then cuts the overshoot
    // to exactly size bytes.
    std::string body;
    while (body.size() < size) body += "{\"n\":" + std::to_string(body.size()) + ",\"t\":\"\xC3\xA9t\xC3\xA9\"},";
    body.resize(size, ' ');
    // The byte at the given offset is overwritten in place, so the length stays size.
    if (bad_byte_at) body[*bad_byte_at] = '\xFF';
    return body;
}

// Frames a body in chunked transfer coding. Each piece of at most 100000 bytes follows its length
// in hex and a CRLF, and is itself followed by a CRLF; the zero-length terminating chunk ends the
// body. A 3500000-byte body makes 35 pieces, each headed 186a0.
std::string chunked(std::string_view body) {
    std::string framed;
    constexpr std::size_t kChunk = 100000;
    for (std::size_t at = 0; at < body.size(); at += kChunk) {
        const std::string_view piece = body.substr(at, kChunk);
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        framed += size;
        framed += piece;
        framed += "\r\n";
    }
    // An empty body yields only the terminator.
    return framed + "0\r\n\r\n";
}

// One request answered by a server of its own, so that no connection is
// reused across answers that close it.
Printed printed_answer(const std::string& reply) {
    // The server holds a single reply, so only one request can be answered here.
    RawServer server({reply});
    ScopedApiEnv env(server.base_url().c_str(), "t");
    ApiClient client = ApiClient::from_env();
    return capture([&] { client.get("x"); });
}

// The same 3500000-byte body must arrive whole both with a Content-Length and with chunked
// framing. An invalid byte must be replaced in place, and a failure status must send the whole
// chunked body to standard error.
TEST(ApiClientResponses, LargeAnswersArePrintedWholeWithOrWithoutALength) {
    const std::string body = large_body(3'500'000);
    // Replacing one byte with three makes the expected text two bytes longer than the body sent.
    std::string replaced = large_body(3'500'000, 3'000'001);
    replaced.replace(3'000'001, 1, "\xEF\xBF\xBD");
    // The strings are compared with == inside EXPECT_TRUE, so a failure does not print both
    // multi-megabyte texts.
    EXPECT_TRUE(printed_answer("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body)
                    .out == body + "\n");
    EXPECT_TRUE(printed_answer("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(body)).out ==
                body + "\n");
    EXPECT_TRUE(
        printed_answer("HTTP/1.1 200 OK\r\nContent-Length: 3500000\r\n\r\n" + large_body(3'500'000, 3'000'001)).out ==
        replaced + "\n");
    // The server's phrase Oops is replaced in the message by the standard phrase for 500.
    const Printed failed = printed_answer("HTTP/1.1 500 Oops\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(body));
    EXPECT_TRUE(failed.err == body + "\n");
    EXPECT_EQ(failed.error, "request failed with status 500 Internal Server Error");
}

// Each announced length is followed by only five bytes and a close. The expected outcome is the
// same read failure as for any short body, with nothing printed.
TEST(ApiClientResponses, AnAnnouncedLengthIsNotTrusted) {
    // Far more than any machine has: the buffer grows as the bytes arrive.
    for (const char* length : {"4611686018427387904", "68719476736"}) {
        const Printed printed =
            printed_answer("HTTP/1.1 200 OK\r\nContent-Length: " + std::string(length) + "\r\n\r\nshort");
        EXPECT_EQ(printed.out, "") << length;
        EXPECT_EQ(printed.error, "failed to read response body: error decoding response body") << length;
    }
}

// The server lives only inside the block, so its port is taken while it listens and is expected to
// refuse once it is gone. The message names the full URL, query included.
TEST(ApiClientTransport, RefusedConnectionNamesTheUrl) {
    int port = 0;
    {
        MockServer closed;
        port = closed.port();
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    ScopedApiEnv env(base.c_str(), "t");
    ApiClient client = ApiClient::from_env();
    EXPECT_EQ(error_of([&] { client.get_with_pairs("users", {{"a", "b"}}); }),
              "error sending request for url (" + base + "/v1/users?a=b)");
}

// The three replies keep the connection open. Requests a and b are expected to share one
// connection, wait(0) drops it from the pool, and c must open a second, giving three requests over
// two connections.
TEST(ApiClientTransport, AWaitClosesThePooledConnections) {
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
    RawServer server({{ok, testing::Then::KeepOpen}, {ok, testing::Then::KeepOpen}, {ok, testing::Then::KeepOpen}});
    ScopedApiEnv env(server.base_url().c_str(), "t");
    ApiClient client = ApiClient::from_env();
    capture([&] {
        client.get("a");
        client.get("b");
        client.wait(std::chrono::milliseconds(0));
        client.get("c");
    });
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(server.connections(), 2u);
}

// Twelve redirects are scripted, each back to the same path. The client sends the first request
// and follows ten redirects, so 11 requests arrive and the twelfth answer is never used. The
// message names the URL of the redirect it refused to follow.
TEST(ApiClientTransport, RedirectLoopIsAFailedRedirect) {
    MockServer server;
    // The fields given are status, body, content type and extra headers.
    std::vector<Answer> loop(12, Answer{302, "", "text/plain", {{"Location", "/v1/x"}}});
    server.script(loop);
    ScopedApiEnv env(server.base_url().c_str(), "t");
    ApiClient client = ApiClient::from_env();
    EXPECT_EQ(capture([&] { client.get("x"); }).error,
              "error following redirect for url (" + server.base_url() + "/v1/x)");
    EXPECT_EQ(server.requests().size(), 11u);
}

// The target listens on another port, so it is another origin. The 307 is followed and its body
// printed, but the token is not sent there, and the Referer names the original endpoint.
TEST(ApiClientTransport, TokenDoesNotFollowARedirectToAnotherPort) {
    MockServer target;
    target.script({Answer{200, "moved"}});
    MockServer origin;
    origin.script({Answer{307, "", "text/plain", {{"Location", target.base_url() + "/elsewhere"}}}});
    ScopedApiEnv env(origin.base_url().c_str(), "t");
    ApiClient client = ApiClient::from_env();
    EXPECT_EQ(capture([&] { client.get("x"); }).out, "moved\n");
    const auto requests = target.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].header_values("authorization").empty());
    EXPECT_EQ(requests[0].header("referer"), origin.base_url() + "/v1/x");
}

// The file holds a line break, so its content must be copied byte for byte. The file name's quote
// and backslash are escaped with a backslash, the media type is lower-cased, and the text part
// keeps its value as given. The announced Content-Length must equal the form's exact size, and the
// boundary is 67 characters.
TEST(ApiClientMultipart, WritesTheFormWithItsExactLengthAndFraming) {
    // A raw server, since an HTTP library would take the form apart.
    RawServer server({"HTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\n{}"});
    ScopedApiEnv env(server.base_url().c_str(), "t");
    ApiClient client = ApiClient::from_env();
    // mkstemp rewrites the six X characters in place, so the template must be a writable array,
    // not a string literal.
    char path[] = "/tmp/quarnel-upload-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "a\r\nb", 4), 4);
    ::unlink(path);
    MultipartForm form;
    const std::string boundary = form.boundary();
    // The declared length 4 matches the four bytes written. normalize_media_type is dereferenced
    // directly because Image/PNG is a valid type.
    form.add_file_part("file", {FileDescriptor(fd), 4, "failed to read"}, "we\"ird\\name",
                       *MultipartForm::normalize_media_type("Image/PNG"));
    form.add_text_part("content_type", "Image/PNG");
    EXPECT_EQ(capture([&] { client.post_multipart("file-uploads", std::move(form)); }).out, "{}\n");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // Each part opens with -- and the boundary, then has its headers, a blank line, and its
    // content followed by CRLF. The form closes with the boundary between -- and --.
    const std::string expected = "--" + boundary +
                                 "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"we\\\"ird\\\\name\""
                                 "\r\nContent-Type: image/png\r\n\r\na\r\nb\r\n--" +
                                 boundary +
                                 "\r\nContent-Disposition: form-data; name=\"content_type\"\r\n\r\nImage/PNG\r\n--" +
                                 boundary + "--\r\n";
    const std::string& raw = requests[0];
    // The head ends at the first blank line, and everything after those four bytes is the form.
    const std::size_t head_end = raw.find("\r\n\r\n");
    EXPECT_EQ(raw.substr(head_end + 4), expected);
    EXPECT_NE(raw.find("\r\nContent-Length: " + std::to_string(expected.size()) + "\r\n"), std::string::npos);
    EXPECT_NE(raw.find("\r\nContent-Type: multipart/form-data; boundary=" + boundary + "\r\n"), std::string::npos);
    // rfind from position 0 tests that the raw request starts with this request line.
    EXPECT_EQ(raw.rfind("POST /v1/file-uploads HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(boundary.size(), 67u);
}

// Type and subtype are lower-cased while parameters keep their case. A type with no slash, an
// empty subtype, or a space in a token is refused. Two new forms must get different boundaries.
TEST(ApiClientMultipart, MediaTypesAreCheckedAndLowerCased) {
    EXPECT_EQ(MultipartForm::normalize_media_type("Text/Plain"), "text/plain");
    EXPECT_EQ(MultipartForm::normalize_media_type("text/plain; charset=UTF-8"), "text/plain; charset=UTF-8");
    EXPECT_EQ(MultipartForm::normalize_media_type("text"), std::nullopt);
    EXPECT_EQ(MultipartForm::normalize_media_type("text/"), std::nullopt);
    EXPECT_EQ(MultipartForm::normalize_media_type("a b/c"), std::nullopt);
    EXPECT_NE(MultipartForm().boundary(), MultipartForm().boundary());
}

// Media types by the syntax of RFC 9110: parameters may be empty; a value
// (token or quoted-string) never holds a control character other than tab.
struct MediaTypeRow {
    // Used as the generated test name, so each name must be unique and made only of letters,
    // digits and underscores.
    std::string name;
    std::string text;
    std::optional<std::string> normalized;  // std::nullopt: refused
};

// Lets googletest print a row by its name alone when a check fails.
void PrintTo(const MediaTypeRow& row, std::ostream* os) { *os << row.name; }

class MediaTypes : public ::testing::TestWithParam<MediaTypeRow> {};

TEST_P(MediaTypes, ParseByTheSyntaxOfHttp) {
    EXPECT_EQ(MultipartForm::normalize_media_type(GetParam().text), GetParam().normalized);
}

// Empty parameters are dropped, and the remaining one is written after a single semicolon and
// space. A quoted value keeps its tab, its escapes and its non-ASCII bytes. A line break, another
// control character or delete is refused whether quoted, escaped or in a token, as is an escape
// with nothing after it.
INSTANTIATE_TEST_SUITE_P(
    ApiClientMultipart, MediaTypes,
    ::testing::Values(
        MediaTypeRow{"empty_parameters", "text/plain;;", "text/plain"},
        MediaTypeRow{"empty_parameter_before_one", "Text/Plain; ; charset=utf-8", "text/plain; charset=utf-8"},
        MediaTypeRow{"one_empty_parameter", "text/plain;", "text/plain"},
        MediaTypeRow{"quoted_tab_and_escapes", "text/plain; a=\"x\ty \\\" z\"", "text/plain; a=\"x\ty \\\" z\""},
        MediaTypeRow{"quoted_non_ascii", "text/plain; a=\"\xC3\xA9\"", "text/plain; a=\"\xC3\xA9\""},
        MediaTypeRow{"quoted_line_break", "text/plain; a=\"x\r\nX-Injected: 1\"", std::nullopt},
        MediaTypeRow{"quoted_control_character", "text/plain; a=\"x\x01\"", std::nullopt},
        MediaTypeRow{"quoted_delete", "text/plain; a=\"x\x7F\"", std::nullopt},
        MediaTypeRow{"escaped_carriage_return", "text/plain; a=\"x\\\r\"", std::nullopt},
        MediaTypeRow{"escape_at_the_end", "text/plain; a=\"x\\", std::nullopt},
        MediaTypeRow{"token_then_delete", "text/plain; a=x\x7F", std::nullopt},
        MediaTypeRow{"token_then_line_break", "text/plain; a=x\r\nB: c", std::nullopt}),
    [](const ::testing::TestParamInfo<MediaTypeRow>& row) { return row.param.name; });

// get_bytes returns the body unchanged, embedded NUL and a byte invalid as UTF-8 included. A
// failure still prints its body to standard error and raises the status message.
TEST(ApiClientBytes, ReturnsTheBodyUnchangedOrFailsByTheRules) {
    MockServer server;
    ScopedApiEnv env(server.base_url().c_str(), "t");
    ApiClient client = ApiClient::from_env();
    server.script({Answer{200, std::string("\xFF\x00z", 3), "application/octet-stream"}});
    // The length 3 is given so the string keeps its embedded NUL instead of stopping there.
    EXPECT_EQ(client.get_bytes("c"), std::string("\xFF\x00z", 3));
    server.script({Answer{404, "gone"}});
    const Printed printed = capture([&] { client.get_bytes("c"); });
    EXPECT_EQ(printed.err, "gone\n");
    EXPECT_EQ(printed.error, "request failed with status 404 Not Found");
}

}  // namespace
}  // namespace quarnel::api
