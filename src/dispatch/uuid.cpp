/*
 * Converts between 16-byte UUIDs and text. parse_uuid strips a "urn:uuid:" prefix or surrounding
 * braces, chooses the bare or hyphenated form by length, and passes the digits to parse_digits,
 * which throws AppError naming the first bad character's 1-based position. format_uuid writes the
 * 8-4-4-4-12 form, and new_v4_uuid fills random bytes before forcing the version and variant bits.
 */
#include "dispatch/uuid.hpp"

#include "base/error.hpp"
#include "base/hex.hpp"
#include "base/random.hpp"

namespace quarnel::dispatch {

namespace {

constexpr std::string_view kUrnPrefix = "urn:uuid:";

// Reads 32 hex digits, allowing hyphens only at the hyphenated form's places.
Uuid parse_digits(std::string_view text, bool hyphenated) {
    Uuid uuid{};
    std::size_t digit = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // In the 36-character form, indexes 8, 13, 18 and 23 are the four hyphens.
        const bool hyphen_place = hyphenated && (i == 8 || i == 13 || i == 18 || i == 23);
        if (hyphen_place) {
            if (text[i] != '-') throw AppError("invalid group separator at position " + std::to_string(i + 1));
            continue;
        }
        const int value = hex_digit_value(text[i]);
        if (value < 0) throw AppError("invalid character at position " + std::to_string(i + 1));
        // An even digit fills the high nibble and an odd digit the low one, so "a5" gives 0xA0 and
        // then 0xA5; the zeroed start lets OR combine them.
        uuid[digit / 2] = static_cast<std::uint8_t>(uuid[digit / 2] | (digit % 2 ? value : value << 4));
        ++digit;
    }
    return uuid;
}

}  // namespace

Uuid parse_uuid(std::string_view text) {
    // After the prefix only the hyphenated form is accepted.
    if (text.starts_with(kUrnPrefix)) {
        text.remove_prefix(kUrnPrefix.size());
        if (text.size() == 36) return parse_digits(text, true);
        throw AppError("invalid length: expected 36 characters after \"urn:uuid:\", found " + std::to_string(text.size()));
    }
    // Braces only wrap the 36-character form, so the remaining text is always parsed as
    // hyphenated.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
    if (text.size() == 32) return parse_digits(text, false);
    if (text.size() == 36) return parse_digits(text, true);
    throw AppError("invalid length: expected 32 or 36 characters, found " + std::to_string(text.size()));
}

std::string format_uuid(const Uuid& uuid) {
    std::string text;
    for (std::size_t i = 0; i < uuid.size(); ++i) {
        // Hyphens before bytes 4, 6, 8 and 10 give digit groups of 8, 4, 4, 4 and 12.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        append_hex_byte(text, uuid[i]);
    }
    return text;
}

Uuid new_v4_uuid() {
    Uuid uuid{};
    fill_random(uuid.data(), uuid.size());
    uuid[6] = static_cast<std::uint8_t>((uuid[6] & 0x0F) | 0x40);  // version 4
    uuid[8] = static_cast<std::uint8_t>((uuid[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return uuid;
}

}  // namespace quarnel::dispatch
