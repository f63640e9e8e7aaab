/*
 * Tests the URL parser against the web-platform-tests URL data file, then against specific error
 * causes, trailing-slash handling of a base URL, resolution of relative API paths, form encoding,
 * query appending and percent decoding. The suite part loads the JSON file, splits its cases by
 * base scheme into two tests through a selector, and compares each parsed URL's parts with the
 * fields the case gives; kKnownExceptions lists inputs allowed to mismatch. The other sections are
 * tables run through parse, with an optional base, and checked through href().
 */
#include "api/url.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace quarnel::url {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// ---- the web-platform-tests URL suite -----------------------------------------

// Inputs whose expected result the parser cannot reproduce, with the reason;
// none at present.
const std::map<std::string, std::string> kKnownExceptions = {};

// The URL's parts as the suite writes them.
std::map<std::string, std::string> components(const Url& url) {
    // An absent host or port becomes empty text.
    std::string hostname = url.host.value_or("");
    std::string port = url.port ? std::to_string(*url.port) : "";
    // The mark is added only for a non-empty part, so a bare '?' or '#' reports an empty search or
    // hash.
    auto prefixed = [](char mark, const std::optional<std::string>& part) {
        return part && !part->empty() ? mark + *part : std::string();
    };
    return {
        {"href", url.href()},
        {"protocol", url.scheme + ":"},
        {"username", url.username},
        {"password", url.password},
        {"host", port.empty() ? hostname : hostname + ":" + port},
        {"hostname", hostname},
        {"port", port},
        {"pathname", url.path_string()},
        {"search", prefixed('?', url.query)},
        {"hash", prefixed('#', url.fragment)},
    };
}

// Turns a UrlError into nullopt; any other exception propagates.
std::optional<Url> try_parse(const std::string& input, const Url* base) {
    try {
        return parse(input, base);
    } catch (const UrlError&) {
        return std::nullopt;
    }
}

// Returns an empty text when the case passes, else what went wrong.
std::string check_case(const nlohmann::json& test) {
    // A string base must parse, or the case is reported as a problem. An absent or null base means
    // the input is parsed alone.
    std::optional<Url> base;
    if (test.contains("base") && test["base"].is_string()) {
        base = try_parse(test["base"].get<std::string>(), nullptr);
        if (!base) return "base does not parse";
    }
    auto url = try_parse(test["input"].get<std::string>(), base ? &*base : nullptr);
    bool expect_failure = test.value("failure", false);
    // When failure is expected or the parse failed, the case passes only if both agree. An
    // expected failure that parsed reports its href, and an unexpected failure reports 'failed';
    // url is dereferenced only on the path where it parsed.
    if (expect_failure || !url) return expect_failure == !url ? "" : expect_failure ? "parsed: " + url->href() : "failed";
    std::string problems;
    // Only the fields the case lists are compared. Each mismatch appends 'name is value; ', so
    // empty text means every field matched.
    for (const auto& [name, value] : components(*url)) {
        if (test.contains(name) && test[name] != value) problems += name + " is " + value + "; ";
    }
    return problems;
}

nlohmann::json load_suite() {
    // QUARNEL_TESTDATA_DIR is joined to the relative path by string-literal concatenation at
    // compile time.
    std::ifstream file(QUARNEL_TESTDATA_DIR "/url/urltestdata.json");
    return nlohmann::json::parse(file);
}

bool scheme_is_http(const std::string& text) {
    // rfind starting at position 0 matches only a prefix.
    return text.rfind("http:", 0) == 0 || text.rfind("https:", 0) == 0;
}

bool has_http_or_no_base(const nlohmann::json& test) {
    // An absent or null base counts as no base. Together with its negation in the second test,
    // this places each selected case in exactly one of the two tests.
    return !test.contains("base") || test["base"].is_null() || scheme_is_http(test["base"].get<std::string>());
}

// Runs the suite's cases that `select` picks; fails with every mismatch.
void run_suite(const std::function<bool(const nlohmann::json&)>& select) {
    int selected = 0, matched = 0;
    for (const auto& test : load_suite()) {
        // Entries that are not objects, or that have no string input, are skipped before counting.
        if (!test.is_object() || !test["input"].is_string() || !select(test)) continue;
        ++selected;
        std::string input = test["input"].get<std::string>();
        std::string problem = check_case(test);
        // A listed input is expected to fail, and a listed input that passes is reported as a
        // failure, so the list cannot hide fixed cases.
        bool known = kKnownExceptions.count(input) != 0;
        if (problem.empty()) ++matched;
        EXPECT_EQ(problem.empty(), !known) << "input " << nlohmann::json(input) << " base " << test.value("base", nlohmann::json())
                                           << ": " << (known ? "passes although listed as an exception" : problem);
    }
    std::cout << "[ url suite ] " << matched << " of " << selected << " cases match\n";
    // Fails when the selector picks no case at all.
    EXPECT_GT(selected, 0);
}

TEST(UrlSuite, CasesWithoutBaseOrWithHttpBase) { run_suite(has_http_or_no_base); }

TEST(UrlSuite, CasesWithOtherBases) {
    run_suite([](const nlohmann::json& test) { return !has_http_or_no_base(test); });
}

// ---- errors -------------------------------------------------------------------

struct ErrorCase {
    std::string input;
    std::string base;
    std::string_view message;
};

TEST(UrlErrors, EachFailureNamesItsCause) {
    // 'localhost:8080/' parses with 'localhost' as its scheme and an opaque path, so it cannot
    // serve as a base. 65536 is one past the largest 16-bit port, and '8o' holds a non-digit. 256
    // is too big for an IPv4 part, and 0x100000000 needs more than 32 bits. Each remaining host
    // fails for the cause its comment or message constant gives.
    const std::vector<ErrorCase> cases = {
        {"", "", kRelativeWithoutBase},
        {"users/self", "", kRelativeWithoutBase},
        {"v1/users/self", "localhost:8080/", kCannotBeABaseBase},
        {"http://", "", kEmptyHost},
        {"http://user@/x", "", kEmptyHost},
        {"http://example.com:65536/", "", kInvalidPort},
        {"http://example.com:8o/", "", kInvalidPort},
        {"http://1.2.3.256/", "", kInvalidIpv4},
        {"http://0x100000000/", "", kInvalidIpv4},
        {"http://[1:2::3:4::5]/", "", kInvalidIpv6},
        {"http://[::1/", "", kInvalidIpv6},
        {"http://exa<mple.com/", "", kInvalidDomainCharacter},
        {"http://a%25b/", "", kInvalidDomainCharacter},
        {"http://\xEF\xBF\xBD/", "", kInvalidDomainName},
        {"http://\xC2\xAD/", "", kInvalidDomainName},
        {"http://a\u200Cb.example/", "", kInvalidDomainName},           // a joiner out of context
        {"http://\u05D0a.example/", "", kInvalidDomainName},             // a label against the Bidi rule
        {"http://xn--a.\u00DF/", "", kInvalidDomainName},                // Punycode that decodes to U+0080
        {"http://a\uFF05b.example/", "", kInvalidDomainCharacter},        // a full-width "%" maps to "%"
    };
    for (const auto& test : cases) {
        std::optional<Url> base;
        if (!test.base.empty()) base = parse(test.base);
        // Any successful parse fails the case. A thrown UrlError must carry exactly the expected
        // short form.
        try {
            auto url = parse(test.input, base ? &*base : nullptr);
            ADD_FAILURE() << test.input << " parsed as " << url.href();
        } catch (const UrlError& error) {
            EXPECT_EQ(error.short_form(), test.message) << test.input;
        }
    }
}

// ---- the API base URL and relative API paths ----------------------------------

TEST(UrlTrailingSlash, PathGetsOneTrailingSlash) {
    // One slash is added only when the path lacks a trailing one; an existing doubled slash is
    // kept, and query and fragment stay after the path. 'localhost:8080' parses with scheme
    // 'localhost' and still gets its slash.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://h", "http://h/"},
        {"http://h/api", "http://h/api/"},
        {"http://h/api/", "http://h/api/"},
        {"http://h/api/v1//", "http://h/api/v1//"},
        {"http://h/api?x=1#f", "http://h/api/?x=1#f"},
        {"foo://h", "foo://h/"},
        {"localhost:8080", "localhost:8080/"},
    };
    for (const auto& [input, expected] : cases) {
        Url url = parse(input);
        ensure_trailing_slash(url);
        EXPECT_EQ(url.href(), expected) << input;
    }
}

struct ResolveCase {
    std::string base;
    std::string relative;
    std::string expected;
};

TEST(UrlResolve, ApiPathsJoinTheBasePath) {
    // The trailing slash of the base keeps its last segment, so relative paths are appended rather
    // than replacing it. The base's query and fragment are dropped, while userinfo and a
    // non-default port are kept. Dot segments are removed, with %2e%2E counting as '..', so v1
    // disappears. Spaces, quotes and non-ASCII bytes are percent-encoded. An uppercase non-ASCII
    // host is lowercased into its xn-- form, and the default :80 is dropped.
    const std::vector<ResolveCase> cases = {
        {"http://h/", "v1/users/self", "http://h/v1/users/self"},
        {"http://h/api/", "v1/users/self", "http://h/api/v1/users/self"},
        {"http://h/api/v1/", "users/self", "http://h/api/v1/users/self"},
        {"http://h/api/v1//", "users/self", "http://h/api/v1//users/self"},
        {"https://u:p@h:8443/api/?x=1#top", "v1/teams?all=true", "https://u:p@h:8443/api/v1/teams?all=true"},
        {"http://h/api/", "v1/repos/a b/c\"d", "http://h/api/v1/repos/a%20b/c%22d"},
        {"http://h/api/", "v1/x/../y/./z", "http://h/api/v1/y/z"},
        {"http://h/api/", "v1/%2e%2E/y", "http://h/api/y"},
        {"http://h/api/", "v1/files#part 2", "http://h/api/v1/files#part%202"},
        {"http://h/api/", "v1/s?q=a b'c", "http://h/api/v1/s?q=a%20b%27c"},
        {"http://h/api/", "v1/\xC3\xA9t\xC3\xA9", "http://h/api/v1/%C3%A9t%C3%A9"},
        {"http://H\xC3\x89.example:80/api/", "v1/x", "http://xn--h-bga.example/api/v1/x"},
    };
    for (const auto& test : cases) {
        Url base = parse(test.base);
        EXPECT_EQ(parse(test.relative, &base).href(), test.expected) << test.base << " + " << test.relative;
    }
}

// ---- query encoding -----------------------------------------------------------

TEST(UrlFormEncoding, KeepsOnlyUnreservedBytes) {
    // Space becomes '+'. Only alphanumerics and *-._ pass unchanged, so '/', '~', '&', '=', '+'
    // and '%' are all escaped. Empty text stays empty.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"release/1.0 rc", "release%2F1.0+rc"},
        {"\xC3\xA9", "%C3%A9"},
        {"*-._", "*-._"},
        {"a&b=c+d%e", "a%26b%3Dc%2Bd%25e"},
        {"~!'()", "%7E%21%27%28%29"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(form_urlencode(text), expected) << text;
}

struct AppendCase {
    std::string url;
    Pairs pairs;
    std::string expected;
};

TEST(UrlFormEncoding, PairsFollowAnyExistingQuery) {
    // Pairs follow an existing query after '&', and repeated keys are kept in order. An empty pair
    // list still leaves a '?'. An existing bare '?' gets no '&'. A fragment stays after the new
    // query.
    const std::vector<AppendCase> cases = {
        {"http://h/v1/teams?all=true", {{"page", "2"}}, "http://h/v1/teams?all=true&page=2"},
        {"http://h/v1/teams", {{"kind", "a"}, {"kind", "b"}}, "http://h/v1/teams?kind=a&kind=b"},
        {"http://h/v1/teams", {}, "http://h/v1/teams?"},
        {"http://h/v1/teams?", {{"page", "0"}}, "http://h/v1/teams?page=0"},
        {"http://h/v1/b", {{"branch", "release/1.0 rc"}}, "http://h/v1/b?branch=release%2F1.0+rc"},
        {"http://h/v1/b#frag", {{"a b", "\xC3\xA9"}}, "http://h/v1/b?a+b=%C3%A9#frag"},
    };
    for (const auto& test : cases) {
        Url url = parse(test.url);
        append_query_pairs(url, test.pairs);
        EXPECT_EQ(url.href(), test.expected) << test.url;
    }
}

TEST(UrlPercentDecode, DecodesOnlyCompleteEscapes) {
    // Only '%' followed by two hex digits decodes, in either case. Incomplete or non-hex escapes
    // are copied as they are. In '%%41' the first '%' is kept and '%41' decodes.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"a%20b", "a b"},
        {"%c3%A9", "\xC3\xA9"},
        {"100%", "100%"},
        {"%zz%4", "%zz%4"},
        {"%%41", "%A"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(percent_decode(text), expected) << text;
}

}  // namespace
}  // namespace quarnel::url
