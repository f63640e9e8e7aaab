#pragma once
// UTF-8 checks and lossy decoding.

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

// Decodes `bytes` as UTF-8, replacing every maximal ill-formed subpart by U+FFFD.
std::string decode_utf8_lossy(std::string_view bytes);

}  // namespace quarnel
