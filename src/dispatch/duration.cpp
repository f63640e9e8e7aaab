/*
 * Parses a typed duration such as "1h 30min", "1.5s" or "250 ms" into whole seconds plus
 * nanoseconds. DurationParser drives a Scanner over the text: for each term, read_number collects
 * the digits, read_unit reads the letters and looks them up in kUnits, and term_value turns the
 * pair into a Duration that parse adds to the total. Arithmetic helpers return an empty optional
 * on overflow or on a fraction that is not exact, and parse reports all of these with the one
 * kTooLarge message. Syntax errors carry the byte offset where they were found.
 */
#include "dispatch/duration.hpp"

#include <array>
#include <numeric>

#include "base/ascii.hpp"
#include "base/error.hpp"
#include "base/utf8.hpp"

namespace quarnel::dispatch {

namespace {

// A Duration's nanoseconds stay below this; plus carries any excess into seconds.
constexpr std::uint64_t kNanosPerSecond = 1'000'000'000;

constexpr std::string_view kEmpty = "value was empty";
constexpr std::string_view kTooLarge =
    "number is too large or cannot be represented without a lack of precision (values below 1ns are not "
    "supported)";
constexpr std::string_view kSupportedUnits =
    "supported units: ns, us/µs, ms, sec, min, hours, days, weeks, months, years (and few variations)";

// How finely a fraction of a unit must come out whole.
enum class Precision { NoFraction, Nanoseconds, Seconds };

// A unit is `size` nanoseconds for the units below a second, else `size` seconds.
struct TimeUnit {
    std::string_view name;
    std::uint64_t size;
    bool in_seconds;
    Precision precision;
};

// kYear is 365.25 days of 86,400 s and kMonth 30.44 days.
constexpr std::uint64_t kMinute = 60, kHour = 3'600, kDay = 86'400, kWeek = 604'800;
constexpr std::uint64_t kMonth = 2'630'016, kYear = 31'557'600;

constexpr std::array kUnits = {
    TimeUnit{"ns", 1, false, Precision::NoFraction},
    TimeUnit{"nsec", 1, false, Precision::NoFraction},
    TimeUnit{"nanos", 1, false, Precision::NoFraction},
    TimeUnit{"us", 1'000, false, Precision::Nanoseconds},
    TimeUnit{"\u00b5s", 1'000, false, Precision::Nanoseconds},
    TimeUnit{"usec", 1'000, false, Precision::Nanoseconds},
    TimeUnit{"ms", 1'000'000, false, Precision::Nanoseconds},
    TimeUnit{"msec", 1'000'000, false, Precision::Nanoseconds},
    TimeUnit{"millis", 1'000'000, false, Precision::Nanoseconds},
    TimeUnit{"s", 1, true, Precision::Nanoseconds},
    TimeUnit{"sec", 1, true, Precision::Nanoseconds},
    TimeUnit{"secs", 1, true, Precision::Nanoseconds},
    TimeUnit{"second", 1, true, Precision::Nanoseconds},
    TimeUnit{"seconds", 1, true, Precision::Nanoseconds},
    TimeUnit{"m", kMinute, true, Precision::Nanoseconds},
    TimeUnit{"min", kMinute, true, Precision::Nanoseconds},
    TimeUnit{"mins", kMinute, true, Precision::Nanoseconds},
    TimeUnit{"minute", kMinute, true, Precision::Nanoseconds},
    TimeUnit{"minutes", kMinute, true, Precision::Nanoseconds},
    TimeUnit{"h", kHour, true, Precision::Seconds},
    TimeUnit{"hr", kHour, true, Precision::Seconds},
    TimeUnit{"hrs", kHour, true, Precision::Seconds},
    TimeUnit{"hour", kHour, true, Precision::Seconds},
    TimeUnit{"hours", kHour, true, Precision::Seconds},
    TimeUnit{"d", kDay, true, Precision::Seconds},
    TimeUnit{"day", kDay, true, Precision::Seconds},
    TimeUnit{"days", kDay, true, Precision::Seconds},
    TimeUnit{"w", kWeek, true, Precision::Seconds},
    TimeUnit{"wk", kWeek, true, Precision::Seconds},
    TimeUnit{"wks", kWeek, true, Precision::Seconds},
    TimeUnit{"week", kWeek, true, Precision::Seconds},
    TimeUnit{"weeks", kWeek, true, Precision::Seconds},
    TimeUnit{"M", kMonth, true, Precision::Seconds},
    TimeUnit{"month", kMonth, true, Precision::Seconds},
    TimeUnit{"months", kMonth, true, Precision::Seconds},
    TimeUnit{"y", kYear, true, Precision::Seconds},
    TimeUnit{"yr", kYear, true, Precision::Seconds},
    TimeUnit{"yrs", kYear, true, Precision::Seconds},
    TimeUnit{"year", kYear, true, Precision::Seconds},
    TimeUnit{"years", kYear, true, Precision::Seconds},
};

// A linear search; a null result becomes read_unit's "unknown time unit" message.
const TimeUnit* find_unit(std::string_view name) {
    for (const auto& unit : kUnits) {
        if (unit.name == name) return &unit;
    }
    return nullptr;
}

// U+00B5 is the micro sign, so "µs" scans as one unit name.
bool is_unit_char(char32_t c) { return is_ascii_alpha(c) || c == 0xB5; }

// Walks the text character by character, keeping byte offsets.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool at_end() const { return pos_ >= text_.size(); }
    std::size_t offset() const { return pos_; }
    // The bytes from `from` up to the current offset; read_unit takes the unit name this way.
    std::string_view slice(std::size_t from) const { return text_.substr(from, pos_ - from); }

    // The character at the current offset (U+FFFD for a byte that starts no
    // valid sequence); 0 at the end.
    char32_t peek() const { return at_end() ? 0 : decode_utf8_char(text_, pos_).code_point; }
    void advance() { pos_ += decode_utf8_char(text_, pos_).length; }
    void skip_spaces() {
        while (!at_end() && is_unicode_whitespace(peek())) advance();
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Every arithmetic failure below (overflow, a fraction that is not exact) is
// reported with the one "too large" message, so these return none for it.
std::optional<std::uint64_t> multiply(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) return std::nullopt;
    return product;
}

std::optional<std::uint64_t> plus(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
    return sum;
}

// Each nanoseconds part is below 10^9, so their sum is below 2×10^9 and one subtraction is enough:
// 0.7 s + 0.6 s gives 1.3×10^9 ns, which becomes 0.3×10^9 with a carry of 1.
std::optional<Duration> plus(Duration a, Duration b) {
    std::uint64_t nanos = std::uint64_t{a.nanoseconds} + b.nanoseconds;
    std::uint64_t carry = 0;
    if (nanos >= kNanosPerSecond) {
        nanos -= kNanosPerSecond;
        carry = 1;
    }
    const auto seconds = plus(a.seconds, b.seconds);
    if (!seconds) return std::nullopt;
    const auto with_carry = plus(*seconds, carry);
    if (!with_carry) return std::nullopt;
    return Duration{*with_carry, static_cast<std::uint32_t>(nanos)};
}

// For example, 1,500,000,000 gives {1, 500,000,000}.
Duration from_nanoseconds(std::uint64_t nanos) {
    return {nanos / kNanosPerSecond, static_cast<std::uint32_t>(nanos % kNanosPerSecond)};
}

// A number as typed: whole digits and, after ".", fraction digits.
struct Number {
    std::uint64_t whole = 0;
    std::string digits;    // the whole digits as text, for the message
    std::string fraction;  // the fraction digits
    bool has_fraction = false;

    std::string text() const { return has_fraction ? digits + "." + fraction : digits; }
};

// fraction × unit_size when it comes out a whole number (of the unit's precision).
std::optional<std::uint64_t> exact_fraction(std::string fraction, std::uint64_t unit_size) {
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // Trailing zeros are dropped, so "500" is read as "5"; an all-zero fraction adds nothing.
    if (fraction.empty()) return 0;
    // More than 19 significant digits are never exact for these unit sizes.
    if (fraction.size() > 19) return std::nullopt;
    // With at most 19 digits, both the numerator and 10^19 fit in 64 bits.
    const std::uint64_t numerator = std::stoull(fraction);
    std::uint64_t denominator = 1;
    for (std::size_t i = 0; i < fraction.size(); ++i) denominator *= 10;
    // Example: ".5" hours: 5/10, gcd(3600, 10) = 10, the reduced denominator is 1, so 5 × 360 =
    // 1800 s. ".0001" hours: gcd(3600, 10^4) = 400, the reduced denominator is 25, and 1 % 25 ≠ 0
    // gives none.
    const std::uint64_t common = std::gcd(unit_size, denominator);
    const std::uint64_t reduced_denominator = denominator / common;
    if (numerator % reduced_denominator != 0) return std::nullopt;
    // The result is below unit_size because the fraction is below 1, so this cannot overflow.
    return numerator / reduced_denominator * (unit_size / common);
}

// A unit below a second splits the count into seconds and a remainder: 2500 ms gives per_second =
// 1000 and {2, 500×10^6}. The remainder times the size stays below 10^9.
std::optional<Duration> whole_value(std::uint64_t whole, const TimeUnit& unit) {
    if (!unit.in_seconds) {
        const std::uint64_t per_second = kNanosPerSecond / unit.size;
        return Duration{whole / per_second, static_cast<std::uint32_t>(whole % per_second * unit.size)};
    }
    // Units of a second or more multiply with an overflow check.
    const auto seconds = multiply(whole, unit.size);
    if (!seconds) return std::nullopt;
    return Duration{*seconds, 0};
}

std::optional<Duration> fraction_value(const Number& number, const TimeUnit& unit) {
    // A number without a point adds a zero Duration.
    if (!number.has_fraction) return Duration{};
    std::optional<std::uint64_t> value;
    switch (unit.precision) {
    // Any written fraction fails for nanosecond units, even "1.0ns".
    case Precision::NoFraction:
        return std::nullopt;
    case Precision::Nanoseconds:
        // For seconds and minutes the size is taken in nanoseconds, so the fraction must come out
        // whole nanoseconds: "1.5min" gives 5/10 × 60×10^9 = 30×10^9 ns, which is 30 s.
        value = exact_fraction(number.fraction, unit.in_seconds ? unit.size * kNanosPerSecond : unit.size);
        if (!value) return std::nullopt;
        return from_nanoseconds(*value);
    case Precision::Seconds:
        // For hours and longer the fraction must come out whole seconds, so "1.0001h" (0.36 s)
        // fails.
        value = exact_fraction(number.fraction, unit.size);
        if (!value) return std::nullopt;
        return Duration{*value, 0};
    }
    return std::nullopt;
}

// Either part failing makes the whole term fail.
std::optional<Duration> term_value(const Number& number, const TimeUnit& unit) {
    const auto whole = whole_value(number.whole, unit);
    const auto fraction = fraction_value(number, unit);
    if (!whole || !fraction) return std::nullopt;
    return plus(*whole, *fraction);
}

class DurationParser {
public:
    explicit DurationParser(std::string_view text) : text_(text), scanner_(text) {}

    Duration parse() {
        // Only the exact text "0" needs no unit; " 0" or "00" still do.
        if (text_ == "0") return Duration{};
        scanner_.skip_spaces();
        // Empty or all-blank text.
        if (scanner_.at_end()) fail(kEmpty);
        Duration total;
        while (!scanner_.at_end()) {
            // Each term must begin with a digit, so ".5s" fails at offset 0.
            if (!is_ascii_digit(scanner_.peek())) fail_at("expected number", scanner_.offset());
            const Number number = read_number();
            const auto value = term_value(number, read_unit());
            // A term that cannot be computed and a total that overflows both end in kTooLarge.
            // Terms need no blank between them: "1h30m" is 5400 s.
            const auto sum = value ? plus(total, *value) : std::nullopt;
            if (!sum) fail(kTooLarge);
            total = *sum;
            scanner_.skip_spaces();
        }
        return total;
    }

private:
    // Offsets count bytes, so a character after "µ" is two further on.
    [[noreturn]] static void fail(std::string_view message) { throw AppError(std::string(message)); }
    [[noreturn]] static void fail_at(std::string_view what, std::size_t offset) {
        fail(std::string(what) + " at " + std::to_string(offset));
    }

    // Digits (blanks between them allowed) and an optional "." with more digits,
    // up to the first letter of the unit.
    Number read_number() {
        Number number;
        while (true) {
            if (scanner_.at_end()) {
                const std::string shown = number.text();
                // Text that ends before a unit, such as "10", names its digits in the hint: "10sec
                // or 10ms". Blanks and the point are shown as given by text().
                fail("time unit needed, for example " + shown + "sec or " + shown + "ms");
            }
            const char32_t c = scanner_.peek();
            if (is_unit_char(c)) return number;
            // Blanks between digits are skipped, so "1 000ms" reads as 1000.
            if (is_unicode_whitespace(c)) {
                scanner_.advance();
            } else if (is_ascii_digit(c)) {
                add_digit(number, static_cast<char>(c));
                scanner_.advance();
            } else if (c == '.' && !number.has_fraction) {
                const std::size_t dot = scanner_.offset();
                scanner_.advance();
                // A point must be followed directly by a digit; "1.s" fails at the point's offset.
                if (scanner_.at_end() || !is_ascii_digit(scanner_.peek())) fail_at("invalid character", dot);
                number.has_fraction = true;
            } else {
                fail_at("invalid character", scanner_.offset());
            }
        }
    }

    static void add_digit(Number& number, char digit) {
        // Fraction digits are kept only as text; exact_fraction checks them later.
        if (number.has_fraction) {
            number.fraction += digit;
            return;
        }
        // Only the whole part is checked for overflow as it grows; digits keeps its text for the
        // hint message.
        const auto shifted = multiply(number.whole, 10);
        const auto whole = shifted ? plus(*shifted, static_cast<std::uint64_t>(digit - '0')) : std::nullopt;
        if (!whole) fail(kTooLarge);
        number.whole = *whole;
        number.digits += digit;
    }

    // The unit's letters; the unit ends at white space, at a digit or at the end.
    const TimeUnit& read_unit() {
        const std::size_t start = scanner_.offset();
        while (!scanner_.at_end() && is_unit_char(scanner_.peek())) scanner_.advance();
        const std::string_view name = scanner_.slice(start);
        // Anything else right after the letters fails at its own offset, such as the comma in
        // "5s,".
        if (!scanner_.at_end() && !is_unicode_whitespace(scanner_.peek()) && !is_ascii_digit(scanner_.peek())) {
            fail_at("invalid character", scanner_.offset());
        }
        // The name is never empty here, because read_number returns only at a unit character.
        const TimeUnit* unit = find_unit(name);
        if (!unit) fail("unknown time unit \"" + std::string(name) + "\", " + std::string(kSupportedUnits));
        return *unit;
    }

    std::string_view text_;
    Scanner scanner_;
};

}  // namespace

// A new parser for each call; errors come out as AppError.
Duration parse_duration(std::string_view text) { return DurationParser(text).parse(); }

}  // namespace quarnel::dispatch
