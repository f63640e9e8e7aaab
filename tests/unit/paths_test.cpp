// Locators, scope paths and the path-segment encoding every request path uses.

#include <gtest/gtest.h>

#include <cstdlib>

#include "api/client.hpp"
#include "api/error.hpp"
#include "dispatch/paths.hpp"
#include "support/error_of.hpp"
#include "support/harness.hpp"
#include "support/without_proxy.hpp"

namespace quarnel::dispatch {
namespace {

using testing::Answer;
using testing::MockServer;
using testing::error_of;

// A client of a mock server whose users/self answers with `username`.
struct Fixture {
    // Declared before the client so that whatever it does to the environment takes effect before
    // from_env runs, since members are constructed in declaration order.
    testing::WithoutProxyVariables no_proxy;
    MockServer server;
    api::ApiClient client;

    // The client is built from the environment in the initializer list, and only then is the
    // server given its single users/self answer. Tests that never resolve 'self' leave that answer
    // unused, so their request count stays at zero.
    explicit Fixture(const std::string& username = "ann") : client(make_client(server)) {
        server.script({Answer{200, R"({"username":")" + username + R"("})"}});
    }

    // Points the environment at this server and sets a token before from_env reads them. The last
    // setenv argument, 1, overwrites values left by an earlier fixture in the same process.
    static api::ApiClient make_client(const MockServer& server) {
        ::setenv("QUARNEL_API_URL", server.base_url().c_str(), 1);
        ::setenv("QUARNEL_API_TOKEN", "t", 1);
        return api::ApiClient::from_env();
    }
};

// Error suffixes. kLong, which also offers the bare '<repo_slug>' form, is expected for locators
// with no slash; kShort is expected once the locator contains a slash.
constexpr const char* kLong =
    "', expected 'teams/<team_slug>/<repo_slug>', '<username>/<repo_slug>', or '<repo_slug>'";
constexpr const char* kShort = "', expected 'teams/<team_slug>/<repo_slug>' or '<username>/<repo_slug>'";

TEST(RepoLocator, ResolvesTheThreeForms) {
    struct Row {
        const char* locator;
        const char* path;
        std::size_t lookups;
    };
    // 'teams/platform' has only two parts, so it is read as user 'teams' with repo 'platform', not
    // as a team. Only the bare 'website' costs a lookup, answered with 'ann'. A 20-character
    // username is accepted here, while the 21-character one in the next test is refused.
    const Row rows[] = {
        {"teams/platform/website", "teams/platform/repos/website", 0},
        {"alice/website", "users/alice/repos/website", 0},
        {"teams/platform", "users/teams/repos/platform", 0},
        {"website", "users/ann/repos/website", 1},
        {"a2345678901234567890/x", "users/a2345678901234567890/repos/x", 0},
        {"under_score/x-1", "users/under_score/repos/x-1", 0},
    };
    // Each row gets a fresh fixture, so its request count starts at zero.
    for (const auto& row : rows) {
        Fixture fixture;
        EXPECT_EQ(resolve_repo_path(fixture.client, row.locator).value, row.path);
        EXPECT_EQ(fixture.server.requests().size(), row.lookups) << row.locator;
    }
}

TEST(RepoLocator, RefusesMalformedLocatorsBeforeAnyRequest) {
    struct Row {
        const char* locator;
        const char* suffix;
    };
    // Every row fails before any request, even the bare forms that would otherwise need the self
    // lookup. 'Teams' is case-sensitive, a one-letter owner and a 21-character owner are refused,
    // and so are empty segments, four parts and a '..' segment. An underscore is allowed in a
    // username but the bare 'under_score' is refused as a repo slug.
    const Row rows[] = {
        {"", kLong},
        {"has space", kLong},
        {"under_score", kLong},
        {"Teams/platform/website", kShort},
        {"a/website", kShort},
        {"teams//website", kShort},
        {"alice/", kShort},
        {"a/b/c/d", kShort},
        {"a23456789012345678901/x", kShort},
        {"alice/../x", kShort},
    };
    for (const auto& row : rows) {
        Fixture fixture;
        EXPECT_EQ(error_of([&] { resolve_repo_path(fixture.client, row.locator); }),
                  std::string("invalid repo locator '") + row.locator + row.suffix);
        EXPECT_TRUE(fixture.server.requests().empty());
    }
}

TEST(OwnerLocator, ParsesTeamsAndUsers) {
    EXPECT_EQ(parse_owner_locator("teams/platform").value, "teams/platform");
    EXPECT_EQ(parse_owner_locator("alice").value, "users/alice");
    EXPECT_EQ(parse_owner_locator("self").value, "users/self");
    // Here 'self' becomes users/self with no lookup, unlike resolve_username. A one-letter name,
    // an empty team slug, three parts and a space are all refused with the same message.
    for (const char* bad : {"teams/a/b", "a", "teams/", "al ice"}) {
        EXPECT_EQ(error_of([&] { parse_owner_locator(bad); }),
                  std::string("invalid owner locator '") + bad + "', expected 'teams/<team_slug>' or '<username>'");
    }
}

// Only the exact lowercase 'self' triggers the users/self request. 'Self', empty text and slashed
// text come back unchanged with no request.
TEST(Usernames, OnlyTheExactWordSelfIsLookedUp) {
    Fixture fixture;
    EXPECT_EQ(resolve_username(fixture.client, "Self"), "Self");
    EXPECT_EQ(resolve_username(fixture.client, ""), "");
    EXPECT_EQ(resolve_username(fixture.client, "a/b"), "a/b");
    EXPECT_TRUE(fixture.server.requests().empty());
    EXPECT_EQ(resolve_username(fixture.client, "self"), "ann");
    EXPECT_EQ(fixture.server.requests().size(), 1u);
}

TEST(Usernames, TheSelfLookupReadsOnlyTheExactShapeOfItsAnswer) {
    Fixture fixture;
    struct Row {
        const char* body;
        const char* username;  // nullptr: the answer does not parse
    };
    // Accepted answers are an object carrying a string username among other members, or an array
    // of exactly one string. A missing member, a duplicated member, a non-string value, a
    // two-element array and non-JSON text are all refused with one shared message.
    const Row rows[] = {
        {R"({"id":7,"username":"ann"})", "ann"},
        {R"(["ann"])", "ann"},
        {R"({"id":7})", nullptr},
        {R"({"username":"a","username":"b"})", nullptr},
        {R"({"username":1})", nullptr},
        {R"(["a","b"])", nullptr},
        {"not json", nullptr},
    };
    for (const auto& row : rows) {
        fixture.server.script({Answer{200, row.body}});
        std::string username;
        // error_of returns the thrown message. On success it leaves username set, and the error
        // text is not checked.
        const std::string error = error_of([&] { username = get_self_username(fixture.client); });
        if (row.username) {
            EXPECT_EQ(username, row.username) << row.body;
        } else {
            EXPECT_EQ(error, "failed to parse JSON response: error decoding response body") << row.body;
        }
    }
}

TEST(ScopePaths, TeamRepoOrTheAuthenticatedUser) {
    // Only one leading 'teams/' is removed, so a slug that itself starts with 'teams' survives.
    EXPECT_EQ(strip_teams_prefix("teams/teams/platform"), "platform");
    Fixture fixture;
    // A team given with or without its 'teams/' prefix yields the same team path.
    EXPECT_EQ(resolve_lock_tickets_path(fixture.client, "teams/platform", std::nullopt, "deploy"),
              "teams/platform/locks/deploy/tickets");
    EXPECT_EQ(resolve_lock_tickets_path(fixture.client, "platform", std::nullopt, "deploy"),
              "teams/platform/locks/deploy/tickets");
    EXPECT_EQ(resolve_timers_path(fixture.client, std::nullopt, "alice/site"), "users/alice/repos/site/timers");
    EXPECT_TRUE(fixture.server.requests().empty());
    // An empty team is prefixed to 'teams/' and then refused by owner parsing, so the message
    // quotes 'teams/'.
    EXPECT_EQ(error_of([&] { resolve_timers_path(fixture.client, "", std::nullopt); }),
              "invalid owner locator 'teams/', expected 'teams/<team_slug>' or '<username>'");
    // With neither team nor repo, the path falls back to the authenticated user, which costs the
    // one self lookup that returns 'ann'.
    EXPECT_EQ(resolve_lock_tickets_path(fixture.client, std::nullopt, std::nullopt, "deploy"),
              "users/ann/locks/deploy/tickets");
}

// Typed text and server text cannot move a request to another resource.
TEST(PathSegments, EncodeEverythingThatCouldChangeThePath) {
    // A '/' inside a value becomes %2F, so '../users/alice' stays a single segment.
    EXPECT_EQ(api_path("api-tokens/{}", {"../users/alice"}), "api-tokens/..%2Fusers%2Falice");
    EXPECT_EQ(api_path("users/{}", {"a?b#c d%"}), "users/a%3Fb%23c%20d%25");
    // Letters, digits and -._~ pass unchanged, and an integer argument is written in decimal.
    EXPECT_EQ(api_path("x/{}/y/{}", {"Ab-9._~", 42}), "x/Ab-9._~/y/42");
    // Non-ASCII bytes are escaped one by one as %XX with uppercase hex.
    EXPECT_EQ(api_path("x/{}", {"\xC3\xA9"}), "x/%C3%A9");
    // The segments '.', '..' and the empty segment are refused rather than encoded, because none
    // of their characters is escaped and each would still alter the path.
    for (const char* dots : {".", "..", ""}) {
        EXPECT_EQ(error_of([&] { api_path("api-tokens/{}", {dots}); }),
                  std::string("invalid path segment '") + dots + "'");
    }
}

TEST(PathSegments, NameFromTheServerIsEncodedToo) {
    // The username returned by users/self goes through the same encoding as typed text, so its
    // slashes are escaped.
    Fixture slashed("../../admin");
    EXPECT_EQ(resolve_repo_path(slashed.client, "website").value, "users/..%2F..%2Fadmin/repos/website");
    Fixture dots("..");
    // A bare '..' from the server is refused only after the lookup, which is why exactly one
    // request is recorded.
    EXPECT_EQ(error_of([&] { resolve_repo_path(dots.client, "website"); }), "invalid path segment '..'");
    EXPECT_EQ(dots.server.requests().size(), 1u);
}

}  // namespace
}  // namespace quarnel::dispatch
