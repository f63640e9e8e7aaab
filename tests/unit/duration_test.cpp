/*
 * Checks parse_duration against tables of inputs. One table maps text to a Duration of whole
 * seconds and nanoseconds, and checks that each input parses without error. The other maps text to
 * the exact message that error_of captures. Terms are added up, blanks may separate terms or sit
 * inside a number, and each error names a byte position or the text at fault.
 */
#include "dispatch/duration.hpp"

#include <gtest/gtest.h>

#include "support/error_of.hpp"

namespace quarnel::dispatch {
namespace {

using testing::error_of;
using testing::kNoError;

// This one message covers both overflow and values that would need precision below one nanosecond.
constexpr std::string_view kTooLarge =
    "number is too large or cannot be represented without a lack of precision (values below 1ns are not "
    "supported)";

// Builds the unknown-unit message around the unit text exactly as it was written in the input.
std::string unknown_unit(std::string_view unit) {
    return "unknown time unit \"" + std::string(unit) +
           "\", supported units: ns, us/µs, ms, sec, min, hours, days, weeks, months, years (and few variations)";
}

// Each row parses twice: the first call proves it throws nothing, and the second compares the
// value.
TEST(ParseDuration, ReadsTermsAndAddsThemUp) {
    struct Row {
        std::string_view text;
        Duration expected;
    };
    // "1.5 5s" shows that blanks inside a number are skipped, so it reads as 1.55 s. "1m1M" shows
    // that case matters: 60 for m plus 2'630'016 for M. Half of the 63'115'200 that "2years" gives
    // per two years is 15'778'800 for "0.5y". The last two rows hold the largest 64-bit unsigned
    // second count.
    const Row rows[] = {
        {"0", {0, 0}},
        {"0s", {0, 0}},
        {"60s", {60, 0}},
        {"120s", {120, 0}},
        {"1h 30m", {5'400, 0}},
        {"1h30m", {5'400, 0}},
        {"90min", {5'400, 0}},
        {"1.5h", {5'400, 0}},
        {"0.25s", {0, 250'000'000}},
        {"1 0s", {10, 0}},
        {"  2 m  ", {120, 0}},
        {"1.5 5s", {1, 550'000'000}},
        {"3ns", {0, 3}},
        {"1500us", {0, 1'500'000}},
        {"2\u00b5s", {0, 2'000}},
        {"2500msec", {2, 500'000'000}},
        {"1.000000001s", {1, 1}},
        {"1.2500000000000000000000s", {1, 250'000'000}},
        {"1d 1w", {86'400 + 604'800, 0}},
        {"1M", {2'630'016, 0}},
        {"1m1M", {60 + 2'630'016, 0}},
        {"2years", {63'115'200, 0}},
        {"0.5y", {15'778'800, 0}},
        {"1s\u3000500ms", {1, 500'000'000}},
        {"18446744073709551615s", {18'446'744'073'709'551'615u, 0}},
        {"18446744073709551615s 999999999ns", {18'446'744'073'709'551'615u, 999'999'999}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(error_of([&] { parse_duration(row.text); }), kNoError) << row.text;
        EXPECT_EQ(parse_duration(row.text), row.expected) << row.text;
    }
}

// Positions are byte offsets into the text. A lone number's message quotes that number's own text,
// such as 1.5 or 7.
TEST(ParseDuration, NamesWhatIsWrong) {
    struct Row {
        std::string_view text;
        std::string message;
    };
    // A dot must be followed by a digit, so "5.s" fails at the dot, offset 1. "5s 1s" added to the
    // maximum overflows, and so does multiplying the maximum by minutes.
    const Row rows[] = {
        {"", "value was empty"},
        {" \t ", "value was empty"},
        {"abc", "expected number at 0"},
        {"Forever", "expected number at 0"},
        {".5s", "expected number at 0"},
        {"-1s", "expected number at 0"},
        {"  x", "expected number at 2"},
        {"5s -1s", "expected number at 3"},
        {"5s !", "expected number at 3"},
        {"5s.", "invalid character at 2"},
        {"5!s", "invalid character at 1"},
        {"5.s", "invalid character at 1"},
        {"5.", "invalid character at 1"},
        {"1.5.5s", "invalid character at 3"},
        {"60", "time unit needed, for example 60sec or 60ms"},
        {"1.5", "time unit needed, for example 1.5sec or 1.5ms"},
        {"5s 7 ", "time unit needed, for example 7sec or 7ms"},
        {"5x", unknown_unit("x")},
        {"5S", unknown_unit("S")},
        {"5 secondsx", unknown_unit("secondsx")},
        {"0.0001h", std::string(kTooLarge)},
        {"1.5ns", std::string(kTooLarge)},
        {"0.5ns", std::string(kTooLarge)},
        {"0.0000000001s", std::string(kTooLarge)},
        {"1.0000000005s", std::string(kTooLarge)},
        {"18446744073709551616s", std::string(kTooLarge)},
        {"18446744073709551615m", std::string(kTooLarge)},
        {"18446744073709551615s 1s", std::string(kTooLarge)},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(error_of([&] { parse_duration(row.text); }), row.message) << row.text;
    }
}

}  // namespace
}  // namespace quarnel::dispatch
