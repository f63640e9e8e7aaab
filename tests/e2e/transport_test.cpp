// What the transport promises whatever the server does: a request is sent at
// most once, redirects follow the program's own rules, a failure names the
// request that failed, and running out of memory is a message, not an abort.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/certificates.hpp"
#include "support/family_table.hpp"
#include "support/harness.hpp"

namespace quarnel::testing {
namespace {

// Builds a complete raw HTTP/1.1 response for RawServer, with a JSON content type and a
// Content-Length counted from the body, so the connection can stay open after it; for the body
// "{}" the header is "Content-Length: 2".
std::string answer(const std::string& status_line, const std::string& body) {
    return "HTTP/1.1 " + status_line + "\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The answer to the user lookup; its username "ann" is what the repository paths below are built
// from, as in /v1/users/ann/repos/website/threads.
const std::string kSelf = answer("200 OK", R"({"username":"ann"})");

// The exact standard-error text the program prints when a request cannot be sent, naming the full
// URL of that request, query included.
std::string send_failed(const std::string& url) { return "error sending request for url (" + url + ")\n"; }

// A file with fixed content, removed at the end of the test.
class TempFile {
public:
    // mkstemp rewrites the six X characters in place, so the name must be a writable array; the
    // descriptor is closed at once and the content is written through a fresh stream, which
    // truncates the still empty file.
    explicit TempFile(const std::string& content) {
        char name[] = "/tmp/quarnel-transport-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0) throw std::runtime_error("mkstemp");
        ::close(fd);
        path_ = name;
        std::ofstream(path_, std::ios::binary) << content;
    }
    // Unlinks whatever path mkstemp created, even if writing the content failed.
    ~TempFile() { ::unlink(path_.c_str()); }
    // Copies are deleted because each copy would unlink the same file in its own destructor.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// ---- at most once --------------------------------------------------------------

// The first request is answered on a connection kept open; the second one is
// read, and then the server closes (or resets) that connection without an
// answer. libcurl on its own would send the second request again on a new
// connection, which the third step would answer with success.
struct OnceRow {
    std::string name;
    std::vector<std::string> args;
    std::string first_answer;
    // Compared with the first line of the second recorded request, e.g. "POST
    // /v1/users/ann/repos/website/threads HTTP/1.1".
    std::string second_request_line;  // the request that may have reached the server
    std::string second_path;          // its path and query, for the message
    // How the server ends the connection after reading the second request; only the reset row
    // overrides the plain close.
    Then ending = Then::Close;
};

// gtest calls this to print a parameter in failure messages, so only the short row name is shown
// instead of the whole argument list.
void PrintTo(const OnceRow& row, std::ostream* os) { *os << row.name; }

class SentAtMostOnce : public ::testing::TestWithParam<OnceRow> {};

TEST_P(SentAtMostOnce, ARequestThatMayHaveArrivedIsNotSentAgain) {
    const OnceRow& row = GetParam();
    // Only the upload row uses the "{file}" placeholder; for the other rows substitute leaves the
    // arguments as they are, and the file is still made and removed.
    TempFile upload("upload content");
    const std::vector<std::string> args = substitute(row.args, "{file}", upload.path());
    // Three scripted replies: the first answer on a connection left open, an empty reply that
    // reads the second request and then ends as row.ending says, and a 201 that the program could
    // only receive by sending the request again.
    RawServer server({{row.first_answer, Then::KeepOpen},
                      {"", row.ending},
                      answer("201 Created", R"({"sent":"again"})")});
    const RunResult result = run_cli(args, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // The failure names the request that may have arrived, not the lookup before it, e.g. the base
    // URL plus "/v1/users/ann/repos/website/threads".
    EXPECT_EQ(result.err, send_failed(server.base_url() + row.second_path));
    const auto requests = server.requests();
    // Exactly two requests: a third would be the resend, and its 201 would have turned the run
    // into a success.
    ASSERT_EQ(requests.size(), 2u);
    // The first line of the raw request, up to its CRLF, holds the method, the path with its query
    // and the protocol.
    EXPECT_EQ(requests[1].substr(0, requests[1].find("\r\n")), row.second_request_line);
}

const std::string kThreads = "/v1/users/ann/repos/website/threads";
const std::string kTeamThread = "/v1/teams/platform/repos/website/threads/42";

INSTANTIATE_TEST_SUITE_P(
    Transport, SentAtMostOnce,
    ::testing::Values(
        OnceRow{.name = "post_after_the_user_lookup_closed",
                .args = {"create-thread", "website", "--title", "T", "--body", "B"},
                .first_answer = kSelf,
                .second_request_line = "POST " + kThreads + " HTTP/1.1",
                .second_path = kThreads},
        OnceRow{.name = "post_after_the_user_lookup_reset",
                .args = {"create-thread", "website", "--title", "T", "--body", "B"},
                .first_answer = kSelf,
                .second_request_line = "POST " + kThreads + " HTTP/1.1",
                .second_path = kThreads,
                .ending = Then::Reset},
        OnceRow{.name = "patch_after_the_user_lookup",
                .args = {"update-thread", "website", "42", "--title", "New"},
                .first_answer = kSelf,
                .second_request_line = "PATCH " + kThreads + "/42 HTTP/1.1",
                .second_path = kThreads + "/42"},
        OnceRow{.name = "replies_get_after_the_thread_get",
                .args = {"get-thread-tree", "teams/platform/website", "42", "--sort", "-created"},
                .first_answer = answer("200 OK", R"({"number":42})"),
                .second_request_line = "GET " + kTeamThread + "/replies?sort=-created HTTP/1.1",
                .second_path = kTeamThread + "/replies?sort=-created"},
        OnceRow{.name = "upload_after_the_user_lookup",
                .args = {"create-file-upload", "website", "--file", "{file}"},
                .first_answer = kSelf,
                .second_request_line = "POST /v1/users/ann/repos/website/uploads HTTP/1.1",
                .second_path = "/v1/users/ann/repos/website/uploads"}),
    row_name);

// Guards the other side of at-most-once: refusing to resend must not stop an open connection from
// being reused for the next request.
TEST(Transport, ConnectionsStillServeSeveralRequests) {
    RawServer server({{kSelf, Then::KeepOpen}, {answer("201 Created", R"({"number":7})"), Then::KeepOpen}});
    const RunResult result =
        run_cli({"create-thread", "website", "--title", "T", "--body", "B"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "{\"number\":7}\n");
    EXPECT_EQ(server.requests().size(), 2u);
    // Both requests arrive on a single connection because each reply keeps it open.
    EXPECT_EQ(server.connections(), 1u);
}

// ---- redirects -------------------------------------------------------------------

const std::string kRepo = "teams/platform/website";
const std::string kUuid = "67e55044-10b1-426f-9247-bb680e5fe0c8";
const std::string kMoved = R"({"moved":true})";

// A redirect answer with an empty text/plain body and the given Location, which may be relative,
// like "/v1/moved", or an absolute URL on another server.
Answer redirect(int status, const std::string& location) {
    return Answer{status, "", "text/plain", {{"Location", location}}};
}

// A request answered by a redirect to "/v1/moved" on the same server, and the
// request that follows it.
struct RedirectRow {
    std::string name;
    std::vector<std::string> args;
    int status;
    std::string method;  // of the request that follows
    // When true, the following request must repeat the first one's body, Content-Type and
    // Content-Length; when false it must carry none of them.
    bool keeps_body;     // the same body and content headers
};

void PrintTo(const RedirectRow& row, std::ostream* os) { *os << row.name; }

class RedirectFollowed : public ::testing::TestWithParam<RedirectRow> {};

TEST_P(RedirectFollowed, MethodAndBodyByTheStatus) {
    const RedirectRow& row = GetParam();
    // The body ends in CRLF, so the byte-for-byte comparison also shows that the upload is resent
    // unchanged after a 307.
    TempFile upload("upload content\r\n");
    const std::vector<std::string> args = substitute(row.args, "{file}", upload.path());
    MockServer server;
    // The second scripted answer is what the program prints, so output equal to kMoved shows that
    // the redirect was followed exactly once.
    server.script({redirect(row.status, "/v1/moved"), Answer{200, kMoved}});
    const RunResult result = run_cli(args, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, kMoved + "\n");
    EXPECT_EQ(result.err, "");
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 2u);
    const RecordedRequest& first = sent[0];
    const RecordedRequest& next = sent[1];
    EXPECT_EQ(next.method, row.method);
    EXPECT_EQ(next.target, "/v1/moved");
    // On the same origin the bearer token from the environment goes along with the redirected
    // request.
    EXPECT_EQ(next.header_values("authorization"), std::vector<std::string>{"Bearer secret-token"});
    // The Referer is the full URL of the request that got the redirect: the base URL plus that
    // request's target.
    EXPECT_EQ(next.header_values("referer"), std::vector<std::string>{server.base_url() + first.target});
    // For the GET row keeps_body is true only so that the two bodies are compared; a GET leaves
    // both of them empty.
    if (row.keeps_body) {
        EXPECT_EQ(next.body, first.body);
        EXPECT_EQ(next.header("content-type"), first.header("content-type"));
        EXPECT_EQ(next.header("content-length"), first.header("content-length"));
    } else {
        EXPECT_EQ(next.body, "");
        EXPECT_EQ(next.header("content-type"), std::nullopt);
        EXPECT_EQ(next.header("content-length"), std::nullopt);
    }
}

// The rows pair a method with a status: 301 and 302 turn only POST into GET, 303 turns every
// method but GET into GET, and 307 and 308 keep both method and body.
const std::vector<std::string> kCreateThread = {"create-thread", kRepo, "--title", "T", "--body", "B"};
const std::vector<std::string> kRevokeToken = {"revoke-api-token", kUuid};               // PUT
const std::vector<std::string> kUpdateThread = {"update-thread", kRepo, "42", "--title", "New"};  // PATCH
const std::vector<std::string> kDeleteThread = {"delete-thread", kRepo, "42"};
// For a 307 the upload is read again from the file's start, so the second body equals the first
// instead of being empty or cut short.
const std::vector<std::string> kUpload = {"create-file-upload", kRepo, "--file", "{file}"};

INSTANTIATE_TEST_SUITE_P(
    Transport, RedirectFollowed,
    ::testing::Values(
        RedirectRow{.name = "post_301_becomes_get", .args = kCreateThread,
                    .status = 301, .method = "GET", .keeps_body = false},
        RedirectRow{.name = "post_302_becomes_get", .args = kCreateThread,
                    .status = 302, .method = "GET", .keeps_body = false},
        RedirectRow{.name = "post_303_becomes_get", .args = kCreateThread,
                    .status = 303, .method = "GET", .keeps_body = false},
        RedirectRow{.name = "post_307_stays_post", .args = kCreateThread,
                    .status = 307, .method = "POST", .keeps_body = true},
        RedirectRow{.name = "post_308_stays_post", .args = kCreateThread,
                    .status = 308, .method = "POST", .keeps_body = true},
        RedirectRow{.name = "put_301_stays_put", .args = kRevokeToken,
                    .status = 301, .method = "PUT", .keeps_body = true},
        RedirectRow{.name = "put_303_becomes_get", .args = kRevokeToken,
                    .status = 303, .method = "GET", .keeps_body = false},
        RedirectRow{.name = "patch_302_stays_patch", .args = kUpdateThread,
                    .status = 302, .method = "PATCH", .keeps_body = true},
        RedirectRow{.name = "patch_303_becomes_get", .args = kUpdateThread,
                    .status = 303, .method = "GET", .keeps_body = false},
        RedirectRow{.name = "delete_301_stays_delete", .args = kDeleteThread,
                    .status = 301, .method = "DELETE", .keeps_body = true},
        RedirectRow{.name = "delete_303_becomes_get", .args = kDeleteThread,
                    .status = 303, .method = "GET", .keeps_body = false},
        RedirectRow{.name = "get_303_stays_get", .args = {"get-self"},
                    .status = 303, .method = "GET", .keeps_body = true},
        RedirectRow{.name = "upload_307_is_sent_again_from_its_start", .args = kUpload,
                    .status = 307, .method = "POST", .keeps_body = true},
        RedirectRow{.name = "upload_303_becomes_get", .args = kUpload,
                    .status = 303, .method = "GET", .keeps_body = false}),
    row_name);

// Statuses that are answers even with a Location.
struct NotFollowedRow {
    std::string name;
    int status;
    // The expected standard-error line: the status code with its reason phrase, or "<unknown
    // status code>" for codes without one, such as 306 and 399.
    std::string message;
};

void PrintTo(const NotFollowedRow& row, std::ostream* os) { *os << row.name; }

class RedirectNotFollowed : public ::testing::TestWithParam<NotFollowedRow> {};

TEST_P(RedirectNotFollowed, TheAnswerIsAFailure) {
    const NotFollowedRow& row = GetParam();
    MockServer server;
    // A Location is present and a second answer is ready, so a single recorded request shows that
    // the redirect was not followed.
    server.script({redirect(row.status, "/v1/moved"), Answer{200, kMoved}});
    const RunResult result = run_cli({"get-self"}, {.env = api_env(server.base_url())});
    // Such a status counts as a failed request: exit status 1 and nothing on standard output.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, row.message + "\n");
    EXPECT_EQ(server.requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Transport, RedirectNotFollowed,
    ::testing::Values(
        NotFollowedRow{.name = "multiple_choices",
                       .status = 300,
                       .message = "request failed with status 300 Multiple Choices"},
        NotFollowedRow{.name = "not_modified",
                       .status = 304,
                       .message = "request failed with status 304 Not Modified"},
        NotFollowedRow{.name = "use_proxy",
                       .status = 305,
                       .message = "request failed with status 305 Use Proxy"},
        NotFollowedRow{.name = "unused_306",
                       .status = 306,
                       .message = "request failed with status 306 <unknown status code>"},
        NotFollowedRow{.name = "unknown_399",
                       .status = 399,
                       .message = "request failed with status 399 <unknown status code>"}),
    row_name);

TEST(Transport, CredentialsStayBehindOnceTheChainLeavesTheOrigin) {
    MockServer api;
    MockServer other;
    // Strips the scheme to leave host and port, so the API URL can be rebuilt with the user info
    // "ann:pw" in front of them.
    const std::string api_host = api.base_url().substr(std::string("http://").size());
    // The chain goes api, then other, then back to api; every hop is a 307, so DELETE stays DELETE
    // throughout.
    api.script({redirect(307, other.base_url() + "/v1/away"), Answer{200, kMoved}});
    other.script({redirect(307, api.base_url() + "/v1/back")});
    const RunResult result =
        run_cli({"delete-thread", kRepo, "42"}, {.env = api_env("http://ann:pw@" + api_host)});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, kMoved + "\n");

    const auto at_api = api.requests();
    const auto at_other = other.requests();
    ASSERT_EQ(at_api.size(), 2u);
    ASSERT_EQ(at_other.size(), 1u);
    // On the first request the user info and the bearer token both become Authorization headers,
    // in this order.
    EXPECT_EQ(at_api[0].header_values("authorization"),
              (std::vector<std::string>{"Basic YW5uOnB3", "Bearer secret-token"}));
    EXPECT_EQ(at_other[0].method, "DELETE");
    // Once the chain has left the API's origin, neither credential is sent to the other server.
    EXPECT_EQ(at_other[0].header_values("authorization"), std::vector<std::string>{});
    // The Referer still names the full URL of the request that was redirected, path included.
    EXPECT_EQ(at_other[0].header("referer"), api.base_url() + "/v1/teams/platform/repos/website/threads/42");
    // Back on the API's origin, the chain still carries no credentials.
    EXPECT_EQ(at_api[1].method, "DELETE");
    EXPECT_EQ(at_api[1].target, "/v1/back");
    EXPECT_EQ(at_api[1].header_values("authorization"), std::vector<std::string>{});
    // The Referer on the return hop is the other server's URL that sent the chain back.
    EXPECT_EQ(at_api[1].header("referer"), other.base_url() + "/v1/away");
}

TEST(Transport, CredentialsInALocationAreNotUsed) {
    MockServer server;
    // Host and port without the scheme, used to put user info into the Location.
    const std::string host = server.base_url().substr(std::string("http://").size());
    server.script({redirect(302, "http://eve:pw@" + host + "/v1/moved"), Answer{200, kMoved}});
    const RunResult result = run_cli({"get-self"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 0) << result.err;
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].target, "/v1/moved");
    // Only the bearer token is sent: the user info in the Location is dropped, and the request
    // carries just the path.
    EXPECT_EQ(sent[1].header_values("authorization"), std::vector<std::string>{"Bearer secret-token"});
}

TEST(Transport, AFailureNamesTheRequestThatFailed) {
    std::string gone_url;
    {
        // A server with no replies that is destroyed when this block ends, so gone_url names a
        // port where nothing is expected to listen any more.
        RawServer gone({});
        gone_url = gone.base_url() + "/v1/gone";
    }
    MockServer server;
    // get-self is redirected twice: first on the same server, then to the closed port.
    server.script({redirect(301, "/v1/first"), redirect(302, gone_url)});
    const RunResult unreachable = run_cli({"get-self"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(unreachable.status, 1);
    // The error names the last URL in the chain, the one that could not be reached, not the URL of
    // get-self.
    EXPECT_EQ(unreachable.err, send_failed(gone_url));

    // A second run; this time the second redirect points to an ftp URL, a scheme the program does
    // not follow.
    server.script({redirect(301, "/v1/first"), redirect(302, "ftp://127.0.0.1/file")});
    const RunResult unusable = run_cli({"get-self"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(unusable.status, 1);
    // Here the failure names the request whose answer carried the unusable Location, "/v1/first",
    // since no request to the ftp URL is ever made.
    EXPECT_EQ(unusable.err, "error following redirect for url (" + server.base_url() + "/v1/first)\n");
    // Two requests, get-self and "/v1/first": nothing follows the ftp Location.
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST(Transport, EventStreamFollowsARedirectWithItsHeaders) {
    MockServer server;
    // The stream sends one event with id 7 and data "x" and then ends; the reconnection gets a
    // 503, which ends the run.
    server.script({redirect(307, "/v1/stream"), Answer{200, "id: 7\ndata: x\n\n", "text/event-stream"},
                   Answer{503, "", "text/plain"}});
    const RunResult result = run_cli({"tail-events", "--self"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    // Only the event's data reaches standard output.
    EXPECT_EQ(result.out, "x\n");
    EXPECT_EQ(result.err, "request failed with status 503 Service Unavailable\n");
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].target, "/v1/stream");
    // The redirected stream request keeps both its Accept and its Authorization header.
    EXPECT_EQ(sent[1].header_values("accept"), std::vector<std::string>{"text/event-stream"});
    EXPECT_EQ(sent[1].header("authorization"), "Bearer secret-token");
    EXPECT_EQ(sent[1].header("referer"), server.base_url() + "/v1/tail-events?scope=self");
    // A reconnection starts from the stream's own URL again.
    EXPECT_EQ(sent[2].target, "/v1/tail-events?scope=self");
    // The reconnection sends the id of the last event it read, here "7" from the "id: 7" line.
    EXPECT_EQ(sent[2].header("last-event-id"), "7");
    // A reconnection starts a new chain, so it carries no Referer.
    EXPECT_EQ(sent[2].header("referer"), std::nullopt);
}

// A chain from http to https, within https, and back to http, served with a
// certificate authority that the program trusts alone.
TEST(Transport, NoRefererLeavesHttpsForHttp) {
    const TempDir dir;
    const auto certificates = make_test_certificates(dir);
    // The test skips rather than fails when the helpers cannot build certificates or a mount
    // namespace on this machine.
    if (!certificates) GTEST_SKIP() << "the openssl command cannot make certificates here";
    // The launcher starts the program with only the test authority trusted, so the https hops
    // succeed only through these certificates.
    const auto launcher = mount_namespace_launcher(trusting_only(*certificates));
    if (!launcher) GTEST_SKIP() << "no mount namespace for the program's trusted certificates";
    MockServer secure(certificates->certificate_file, certificates->key_file);
    MockServer plain;
    plain.script({redirect(307, secure.base_url() + "/v1/secure"), Answer{200, kMoved}});
    // From https, first a relative hop within the same server, then a 302 to the plain server.
    secure.script({redirect(307, "/v1/still-secure"), redirect(302, plain.base_url() + "/v1/plain")});
    const RunResult result = run_cli({"get-self"}, {.env = api_env(plain.base_url()), .launcher = *launcher});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, kMoved + "\n");

    const auto at_secure = secure.requests();
    const auto at_plain = plain.requests();
    ASSERT_EQ(at_secure.size(), 2u);
    ASSERT_EQ(at_plain.size(), 2u);
    // http to https keeps the Referer, naming the get-self URL on the plain server.
    EXPECT_EQ(at_secure[0].header_values("referer"), std::vector<std::string>{plain.base_url() + "/v1/users/self"});
    // https to https keeps it as well.
    EXPECT_EQ(at_secure[1].header_values("referer"), std::vector<std::string>{secure.base_url() + "/v1/secure"});
    EXPECT_EQ(at_plain[1].target, "/v1/plain");
    // https to http sends no Referer at all.
    EXPECT_EQ(at_plain[1].header_values("referer"), std::vector<std::string>{});
}

// ---- https through a proxy --------------------------------------------------------

const std::string kTunnelOpen = "HTTP/1.1 200 Connection established\r\n\r\n";
// A plain HTTP answer, given where the client expects a TLS handshake.
const std::string kNoTls = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n";

// An https API reached through a proxy that refuses the tunnel, or opens it
// to an endpoint that speaks no TLS.
struct ProxyRow {
    std::string name;
    // The proxy environment variable set to the proxy's URL, "https_proxy" or "all_proxy".
    std::string variable;
    std::vector<RawReply> proxy;
};

void PrintTo(const ProxyRow& row, std::ostream* os) { *os << row.name; }

class HttpsProxyFailure : public ::testing::TestWithParam<ProxyRow> {};

TEST_P(HttpsProxyFailure, IsASendFailure) {
    const ProxyRow& row = GetParam();
    RawServer proxy(row.proxy);
    // The ".invalid" top-level domain never resolves, so the request can only get anywhere through
    // the proxy's tunnel.
    auto env = api_env("https://api.invalid/api");
    env[row.variable] = proxy.base_url();
    const RunResult result = run_cli({"get-self"}, {.env = env});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // The failure names the full API URL, the "/api" base path included, whatever the proxy
    // answered.
    EXPECT_EQ(result.err, send_failed("https://api.invalid/api/v1/users/self"));
    const auto requests = proxy.requests();
    ASSERT_FALSE(requests.empty());
    // The proxy first sees a CONNECT to the API host on port 443, the https default, since the URL
    // names no port.
    EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "CONNECT api.invalid:443 HTTP/1.1");
}

// The proxy asks for credentials that the environment does not give.
const std::vector<RawReply> kProxyAuthentication = {
    "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"proxy\"\r\n"
    "Content-Length: 0\r\n\r\n"};
const std::vector<RawReply> kProxyNotImplemented = {"HTTP/1.1 501 Not Implemented\r\nContent-Length: 0\r\n\r\n"};
const std::vector<RawReply> kProxyBadGateway = {"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 4\r\n\r\ndown"};
// The tunnel is opened and kept open, then the endpoint behind it answers with plain HTTP instead
// of TLS.
const std::vector<RawReply> kTunnelWithoutTls = {{kTunnelOpen, Then::KeepOpen}, {kNoTls, Then::Close, true}};

INSTANTIATE_TEST_SUITE_P(
    Transport, HttpsProxyFailure,
    ::testing::Values(
        ProxyRow{.name = "https_proxy_wants_credentials", .variable = "https_proxy",
                 .proxy = kProxyAuthentication},
        ProxyRow{.name = "https_proxy_cannot_tunnel", .variable = "https_proxy",
                 .proxy = kProxyNotImplemented},
        ProxyRow{.name = "https_proxy_bad_gateway", .variable = "https_proxy", .proxy = kProxyBadGateway},
        ProxyRow{.name = "https_proxy_tunnel_to_no_tls", .variable = "https_proxy",
                 .proxy = kTunnelWithoutTls},
        ProxyRow{.name = "all_proxy_wants_credentials", .variable = "all_proxy",
                 .proxy = kProxyAuthentication},
        ProxyRow{.name = "all_proxy_bad_gateway", .variable = "all_proxy", .proxy = kProxyBadGateway},
        ProxyRow{.name = "all_proxy_tunnel_to_no_tls", .variable = "all_proxy", .proxy = kTunnelWithoutTls}),
    row_name);

TEST(Transport, HttpsEndpointThatSpeaksNoTls) {
    RawServer server({{kNoTls, Then::Close, true}});
    // An https URL built from the raw server's port, so the client begins a TLS handshake with a
    // server that answers in plain HTTP.
    const std::string base = "https://127.0.0.1:" + std::to_string(server.port());
    const RunResult result = run_cli({"get-self"}, {.env = api_env(base)});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, send_failed(base + "/v1/users/self"));
    // Exactly one request is recorded, so the program does not try again after the handshake
    // fails.
    EXPECT_EQ(server.requests().size(), 1u);
}

// ---- limits of the library ----------------------------------------------------------

// `count` --scope options of `length` slashes, each sent as "%2F".
std::vector<std::string> slash_scopes(const std::string& command, int count, std::size_t length) {
    std::vector<std::string> args = {command};
    // Each scope is one argument of `length` slashes; count 2 and length 3 give {command,
    // "--scope", "///", "--scope", "///"}.
    for (int i = 0; i < count; ++i) args.insert(args.end(), {"--scope", std::string(length, '/')});
    return args;
}

// The query the program is expected to build from slash_scopes: each slash becomes "%2F", the
// first scope starts with "?" and the rest with "&"; count 2 and length 1 give
// "?scope=%2F&scope=%2F".
std::string slash_scopes_query(int count, std::size_t length) {
    std::string encoded;
    for (std::size_t i = 0; i < length; ++i) encoded += "%2F";
    std::string query;
    for (int i = 0; i < count; ++i) query += (i == 0 ? "?scope=" : "&scope=") + encoded;
    return query;
}

// The kernel takes at most a quarter of the stack limit for a program's
// arguments; a command line of some megabytes needs more than the usual 8 MiB.
class RoomForLongCommandLines {
public:
    // Raises the test process's soft stack limit, which a program it starts inherits, to 32 MiB if
    // the hard limit allows it, leaving about 8 MiB for arguments.
    RoomForLongCommandLines() {
        ::getrlimit(RLIMIT_STACK, &saved_);
        rlimit larger = saved_;
        larger.rlim_cur = std::min<rlim_t>(saved_.rlim_max, rlim_t{32} << 20);
        // Enough only if setrlimit succeeded and the new soft limit is the full 32 MiB; a lower
        // hard limit leaves enough_ false, and the test skips.
        enough_ = ::setrlimit(RLIMIT_STACK, &larger) == 0 && larger.rlim_cur >= (rlim_t{32} << 20);
    }
    // Restores the saved limits so later tests run with the stack limit they had before.
    ~RoomForLongCommandLines() { ::setrlimit(RLIMIT_STACK, &saved_); }
    RoomForLongCommandLines(const RoomForLongCommandLines&) = delete;
    RoomForLongCommandLines& operator=(const RoomForLongCommandLines&) = delete;

    bool enough() const { return enough_; }

private:
    rlimit saved_{};
    bool enough_ = false;
};

// A request URL too long for the library is a send failure; nothing of the
// request reaches the server.
struct LongUrlRow {
    std::string name;
    std::string command;
    int scopes = 0;
    // Each slash is sent as three bytes, so the encoded query has about scopes × scope_length × 3
    // bytes.
    std::size_t scope_length = 0;
    std::string path;  // of the URL, before its query
};

void PrintTo(const LongUrlRow& row, std::ostream* os) { *os << row.name; }

class UrlTooLongForTheLibrary : public ::testing::TestWithParam<LongUrlRow> {};

TEST_P(UrlTooLongForTheLibrary, IsASendFailure) {
    const LongUrlRow& row = GetParam();
    // 21 scopes of 130,000 slashes are 2,730,000 bytes of arguments, more than the 2 MiB that an 8
    // MiB stack limit leaves for them.
    const RoomForLongCommandLines room;
    if (!room.enough()) GTEST_SKIP() << "the stack limit leaves no room for a command line of some megabytes";
    // One answer is scripted but must never be asked for.
    RawServer server({answer("200 OK", "{}")});
    const RunResult result = run_cli(slash_scopes(row.command, row.scopes, row.scope_length),
                                     {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    const std::string url = server.base_url() + row.path + slash_scopes_query(row.scopes, row.scope_length);
    // EXPECT_TRUE with == keeps a failure from printing the multi-megabyte expected string; only
    // the first 200 bytes of the actual error are shown.
    EXPECT_TRUE(result.err == send_failed(url)) << result.err.substr(0, 200);
    EXPECT_TRUE(server.requests().empty());
}

// 12 scopes of 50,000 slashes encode to 12 × 150,000 = 1,800,000 bytes, over 1 MB; 21 scopes of
// 130,000 encode to 21 × 390,000 = 8,190,000, over 8,000,000.
INSTANTIATE_TEST_SUITE_P(
    Transport, UrlTooLongForTheLibrary,
    ::testing::Values(
        // A request head over 1 MB.
        LongUrlRow{.name = "list_events_head_over_the_limit",
                   .command = "list-events",
                   .scopes = 12,
                   .scope_length = 50'000,
                   .path = "/v1/events"},
        LongUrlRow{.name = "tail_events_head_over_the_limit",
                   .command = "tail-events",
                   .scopes = 12,
                   .scope_length = 50'000,
                   .path = "/v1/tail-events"},
        // A URL over the 8,000,000 bytes that the library takes at all.
        LongUrlRow{.name = "list_events_url_over_the_option_limit",
                   .command = "list-events",
                   .scopes = 21,
                   .scope_length = 130'000,
                   .path = "/v1/events"}),
    row_name);

// ---- running out of memory ---------------------------------------------------------

// Four times what a run needs (libcurl and its libraries loaded, its resolver
// thread started), far below what the inputs below ask for.
constexpr std::uint64_t kAddressSpaceLimit = 128ull << 20;

// An env file of 654 bytes whose lines each double the previous variable.
std::string doubling_env_file() {
    // A0 holds 16 bytes and each Ai is Ai-1 twice, so Ai is 16 × 2^i bytes: A16 is exactly 1 MiB,
    // A17 is 2 MiB, and A39 would be 8 TiB.
    std::string text = "A0=xxxxxxxxxxxxxxxx\n";
    for (int i = 1; i < 40; ++i) {
        text += "A" + std::to_string(i) + "=${A" + std::to_string(i - 1) + "}${A" + std::to_string(i - 1) + "}\n";
    }
    return text;
}

struct MemoryRow {
    std::string name;
    std::vector<std::string> args;  // "{env}" stands for the doubling env file
    std::string answer_head;        // an endless body follows it
    // The default expected error; a row may override it, and "{env}" in it is replaced by the env
    // file's path.
    std::string err = "memory allocation failed\n";
};

void PrintTo(const MemoryRow& row, std::ostream* os) { *os << row.name; }

class OutOfMemory : public ::testing::TestWithParam<MemoryRow> {};

TEST_P(OutOfMemory, IsAOneLineFailure) {
#ifdef QUARNEL_SANITIZED
    GTEST_SKIP() << "an address space limit cannot hold a sanitized build";
#endif
    const MemoryRow& row = GetParam();
    TempFile env_file(doubling_env_file());
    const std::vector<std::string> args = substitute(row.args, "{env}", env_file.path());
    // One scripted reply: the row's head followed by a body that does not end, so reading all of
    // it can only stop at the memory limit.
    RawServer server({{row.answer_head, Then::Endless}});
    const RunResult result =
        run_cli(args, {.env = api_env(server.base_url()), .address_space_limit = kAddressSpaceLimit});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // Only the env-file row's message contains "{env}"; for the others substitute leaves the
    // default message as it is.
    EXPECT_EQ(result.err, substitute(row.err, "{env}", env_file.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Transport, OutOfMemory,
    ::testing::Values(
        // The env file's own bound on a value ends it long before memory runs out.
        MemoryRow{.name = "env_file_that_doubles_a_variable",
                  .args = {"--env", "{env}", "get-self"},
                  .answer_head = "",
                  .err = "env file '{env}': the value of A17 on line 18 is longer than 1 MiB after substitution\n"},
        MemoryRow{.name = "endless_success_body",
                  .args = {"get-self"},
                  .answer_head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n"},
        MemoryRow{.name = "endless_failure_body",
                  .args = {"get-repo", kRepo},
                  .answer_head = "HTTP/1.1 500 Internal Server Error\r\n\r\n"},
        MemoryRow{.name = "endless_body_of_a_read_answer",
                  .args = {"get-repo", kRepo},
                  .answer_head = "HTTP/1.1 200 OK\r\nContent-Length: 100000000000\r\n\r\n"}),
    row_name);

// ---- the library loaded at run time ----------------------------------------------

// A stand-in libcurl.so.4 with one fault (see tests/support/fake_curl.cpp).
struct LibraryRow {
    std::string name;
    // The value of QUARNEL_FAKE_CURL, naming which fault the library found in
    // QUARNEL_FAKE_CURL_DIR shows.
    std::string fault;
    std::string message;  // after "Failed building the Runtime: "
};

void PrintTo(const LibraryRow& row, std::ostream* os) { *os << row.name; }

class LibraryLacksAFeature : public ::testing::TestWithParam<LibraryRow> {};

TEST_P(LibraryLacksAFeature, TheProgramRefusesToRun) {
    const LibraryRow& row = GetParam();
    MockServer server;
    auto env = api_env(server.base_url());
    // LD_LIBRARY_PATH makes the dynamic loader find the libcurl.so.4 in this directory before the
    // system one.
    env["LD_LIBRARY_PATH"] = QUARNEL_FAKE_CURL_DIR;
    env["QUARNEL_FAKE_CURL"] = row.fault;
    const RunResult result = run_cli({"get-self"}, {.env = env});
    // Exit status 101 with the "Failed building the Runtime: " prefix is how this refusal ends the
    // run, before any request is sent.
    EXPECT_EQ(result.status, 101);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Failed building the Runtime: " + row.message + "\n");
    EXPECT_TRUE(server.requests().empty());
    // The library is loaded only for a request.
    const RunResult version = run_cli({"--version"}, {.env = env});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quarnel-cli 0.2.0\n");
}

// Each row names one fault: a version below 7.85.0, no https, or one of two options rejected as
// unknown, reported with the option's name and libcurl's own error text.
INSTANTIATE_TEST_SUITE_P(
    Transport, LibraryLacksAFeature,
    ::testing::Values(
        LibraryRow{.name = "older_than_7_85",
                   .fault = "old",
                   .message = "libcurl.so.4 is version 7.64.0; 7.85.0 or later is required"},
        LibraryRow{.name = "without_https", .fault = "no-https", .message = "libcurl.so.4 was built without https"},
        // CURLOPT_PREREQFUNCTION, which keeps a request from being sent twice
        LibraryRow{.name = "refusing_the_pre_request_callback",
                   .fault = "refuses-20312",
                   .message = "libcurl.so.4 refuses CURLOPT_PREREQFUNCTION: An unknown option was passed in to "
                              "libcurl"},
        // CURLOPT_SUPPRESS_CONNECT_HEADERS, as in a build without proxies
        LibraryRow{.name = "refusing_a_proxy_option",
                   .fault = "refuses-265",
                   .message = "libcurl.so.4 refuses CURLOPT_SUPPRESS_CONNECT_HEADERS: An unknown option was passed in "
                              "to libcurl"}),
    row_name);

}  // namespace
}  // namespace quarnel::testing
