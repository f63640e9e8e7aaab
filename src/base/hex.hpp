#pragma once
// Hexadecimal digits: reading one, writing bytes and numbers.

#include <cstdint>
#include <string>

namespace quarnel {

enum class HexCase { Lower, Upper };

// The value of a hex digit of either case, or -1.
constexpr int hex_digit_value(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two digits for one byte, onto a std::string or any text with += for a character.
template <class Text = std::string>
inline void append_hex_byte(Text& out, unsigned char byte, HexCase letters = HexCase::Lower) {
    const char* digits = letters == HexCase::Lower ? "0123456789abcdef" : "0123456789ABCDEF";
    out += digits[byte >> 4];
    out += digits[byte & 0x0f];
}

// A number in as many lower-case digits as it needs ("0" for zero).
inline void append_hex_number(std::string& out, std::uint64_t value) {
    char digits[16];
    int count = 0;
    do {
        digits[count++] = "0123456789abcdef"[value & 0x0f];
        value >>= 4;
    } while (value != 0);
    while (count > 0) out += digits[--count];
}

}  // namespace quarnel
