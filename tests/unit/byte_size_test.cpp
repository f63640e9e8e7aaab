/*
 * Tests format_byte_size and parse_byte_size. format_byte_size writes a signed 64-bit count with
 * an SI unit of a power of 1000 and two decimals. parse_byte_size reads a count with an optional
 * decimal or binary unit and refuses bad input with a message. error_of turns a call into the text
 * of the error it raised, or kNoError when none, so refusals are compared by their full wording.
 * The quoting cases fix how the unit in that wording shows unprintable characters.
 */
#include "dispatch/byte_size.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "support/error_of.hpp"

namespace quarnel::dispatch {
namespace {

using quarnel::testing::error_of;
using quarnel::testing::kNoError;

struct FormatCase {
    std::int64_t bytes;
    std::string text;
};

TEST(FormatByteSize, WritesSiUnitsWithTwoDecimals) {
    // A negative count is written as a bare number. 1125 is 1.125 kB, a tie that goes down to
    // 1.12, while 1375 goes up to 1.38. 999999 is 999.999 kB and rounds to 1000.00. The largest
    // count is 9.22 EB.
    const FormatCase cases[] = {
        {-1, "-1"},
        {0, "0 B"},
        {999, "999 B"},
        {1000, "1.00 kB"},
        {1125, "1.12 kB"},  // an exact tie goes to the even digit
        {1375, "1.38 kB"},
        {1500, "1.50 kB"},
        {999999, "1000.00 kB"},  // the unit is chosen before rounding
        {1000000, "1.00 MB"},
        {2000000, "2.00 MB"},
        {1073741824, "1.07 GB"},
        {1000000000000, "1.00 TB"},
        {1000000000000000, "1.00 PB"},
        {1000000000000000000, "1.00 EB"},
        {9223372036854775807, "9.22 EB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_byte_size(c.bytes), c.text) << c.bytes;
    }
}

// The unit is 1000 to the power of the truncated ln(count) / ln(1000) in
// doubles. Away from the powers of 1000 no rounding moves that quotient across
// a whole number, so the counts around each power are where the formatter and
// the formula must agree.
TEST(FormatByteSize, ChoosesTheUnitByTheLogarithmFormula) {
    constexpr double kLn1000 = 6.907755278982137;
    // Truncating toward zero and clamping to 1..6 gives an index into "kMGTPE": a quotient below 1
    // still yields kB, and the top is capped at EB.
    const auto formula_unit = [&](std::int64_t n) {
        const auto exponent = std::clamp(static_cast<int>(std::log(static_cast<double>(n)) / kLn1000), 1, 6);
        return std::string(1, "kMGTPE"[exponent - 1]) + "B";
    };
    for (const std::int64_t power : {std::int64_t{1'000}, std::int64_t{1'000'000}, std::int64_t{1'000'000'000},
                                     std::int64_t{1'000'000'000'000}, std::int64_t{1'000'000'000'000'000},
                                     std::int64_t{1'000'000'000'000'000'000}}) {
        // power / 10^13 is 0 for every power up to 10^12, so those windows are 16 counts on each
        // side; for 10^15 the window is 100 and for 10^18 it is 100000.
        const std::int64_t window = std::max<std::int64_t>(power / 10'000'000'000'000, 16);
        // Counts below 1000 are written in bytes, outside the formula, so the start never drops
        // below 1000; around 1000 only 1000 to 1016 are checked.
        for (std::int64_t n = std::max<std::int64_t>(power - window, 1000); n <= power + window; ++n) {
            const std::string text = format_byte_size(n);
            // Only the last two characters, the unit, are compared; ASSERT ends the test at the
            // first disagreement instead of reporting thousands of them.
            ASSERT_EQ(text.substr(text.size() - 2), formula_unit(n)) << n;
        }
    }
    // 999'999'999'999'995 is still counted in TB, so it rounds up to 1000.00 TB, while the next
    // count already gives 1.00 PB.
    EXPECT_EQ(format_byte_size(999'999'999'999'995), "1000.00 TB");
    EXPECT_EQ(format_byte_size(999'999'999'999'996), "1.00 PB");
}

struct ParseCase {
    std::string text;
    std::int64_t bytes;
};

TEST(ParseByteSize, AcceptsPlainCountsAndUnits) {
    // Units ignore case and may be a single letter. Units with "i" are powers of 1024, so 1 GiB is
    // 2^30 and 7EiB is 7 * 2^60 = 8070450532247928832. A fraction of a byte is dropped, as 0.5b
    // gives 0, and the decimal point may lack digits on either side.
    const ParseCase cases[] = {
        {"10", 10},
        {"+10", 10},
        {"0", 0},
        {"1 GB", 1000000000},
        {"1GB", 1000000000},
        {"1 gb", 1000000000},
        {"1g", 1000000000},
        {"1 GiB", 1073741824},
        {"1kib", 1024},
        {"1.5k", 1500},
        {"0.5b", 0},
        {".5 KB", 500},
        {"1. k", 1000},
        {"2\t\u00a0MiB", 2097152},  // any Unicode white space may stand before the unit
        {"9223372036854775807", 9223372036854775807},
        {"7EiB", 8070450532247928832},
    };
    for (const auto& c : cases) {
        // Checking for no error first reports a refusal's message next to its case; the value is
        // compared afterwards.
        EXPECT_EQ(error_of([&] { parse_byte_size(c.text); }), kNoError) << c.text;
        EXPECT_EQ(parse_byte_size(c.text), c.bytes) << c.text;
    }
}

struct RefusalCase {
    std::string text;
    std::string message;
};

TEST(ParseByteSize, RefusesWithTheReason) {
    const RefusalCase cases[] = {
        {"1.5", "invalid byte size '1.5': couldn't parse \"\" into a known SI unit, Failed to parse unit \"\""},
        {"abc",
         "invalid byte size 'abc': couldn't parse \"abc\" into a byte size, cannot parse float from empty string"},
        {"-5", "invalid byte size '-5': couldn't parse \"-5\" into a byte size, cannot parse float from empty string"},
        {"", "invalid byte size '': couldn't parse \"\" into a byte size, cannot parse float from empty string"},
        {"+", "invalid byte size '+': couldn't parse \"+\" into a byte size, cannot parse float from empty string"},
        {"1.2.3MB", "invalid byte size '1.2.3MB': couldn't parse \"1.2.3MB\" into a byte size, invalid float literal"},
        {".k", "invalid byte size '.k': couldn't parse \".k\" into a byte size, invalid float literal"},
        {"10 bytes",
         "invalid byte size '10 bytes': couldn't parse \"bytes\" into a known SI unit, Failed to parse unit "
         "\"byt...\""},
        {"1 kb ", "invalid byte size '1 kb ': couldn't parse \"kb \" into a known SI unit, Failed to parse unit \"kb \""},
        {"1 k\u00e9B",
         "invalid byte size '1 k\u00e9B': couldn't parse \"k\u00e9B\" into a known SI unit, Failed to parse unit "
         "\"k\u00e9...\""},
        {"1 \"q\\\x01",
         "invalid byte size '1 \"q\\\x01': couldn't parse \"\\\"q\\\\\\u{1}\" into a known SI unit, Failed to parse "
         "unit \"\"q\\...\""},
        // "..." also when the first three bytes, extended to the end of their
        // character, reach the end of the unit.
        {"1 ab\u20ac",
         "invalid byte size '1 ab\u20ac': couldn't parse \"ab\u20ac\" into a known SI unit, Failed to parse unit "
         "\"ab\u20ac...\""},
        {"1 \U0001F600",
         "invalid byte size '1 \U0001F600': couldn't parse \"\U0001F600\" into a known SI unit, Failed to parse unit "
         "\"\U0001F600...\""},
        {"1 abc", "invalid byte size '1 abc': couldn't parse \"abc\" into a known SI unit, Failed to parse unit \"abc\""},
        {"9223372036854775808", "byte size '9223372036854775808' exceeds i64::MAX"},
        {"8EiB", "byte size '8EiB' exceeds i64::MAX"},
        {"99999999999999999999 b", "byte size '99999999999999999999 b' exceeds i64::MAX"},
        {"999999999999999999999999 EB", "byte size '999999999999999999999999 EB' exceeds i64::MAX"},
    };
    // The overflow cases, among them 8EiB = 8 * 2^60 = 2^63, one above the largest accepted count,
    // carry a shorter message with no parse detail.
    for (const auto& c : cases) {
        EXPECT_EQ(error_of([&] { parse_byte_size(c.text); }), c.message) << c.text;
    }
}

struct QuotingCase {
    const char* label;
    std::string character;
    std::string quoted;  // how the unit message's quoted unit shows it
};

// The cases are parameterised by QuotingCase, so each character is its own named test.
class QuotingTest : public ::testing::TestWithParam<QuotingCase> {};

// The quoted unit escapes what a reader could not see, by general category.
TEST_P(QuotingTest, EscapesUnprintableCharactersOnly) {
    const QuotingCase& c = GetParam();
    // After a letter, so that white space is not taken as the space before the unit.
    const std::string message = error_of([&] { parse_byte_size("1 k" + c.character); });
    // Only the escaped first quotation of the unit is matched as a substring; the rest of the
    // message is not checked here.
    const std::string expected = "couldn't parse \"k" + c.quoted + "\" into a known SI unit";
    EXPECT_NE(message.find(expected), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    ByteSize, QuotingTest,
    ::testing::Values(
        // Format characters (Cf), among them the direction controls.
        QuotingCase{"left_to_right_isolate", "\u2066", "\\u{2066}"},
        QuotingCase{"right_to_left_isolate", "\u2067", "\\u{2067}"},
        QuotingCase{"first_strong_isolate", "\u2068", "\\u{2068}"},
        QuotingCase{"pop_directional_isolate", "\u2069", "\\u{2069}"},
        QuotingCase{"arabic_letter_mark", "\u061C", "\\u{61c}"},
        QuotingCase{"mongolian_vowel_separator", "\u180E", "\\u{180e}"},
        QuotingCase{"interlinear_annotation_anchor", "\uFFF9", "\\u{fff9}"},
        QuotingCase{"language_tag", "\U000E0001", "\\u{e0001}"},
        QuotingCase{"left_to_right_embedding", "\u202A", "\\u{202a}"},
        QuotingCase{"right_to_left_override", "\u202E", "\\u{202e}"},
        QuotingCase{"soft_hyphen", "\u00AD", "\\u{ad}"},
        QuotingCase{"zero_width_space", "\u200B", "\\u{200b}"},
        QuotingCase{"byte_order_mark", "\uFEFF", "\\u{feff}"},
        // Controls (Cc), separators (Zs but U+0020, Zl, Zp).
        QuotingCase{"delete", "\x7F", "\\u{7f}"},
        QuotingCase{"next_line", "\u0085", "\\u{85}"},
        QuotingCase{"no_break_space", "\u00A0", "\\u{a0}"},
        QuotingCase{"ideographic_space", "\u3000", "\\u{3000}"},
        QuotingCase{"line_separator", "\u2028", "\\u{2028}"},
        QuotingCase{"paragraph_separator", "\u2029", "\\u{2029}"},
        // Private use (Co) and unassigned code points (Cn), noncharacters among them.
        QuotingCase{"private_use", "\uE000", "\\u{e000}"},
        QuotingCase{"supplementary_private_use", "\U0010FFFD", "\\u{10fffd}"},
        QuotingCase{"unassigned", "\u0378", "\\u{378}"},
        QuotingCase{"unassigned_plane_3", "\U00033000", "\\u{33000}"},
        QuotingCase{"noncharacter", "\uFFFF", "\\u{ffff}"},
        // Everything else stands as it is.
        QuotingCase{"latin_letters", "k\u00e9\u00df", "k\u00e9\u00df"},
        QuotingCase{"combining_accent", "e\u0301", "e\u0301"},
        QuotingCase{"cjk", "\u4E2D\u6587", "\u4E2D\u6587"},
        QuotingCase{"cjk_extension_b", "\U00020000", "\U00020000"},
        QuotingCase{"hangul", "\uD55C", "\uD55C"},
        QuotingCase{"arabic", "\u0643\u064A", "\u0643\u064A"},
        QuotingCase{"emoji", "\U0001F600", "\U0001F600"},
        QuotingCase{"replacement_character", "\uFFFD", "\uFFFD"},
        QuotingCase{"space_between", "k b", "k b"}),
    [](const ::testing::TestParamInfo<QuotingCase>& param_info) { return std::string(param_info.param.label); });

}  // namespace
}  // namespace quarnel::dispatch
