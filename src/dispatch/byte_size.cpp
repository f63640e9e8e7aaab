#include "dispatch/byte_size.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstdio>
#include <limits>
#include <optional>

#include "base/ascii.hpp"
#include "base/error.hpp"
#include "base/hex.hpp"
#include "base/printable.hpp"
#include "base/utf8.hpp"

namespace quarnel::dispatch {

namespace {

// ---- formatting ----

constexpr std::string_view kSiPrefixes = "kMGTPE";

// The unit of a count is 1000 to the power of the truncated
// ln(count) / 6.907755278982137 in doubles, between 1 and 6, chosen before the
// value is rounded, so 999999 shows as "1000.00 kB" rather than "1.00 MB".
// The quotient crosses each whole number at a fixed count, so the counts from
// which the exponents 2 to 6 start are listed here instead of calling log: that
// would load libm at every start. Rounding puts the last two a little below
// 10^15 and 10^18; the unit tests check the table against the formula.
constexpr std::array<std::int64_t, 5> kFirstCountOfExponent = {
    1'000'000, 1'000'000'000, 1'000'000'000'000, 999'999'999'999'996, 999'999'999'999'995'072,
};

int si_exponent(std::int64_t bytes) {
    return 1 + static_cast<int>(std::upper_bound(kFirstCountOfExponent.begin(), kFirstCountOfExponent.end(), bytes) -
                                kFirstCountOfExponent.begin());
}

std::int64_t power_of_1000(int exponent) {
    std::int64_t result = 1;
    for (int i = 0; i < exponent; ++i) result *= 1000;
    return result;
}

// Exactly two decimals, the nearest such number, an exact tie to even.
std::string two_decimals(double value) {
    std::array<char, 64> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2);
    return std::string(buffer.data(), end.ptr);
}

// ---- quoting ----

std::string escaped_character(char32_t c) {
    switch (c) {
        case U'"': return "\\\"";
        case U'\\': return "\\\\";
        case U'\t': return "\\t";
        case U'\r': return "\\r";
        case U'\n': return "\\n";
        case U'\0': return "\\0";
        default: break;
    }
    std::string escape = "\\u{";
    append_hex_number(escape, c);
    return escape + "}";
}

// `text` in double quotes, with quotes, backslashes and unprintable
// characters written as backslash escapes.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Char c = decode_utf8_char(text, pos);
        if (c.code_point == U'"' || c.code_point == U'\\' || is_unprintable(c.code_point)) {
            out += escaped_character(c.code_point);
        } else {
            out += text.substr(pos, c.length);
        }
        pos += c.length;
    }
    return out + "\"";
}

// A text longer than three bytes as its first three bytes, extended to the end
// of the character they stop in, and "..." (even when that extension reaches
// the end of the text).
std::string shortened(std::string_view text) {
    if (text.size() <= 3) return std::string(text);
    std::size_t end = 0;
    while (end < 3) end += decode_utf8_char(text, end).length;
    return std::string(text.substr(0, end)) + "...";
}

// ---- parsing ----

struct Unit {
    std::string_view name;
    double factor;
};

constexpr double kKilo = 1000.0;
constexpr double kKibi = 1024.0;

constexpr std::array<Unit, 25> kUnits = {{
    {"b", 1.0},
    {"k", kKilo},
    {"kb", kKilo},
    {"m", kKilo * kKilo},
    {"mb", kKilo * kKilo},
    {"g", kKilo * kKilo * kKilo},
    {"gb", kKilo * kKilo * kKilo},
    {"t", kKilo * kKilo * kKilo * kKilo},
    {"tb", kKilo * kKilo * kKilo * kKilo},
    {"p", kKilo * kKilo * kKilo * kKilo * kKilo},
    {"pb", kKilo * kKilo * kKilo * kKilo * kKilo},
    {"e", kKilo * kKilo * kKilo * kKilo * kKilo * kKilo},
    {"eb", kKilo * kKilo * kKilo * kKilo * kKilo * kKilo},
    {"ki", kKibi},
    {"kib", kKibi},
    {"mi", kKibi * kKibi},
    {"mib", kKibi * kKibi},
    {"gi", kKibi * kKibi * kKibi},
    {"gib", kKibi * kKibi * kKibi},
    {"ti", kKibi * kKibi * kKibi * kKibi},
    {"tib", kKibi * kKibi * kKibi * kKibi},
    {"pi", kKibi * kKibi * kKibi * kKibi * kKibi},
    {"pib", kKibi * kKibi * kKibi * kKibi * kKibi},
    {"ei", kKibi * kKibi * kKibi * kKibi * kKibi * kKibi},
    {"eib", kKibi * kKibi * kKibi * kKibi * kKibi * kKibi},
}};

std::optional<double> unit_factor(std::string_view unit) {
    for (const Unit& known : kUnits) {
        if (equals_ignoring_ascii_case(unit, known.name)) return known.factor;
    }
    return std::nullopt;
}

// ASCII digits only, after at most one '+', within the unsigned 64-bit range.
std::optional<std::uint64_t> plain_count(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (!is_ascii_digits(text)) return std::nullopt;
    std::uint64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{}) return std::nullopt;
    return value;
}

// A decimal number of digits with at most one point ("1.", ".5", "1.5");
// throws the reader's message.
double read_decimal(std::string_view digits) {
    if (digits.empty()) throw AppError("cannot parse float from empty string");
    if (std::count(digits.begin(), digits.end(), '.') > 1 || digits == ".") throw AppError("invalid float literal");
    // strtod rather than std::from_chars: the double overload of the latter
    // adds about 26 KB of the C++ runtime to the program. Both round
    // correctly, and the text is only digits and one point here, which the
    // "C" locale reads the same.
    const std::string terminated(digits);
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(terminated.c_str(), &end);
    if (end != terminated.c_str() + terminated.size()) throw AppError("invalid float literal");
    // Too many digits for a double: a huge number saturates, a tiny fraction is zero.
    if (errno == ERANGE) return value > 1.0 ? std::numeric_limits<double>::infinity() : 0.0;
    return value;
}

std::uint64_t saturating_count(double bytes) {
    constexpr double kTwoTo64 = 18446744073709551616.0;
    if (bytes >= kTwoTo64) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(bytes);
}

// A number and a unit ("1.5 GiB"); throws the message that says what is wrong.
std::uint64_t number_with_unit(std::string_view text) {
    const std::size_t number_end = std::min(text.find_first_not_of("0123456789."), text.size());
    double number = 0.0;
    try {
        number = read_decimal(text.substr(0, number_end));
    } catch (const AppError& reason) {
        throw AppError("couldn't parse " + quoted(text) + " into a byte size, " + reason.short_form());
    }

    std::size_t unit_start = number_end;
    while (unit_start < text.size()) {
        const Utf8Char c = decode_utf8_char(text, unit_start);
        if (!is_unicode_whitespace(c.code_point)) break;
        unit_start += c.length;
    }
    const std::string_view unit = text.substr(unit_start);
    const auto factor = unit_factor(unit);
    if (!factor) {
        throw AppError("couldn't parse " + quoted(unit) + " into a known SI unit, Failed to parse unit \"" +
                       shortened(unit) + "\"");
    }
    return saturating_count(number * *factor);
}

}  // namespace

std::string format_byte_size(std::int64_t bytes) {
    if (bytes < 0) return std::to_string(bytes);
    if (bytes < 1000) return std::to_string(bytes) + " B";
    const int exponent = si_exponent(bytes);
    const double value = static_cast<double>(bytes) / static_cast<double>(power_of_1000(exponent));
    return two_decimals(value) + " " + kSiPrefixes[static_cast<std::size_t>(exponent - 1)] + "B";
}

std::int64_t parse_byte_size(std::string_view text) {
    std::uint64_t count = 0;
    if (const auto plain = plain_count(text)) {
        count = *plain;
    } else {
        try {
            count = number_with_unit(text);
        } catch (const AppError& reason) {
            throw AppError("invalid byte size '" + std::string(text) + "': " + reason.short_form());
        }
    }
    if (count > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        throw AppError("byte size '" + std::string(text) + "' exceeds i64::MAX");
    }
    return static_cast<std::int64_t>(count);
}

}  // namespace quarnel::dispatch
