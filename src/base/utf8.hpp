#pragma once
// The one UTF-8 decoder: checks, character-by-character decoding and lossy
// decoding. An ill-formed sequence is always taken as its maximal ill-formed
// subpart, which stands for one U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace quarnel {

// True when every byte of `bytes` belongs to a well-formed UTF-8 sequence.
bool is_valid_utf8(std::string_view bytes);

// The length of the longest prefix of `bytes` that ends on a character
// boundary and is valid UTF-8, leaving out an incomplete sequence at the end.
// Used where text arrives in chunks that may split a character.
std::size_t valid_utf8_prefix(std::string_view bytes, bool* invalid);

// The length (1 to 3) of the maximal ill-formed subpart that starts at
// bytes[index], where valid_utf8_prefix reported an invalid sequence; used to
// describe the fault ("invalid utf-8 sequence of {} bytes from index {}").
// 0 when a well-formed sequence starts there.
std::size_t utf8_fault_length(std::string_view bytes, std::size_t index);

// One character of `bytes` starting at `at` (which must be inside it): its code
// point and its length in bytes; U+FFFD and the length of the maximal
// ill-formed subpart (1 to 3) where no well-formed sequence starts.
struct Utf8Char {
    char32_t code_point;
    std::size_t length;
};
Utf8Char decode_utf8_char(std::string_view bytes, std::size_t at);

// The number of characters of valid UTF-8 text.
std::size_t count_utf8_characters(std::string_view text);

// Unicode's White_Space property.
constexpr bool is_unicode_whitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes `bytes` as UTF-8, replacing every maximal ill-formed subpart by U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

}  // namespace quarnel
