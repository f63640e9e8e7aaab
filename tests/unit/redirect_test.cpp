// The request that follows a redirect: its URL, method, body, headers.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "api/redirect.hpp"
#include "support/error_of.hpp"

namespace quarnel::http {
namespace {

// The test compares body pointers, so a kept body must be this very object.
const std::string kBody = R"({"a":1})";

// The six headers cover each group the redirect logic treats differently: credentials
// (Authorization, Cookie, Proxy-Authorization), body headers (Content-Type, Content-Language), and
// Accept, which every followed row expects to keep.
Request post_to(std::string url) {
    return Request{"POST", std::move(url),
                   {"Authorization: Bearer t", "Content-Type: application/json", "Content-Language: en",
                    "Accept: text/event-stream", "Cookie: c=1", "Proxy-Authorization: Basic x"},
                   &kBody, nullptr};
}

// One redirect case. method, keeps_credentials and referer describe the expected next request;
// they are ignored when url is empty.
struct FollowRow {
    std::string name;
    std::string from;
    long status;
    std::string location;
    std::optional<std::string> url;  // std::nullopt: the redirect cannot be followed
    std::string method;
    bool keeps_credentials;
    std::optional<std::string> referer;  // std::nullopt: no Referer header
};

void PrintTo(const FollowRow& row, std::ostream* os) { *os << row.name; }

class FollowRedirect : public ::testing::TestWithParam<FollowRow> {};

TEST_P(FollowRedirect, BuildsTheNextRequest) {
    const FollowRow& row = GetParam();
    // Every unfollowable row expects the same error, naming the original URL whatever is wrong
    // with the location.
    if (!row.url) {
        EXPECT_EQ(quarnel::testing::error_of([&] { follow_redirect(post_to(row.from), row.status, row.location); }),
                  "error following redirect for url (" + row.from + ")");
        return;
    }
    const Request next = follow_redirect(post_to(row.from), row.status, row.location);
    EXPECT_EQ(next.url, *row.url);
    EXPECT_EQ(next.method, row.method);
    // The body survives exactly when the method stays POST. In these rows, 301, 302 and 303 turn
    // the POST into a GET.
    const bool keeps_body = row.method == "POST";
    EXPECT_EQ(next.body, keeps_body ? &kBody : nullptr);
    // The expected list is built in the original header order: Authorization, the two body
    // headers, Accept, Cookie, Proxy-Authorization, with Referer last. follow_redirect must
    // therefore keep surviving headers in place and append Referer.
    std::vector<std::string> expected = {"Accept: text/event-stream"};
    if (row.keeps_credentials) {
        expected.insert(expected.begin(), "Authorization: Bearer t");
        expected.insert(expected.end(), {"Cookie: c=1", "Proxy-Authorization: Basic x"});
    }
    if (keeps_body) {
        expected.insert(expected.begin() + (row.keeps_credentials ? 1 : 0),
                        {"Content-Type: application/json", "Content-Language: en"});
    }
    if (row.referer) expected.push_back("Referer: " + *row.referer);
    EXPECT_EQ(next.headers, expected);
}

// '../c d' from /v1/a/b resolves to /v1/c%20d, and the location's query replaces the old one. An
// uppercase host with an explicit :80 normalizes to the same origin, so credentials stay. Another
// port or scheme drops the credentials but still sends a Referer, except when going from https to
// http. The fragment is stripped from the Referer, and userinfo in the location is removed without
// changing the origin. An unparseable location, a non-http scheme or an empty host cannot be
// followed.
INSTANTIATE_TEST_SUITE_P(
    Redirect, FollowRedirect,
    ::testing::Values(
        FollowRow{"relative_path_with_dots", "http://h/v1/a/b?x=1", 307, "../c d?y=2", "http://h/v1/c%20d?y=2", "POST",
                  true, "http://h/v1/a/b?x=1"},
        FollowRow{"default_port_written_out_is_the_same_origin", "http://h/v1/a", 308, "http://H:80/v1/b",
                  "http://h/v1/b", "POST", true, "http://h/v1/a"},
        FollowRow{"another_port_is_another_origin", "http://h/v1/a", 307, "http://h:8080/v1/b", "http://h:8080/v1/b",
                  "POST", false, "http://h/v1/a"},
        FollowRow{"another_scheme_is_another_origin", "http://h/v1/a", 307, "https://h/v1/b", "https://h/v1/b",
                  "POST", false, "http://h/v1/a"},
        // RFC 9110, 10.1.3: the URL of a secure page is not sent in clear.
        FollowRow{"https_to_http_names_no_referer", "https://h/v1/a", 307, "http://h/v1/b", "http://h/v1/b", "POST",
                  false, std::nullopt},
        FollowRow{"https_to_https_names_the_referer", "https://h/v1/a?x=1", 303, "/v1/b", "https://h/v1/b", "GET",
                  true, "https://h/v1/a?x=1"},
        FollowRow{"referer_without_fragment", "http://h/v1/a#top", 302, "/v1/b", "http://h/v1/b", "GET", true,
                  "http://h/v1/a"},
        FollowRow{"credentials_of_the_location_dropped", "http://h/v1/a", 301, "http://u:p@h/v1/b", "http://h/v1/b",
                  "GET", true, "http://h/v1/a"},
        FollowRow{"location_that_is_no_url", "http://h/v1/a", 302, "http://[::1/", std::nullopt, "", false, ""},
        FollowRow{"location_with_another_scheme", "http://h/v1/a", 302, "ftp://h/file", std::nullopt, "", false, ""},
        FollowRow{"location_without_a_host", "http://h/v1/a", 302, "http://", std::nullopt, "", false, ""}),
    [](const ::testing::TestParamInfo<FollowRow>& row) { return row.param.name; });

// A Referer left by an earlier hop is removed as well when going from https to http, so no Referer
// header survives at all.
TEST(Redirect, LeavingHttpsForHttpDropsTheRefererOfAnEarlierHop) {
    Request request = post_to("https://h/v1/b");
    request.headers.push_back("Referer: http://h/v1/a");
    const Request next = follow_redirect(request, 307, "http://h/v1/c");
    EXPECT_EQ(std::count_if(next.headers.begin(), next.headers.end(),
                            [](const std::string& header) { return header.starts_with("Referer:"); }),
              0);
}

TEST(Redirect, OnlyFiveStatusesAreRedirects) {
    // The sweep of 100 to 599 catches any extra status treated as a redirect, such as 300 or 304.
    for (long status = 100; status < 600; ++status) {
        const bool expected = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
        EXPECT_EQ(is_redirect_status(status), expected) << status;
    }
}

// A 302 keeps a PUT as a PUT together with its streamed body. A 303 turns it into a GET, drops the
// stream and its multipart Content-Type, and leaves only the Referer, since the upload has no
// other headers.
TEST(Redirect, ARequestThatBecomesAGetLosesItsStreamedBody) {
    StreamedBody streamed;
    Request upload{"PUT", "http://h/v1/a", {"Content-Type: multipart/form-data; boundary=b"}, nullptr, &streamed};
    const Request kept = follow_redirect(upload, 302, "/v1/b");
    EXPECT_EQ(kept.method, "PUT");
    EXPECT_EQ(kept.streamed_body, &streamed);
    const Request changed = follow_redirect(upload, 303, "/v1/b");
    EXPECT_EQ(changed.method, "GET");
    EXPECT_EQ(changed.streamed_body, nullptr);
    EXPECT_EQ(changed.headers, std::vector<std::string>{"Referer: http://h/v1/a"});
}

}  // namespace
}  // namespace quarnel::http
