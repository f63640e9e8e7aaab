/*
 * Tests the UTF-8 helpers: a table of byte strings with their expected lossy decodings, then the
 * prefix scanner with a fault or a two-byte character moved across every offset and a character
 * cut off at the end.
 */
#include "api/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quarnel {
namespace {

using namespace std::string_literals;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct LossyCase {
    const char* name;
    std::string bytes;
    std::string text;
};

class Utf8Lossy : public testing::TestWithParam<LossyCase> {};

TEST_P(Utf8Lossy, ReplacesEachMaximalIllFormedSubpart) {
    EXPECT_EQ(decode_utf8_lossy(GetParam().bytes), GetParam().text);
    // Validity must hold exactly when lossy decoding leaves the bytes unchanged.
    EXPECT_EQ(is_valid_utf8(GetParam().bytes), GetParam().bytes == GetParam().text);
}

// A std::string, unlike the string_view, can be joined with literals by + to build the expected
// texts.
const std::string r(kReplacement);

// The s suffix keeps the embedded zero byte of the Nul case, and each case's name field becomes
// its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Lossy,
    testing::Values(LossyCase{"Ascii", "plain text, long enough for whole words", "plain text, long enough for whole words"},
                    LossyCase{"WellFormed", "\xC3\xA9t\xE2\x82\xAC \xF0\x9F\x98\x80", "\xC3\xA9t\xE2\x82\xAC \xF0\x9F\x98\x80"},
                    LossyCase{"TwoBadBytes", "ab\xFF\xFE" "cd", "ab" + r + r + "cd"},
                    LossyCase{"OverlongLead", "\xC0\xAF", r + r},
                    LossyCase{"SurrogateEncoded", "\xED\xA0\x80", r + r + r},
                    LossyCase{"TruncatedFourByte", "\xF0\x9F\x98" "x", r + "x"},
                    LossyCase{"TruncatedAtTheEnd", "12345678\xE2\x82", "12345678" + r},
                    LossyCase{"AboveU10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
                    LossyCase{"LoneContinuation", "abcdefgh\x80ijklmnop", "abcdefgh" + r + "ijklmnop"},
                    LossyCase{"Nul", "a\0b"s, "a\0b"s}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// ASCII is skipped a word at a time: a fault must be found wherever it falls
// relative to the words, and a well-formed character likewise passed.
TEST(Utf8Prefix, FindsAFaultAtEveryOffset) {
    for (std::size_t at = 0; at < 20; ++at) {
        // Offsets 0 to 19 in 24 bytes leave room for the two-byte character written at at and at +
        // 1.
        std::string bytes(24, 'a');
        bytes[at] = '\xFF';
        bool invalid = false;
        // The valid prefix ends right at the fault, so a fault at offset 5 gives 5.
        EXPECT_EQ(valid_utf8_prefix(bytes, &invalid), at) << at;
        EXPECT_TRUE(invalid) << at;
        EXPECT_FALSE(is_valid_utf8(bytes)) << at;

        std::string good(24, 'a');
        good.replace(at, 2, "\xC3\xA9");
        EXPECT_EQ(valid_utf8_prefix(good, &invalid), good.size()) << at;
        EXPECT_FALSE(invalid) << at;
    }
}

// A character cut off at the end is incomplete, not invalid, so the prefix stops at 10 and the
// preset flag is cleared.
TEST(Utf8Prefix, StopsBeforeACharacterCutAtTheEnd) {
    bool invalid = true;
    EXPECT_EQ(valid_utf8_prefix("0123456789\xF0\x9F\x98", &invalid), 10u);
    EXPECT_FALSE(invalid);
}

}  // namespace
}  // namespace quarnel
