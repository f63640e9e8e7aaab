// The URL Standard's "domain to ASCII" against web-platform-tests' host cases
// (tests/data/url/toascii.json and IdnaTestV2.json): every input is parsed as
// the host of "http://<input>/" and its host compared with the expected
// output, or the parse must fail where the output is null.

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "api/url.hpp"

namespace quarnel::url {
namespace {

// ---- why a case cannot be met -------------------------------------------------

// ICU 72 carries the UTS #46 data of Unicode 15.0; the cases come from a newer
// version, whose data differs for the characters below.
constexpr const char* kCapitalSharpS =
    "U+1E9E LATIN CAPITAL LETTER SHARP S maps to \"ss\" in Unicode 15.0 (ICU 72), to U+00DF in newer versions";
constexpr const char* kGeorgianCapitals =
    "Georgian capital letters U+10A0-U+10C5 are disallowed in Unicode 15.0 (ICU 72), mapped to their small "
    "letters in newer versions";
constexpr const char* kCapitalsWithLaterSmallLetters =
    "U+04C0 CYRILLIC LETTER PALOCHKA, U+2132 TURNED CAPITAL F and U+2183 ROMAN NUMERAL REVERSED ONE HUNDRED are "
    "disallowed in Unicode 15.0 (ICU 72), mapped to their small letters in newer versions";
constexpr const char* kCjkCompatibilityIdeographs =
    "the CJK compatibility ideographs U+2F868, U+2F874, U+2F91F, U+2F95F and U+2F9BF are disallowed in Unicode "
    "15.0 (ICU 72), mapped to their unified ideographs in newer versions";
constexpr const char* kNowIgnored =
    "the Hangul fillers U+115F, U+1160, U+FFA0 and the invisible U+17B4, U+180E, U+206B, U+1D175 are disallowed "
    "in Unicode 15.0 (ICU 72), ignored in newer versions";
constexpr const char* kAssignedLater =
    "U+32931 and U+32B9A are unassigned in Unicode 15.0 (ICU 72), CJK ideographs in newer versions";
// Unlike the reasons above, this one does not come from Unicode data, and it applies only to the
// empty input.
constexpr const char* kEmptyHost =
    "an empty input leaves \"http:///\" without a host, which an http URL must have; web-platform-tests' own "
    "runner leaves this input out for the same reason";

// The inputs of both files whose expected result cannot be met, with the reason.
const std::map<std::string, std::string> kKnownExceptions = {
    // toascii.json
    {"look\u180Eout.net", kNowIgnored},
    {"look\u206Bout.net", kNowIgnored},
    {"\u04C0.com", kCapitalsWithLaterSmallLetters},
    {"\U0002F868.com", kCjkCompatibilityIdeographs},
    {"\u2183.com", kCapitalsWithLaterSmallLetters},
    {"\u1E9E.com", kCapitalSharpS},
    {"\u1E9E.foo.com", kCapitalSharpS},
    // IdnaTestV2.json
    {"", kEmptyHost},
    {"FA\u1E9E.de", kCapitalSharpS},
    {"FA\u1E9E.DE", kCapitalSharpS},
    {"\uF951\U0002F868\U0002F874\U0002F91F\U0002F95F\U0002F9BF", kCjkCompatibilityIdeographs},
    {"=\u0338\u1899>\u0338.\u1109\u1169\u11BE-\u1874\u10A0", kGeorgianCapitals},
    {"\u2260\u1899\u226F.\uC1A3-\u1874\u10A0", kGeorgianCapitals},
    {"\U0001E925\U000E016E\uFF0E\u1844\u10AE", kGeorgianCapitals},
    {"\U0001E925\U000E016E.\u1844\u10AE", kGeorgianCapitals},
    {"\U0001E903\U000E016E.\u1844\u10AE", kGeorgianCapitals},
    {"\U0001E903.\u1844\u10AE", kGeorgianCapitals},
    {"\U0001E903\U000E016E\uFF0E\u1844\u10AE", kGeorgianCapitals},
    {"\U0001E925.\u1844\u10AE", kGeorgianCapitals},
    {"\u00DF\uFF61\U000102F3\u10AC\u0FB8", kGeorgianCapitals},
    {"\u00DF\u3002\U000102F3\u10AC\u0FB8", kGeorgianCapitals},
    {"SS\u3002\U000102F3\u10AC\u0FB8", kGeorgianCapitals},
    {"Ss\u3002\U000102F3\u10AC\u0FB8", kGeorgianCapitals},
    {"SS.\U000102F3\u10AC\u0FB8", kGeorgianCapitals},
    {"Ss.\U000102F3\u10AC\u0FB8", kGeorgianCapitals},
    {"SS\uFF61\U000102F3\u10AC\u0FB8", kGeorgianCapitals},
    {"Ss\uFF61\U000102F3\u10AC\u0FB8", kGeorgianCapitals},
    {"\u10BA\U000102F8\U000E0104\u3002\U0001D7DD\uD7F6\u103A", kGeorgianCapitals},
    {"\u10BA\U000102F8\U000E0104\u30025\uD7F6\u103A", kGeorgianCapitals},
    {"\u10BA\U000102F8.5\uD7F6\u103A", kGeorgianCapitals},
    {"\uA846\u3002\u2183\u0FB5\uB1AE-", kCapitalsWithLaterSmallLetters},
    {"\uA846\u3002\u2183\u0FB5\u1102\u116A\u11C1-", kCapitalsWithLaterSmallLetters},
    {"\u2132\u17D2.=\u0338", kCapitalsWithLaterSmallLetters},
    {"\u2132\u17D2.\u2260", kCapitalsWithLaterSmallLetters},
    {"\uA9D0\u04C0\u1BAA\u08F6\uFF0E\uB235", kCapitalsWithLaterSmallLetters},
    {"\uA9D0\u04C0\u1BAA\u08F6\uFF0E\u1102\u116F\u11BC", kCapitalsWithLaterSmallLetters},
    {"\uA9D0\u04C0\u1BAA\u08F6.\uB235", kCapitalsWithLaterSmallLetters},
    {"\uA9D0\u04C0\u1BAA\u08F6.\u1102\u116F\u11BC", kCapitalsWithLaterSmallLetters},
    {"\u3002\u3002\u10A3\u226F", kGeorgianCapitals},
    {"\u3002\u3002\u10A3>\u0338", kGeorgianCapitals},
    {"\u06B9\uFF0E\u1873\u115F", kNowIgnored},
    {"\u06B9.\u1873\u115F", kNowIgnored},
    {"SS\uAAF6\u18A5.\u22B6\u10C1\u10B6", kGeorgianCapitals},
    {"Ss\uAAF6\u18A5.\u22B6\u10C1\u2D16", kGeorgianCapitals},
    {"\u10BA.\u03A3", kGeorgianCapitals},
    {"\u10BA.\u03C2", kGeorgianCapitals},
    {"\u10BA.\u03C3", kGeorgianCapitals},
    {"\u10A1\u755D.<\u0338", kGeorgianCapitals},
    {"\u10A1\u755D.\u226E", kGeorgianCapitals},
    {"\U0001F57C\uFF0E\uFFA0", kNowIgnored},
    {"\U0001F57C.\u1160", kNowIgnored},
    {"\u03C2\u10C5\u3002\u075A", kGeorgianCapitals},
    {"\u03A3\u10C5\u3002\u075A", kGeorgianCapitals},
    {"\u03A3\u10C5.\u075A", kGeorgianCapitals},
    {"\U00010A57.\u10A9\u10B5", kGeorgianCapitals},
    {"\U00010A57.\u10A9\u2D15", kGeorgianCapitals},
    {"\U0003293120.\u97F3.\uA8661.", kAssignedLater},
    {"\u10B5\u3002\u06F0\u226E\u00DF\u0745", kGeorgianCapitals},
    {"\u10B5\u3002\u06F0<\u0338\u00DF\u0745", kGeorgianCapitals},
    {"\u10B5\u3002\u06F0\u226ESS\u0745", kGeorgianCapitals},
    {"\u10B5\u3002\u06F0<\u0338SS\u0745", kGeorgianCapitals},
    {"\u10B5\u3002\u06F0\u226ESs\u0745", kGeorgianCapitals},
    {"\u10B5\u3002\u06F0<\u0338Ss\u0745", kGeorgianCapitals},
    {"\u10B5.\u06F0<\u0338SS\u0745", kGeorgianCapitals},
    {"\u10B5.\u06F0\u226ESS\u0745", kGeorgianCapitals},
    {"\u10B5.\u06F0\u226ESs\u0745", kGeorgianCapitals},
    {"\u10B5.\u06F0<\u0338Ss\u0745", kGeorgianCapitals},
    {"\U00032B9A9\uA369\u17D3.ss", kAssignedLater},
    {"\U00032B9A9\uA369\u17D3.SS", kAssignedLater},
    {"\u10B6\u0366.", kGeorgianCapitals},
    {"\u08BB.\u10A3\U0001E012", kGeorgianCapitals},
    {"\u650C\uABED.\u1896-\u10B8", kGeorgianCapitals},
    {"\U0001F0B4\u10AB.\u226E", kGeorgianCapitals},
    {"\U0001F0B4\u10AB.<\u0338", kGeorgianCapitals},
    {"\U0001D175\u30029\U0001E008\u4B3A1.", kNowIgnored},
    {"\u17B4.\uCB87-", kNowIgnored},
    {"\u17B4.\u110D\u1170\u11AE-", kNowIgnored},
    {"\u10C1\u10B16\u0318\u3002\u00DF\u1B03", kGeorgianCapitals},
    {"\u10C1\u10B16\u0318\u3002SS\u1B03", kGeorgianCapitals},
    {"\u10C1\u2D116\u0318\u3002Ss\u1B03", kGeorgianCapitals},
    {"\u10C1\u10B16\u0318.SS\u1B03", kGeorgianCapitals},
    {"\u10C1\u2D116\u0318.Ss\u1B03", kGeorgianCapitals},
};

// ---- the data ------------------------------------------------------------------

// The cases are JavaScript strings, some of which hold lone UTF-16 surrogates;
// the URL parser of a browser receives them with each lone surrogate replaced
// by U+FFFD, and so are they read here (the JSON reader refuses them).
std::string with_lone_surrogates_replaced(const std::string& json) {
    const auto unit_at = [&json](std::size_t at) { return std::stoul(json.substr(at, 4), nullptr, 16); };
    // A high surrogate is valid only when directly followed by a low one, and a low one only in
    // that position.
    const auto is_high = [](unsigned long unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
    const auto is_low = [](unsigned long unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
    std::string out;
    // Works on the raw text before parsing and copies everything except lone surrogate escapes
    // through unchanged.
    for (std::size_t at = 0; at < json.size();) {
        if (json[at] != '\\') {
            out += json[at++];
        } else if (json[at + 1] != 'u') {
            out.append(json, at, 2);
            at += 2;
        } else if (is_high(unit_at(at + 2)) && json.compare(at + 6, 2, "\\u") == 0 && is_low(unit_at(at + 8))) {
            // A valid pair is kept whole, all 12 characters, for the JSON reader to combine.
            out.append(json, at, 12);
            at += 12;
        } else {
            const bool lone = is_high(unit_at(at + 2)) || is_low(unit_at(at + 2));
            out.append(lone ? std::string("\\ufffd") : json.substr(at, 6));
            at += 6;
        }
    }
    return out;
}

// Reads the whole file as text, replaces lone surrogates, then parses. A file that cannot be
// opened gives empty text, and the parse throws on it.
nlohmann::json load_cases(const std::string& name) {
    // QUARNEL_TESTDATA_DIR is a string literal joined with "/url/" at compile time.
    std::ifstream file(std::string(QUARNEL_TESTDATA_DIR "/url/") + name);
    std::stringstream text;
    text << file.rdbuf();
    return nlohmann::json::parse(with_lone_surrogates_replaced(text.str()));
}

// ---- the runner ----------------------------------------------------------------

// An empty text when the case is met, else what happened.
std::string check_host(const std::string& input, const nlohmann::json& output) {
    std::optional<std::string> host;
    std::string failure;
    try {
        // A URL that parses without a host counts as the empty host, so host stays empty only when
        // a UrlError was thrown. Any other exception leaves the test.
        host = parse("http://" + input + "/").host.value_or("");
    } catch (const UrlError& error) {
        failure = error.short_form();
    }
    // A null output means the parse must fail, so a success is the problem and is reported with
    // the host it produced.
    if (output.is_null()) return host ? "parsed as host " + *host : "";
    if (!host) return "failed: " + failure;
    // The host is compared with the expected string exactly, with no case or form folding.
    return *host == output.get<std::string>() ? "" : "host is " + *host;
}

// Runs every case of the file; returns the inputs of the known exceptions seen.
std::set<std::string> run_cases(const std::string& name) {
    int cases = 0, met = 0, excepted = 0;
    std::set<std::string> seen;
    // The parsed file is a top-level array whose entries are visited in file order.
    for (const auto& test : load_cases(name)) {
        // Only object entries are cases; any other entry is skipped without being counted.
        if (!test.is_object()) continue;
        ++cases;
        const std::string input = test["input"].get<std::string>();
        const std::string problem = check_host(input, test["output"]);
        const auto known = kKnownExceptions.find(input);
        // A listed input must still fail. One that starts to pass fails the test, so the list
        // cannot keep hiding it.
        if (known != kKnownExceptions.end()) {
            // Recorded whatever the outcome, so the final test can check that each listed input
            // occurs in a file.
            seen.insert(input);
            ++excepted;
            EXPECT_FALSE(problem.empty()) << nlohmann::json(input) << " is met although listed: " << known->second;
            continue;
        }
        if (problem.empty()) ++met;
        EXPECT_EQ(problem, "") << nlohmann::json(input) << " expected " << test["output"];
    }
    // One summary line per file; excepted inputs are counted apart from the met ones.
    std::cout << "[ " << name << " ] " << met << " of " << cases << " cases met, " << excepted
              << " known exceptions\n";
    // Without this check, an empty case list would pass unnoticed.
    EXPECT_GT(cases, 0);
    return seen;
}

TEST(DomainToAscii, MeetsTheWebPlatformHostCasesBarTheKnownExceptions) {
    std::set<std::string> seen = run_cases("toascii.json");
    // The two sets are merged so that a listed input may come from either file. count on a set is
    // 0 or 1, so each entry must match at least one case, which keeps the list free of stale
    // entries.
    seen.merge(run_cases("IdnaTestV2.json"));
    for (const auto& [input, reason] : kKnownExceptions) {
        EXPECT_EQ(seen.count(input), 1u) << nlohmann::json(input) << " is listed but is no case";
    }
}

}  // namespace
}  // namespace quarnel::url
