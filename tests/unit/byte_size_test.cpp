#include "dispatch/byte_size.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>

namespace quarnel::dispatch {
namespace {

struct FormatCase {
    std::int64_t bytes;
    std::string text;
};

TEST(FormatByteSize, WritesSiUnitsWithTwoDecimals) {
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

struct ParseCase {
    std::string text;
    std::int64_t bytes;
};

TEST(ParseByteSize, AcceptsPlainCountsAndUnits) {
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
        const auto result = parse_byte_size(c.text);
        ASSERT_TRUE(std::holds_alternative<std::int64_t>(result)) << c.text << ": " << std::get<std::string>(result);
        EXPECT_EQ(std::get<std::int64_t>(result), c.bytes) << c.text;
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
        {"9223372036854775808", "byte size '9223372036854775808' exceeds i64::MAX"},
        {"8EiB", "byte size '8EiB' exceeds i64::MAX"},
        {"99999999999999999999 b", "byte size '99999999999999999999 b' exceeds i64::MAX"},
        {"999999999999999999999999 EB", "byte size '999999999999999999999999 EB' exceeds i64::MAX"},
    };
    for (const auto& c : cases) {
        const auto result = parse_byte_size(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.text;
        EXPECT_EQ(std::get<std::string>(result), c.message) << c.text;
    }
}

}  // namespace
}  // namespace quarnel::dispatch
