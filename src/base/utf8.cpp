#include "base/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace quarnel {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence starting at bytes[i], or 0 when the bytes
// there do not start one. `*subpart` receives the length of the maximal
// ill-formed subpart in that case (at least 1), or how many bytes a sequence
// cut off by the end of input has.
std::size_t sequence_length(std::string_view bytes, std::size_t i, std::size_t* subpart, bool* truncated) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    *truncated = false;
    if (lead < 0x80) return 1;
    std::size_t need = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        *subpart = 1;
        return 0;
    }
    std::size_t k = 1;
    for (; k < need; ++k) {
        if (i + k >= bytes.size()) {
            *subpart = k;
            *truncated = true;
            return 0;
        }
        const unsigned char b = byte(i + k);
        const unsigned char lo = k == 1 ? low : 0x80;
        const unsigned char hi = k == 1 ? high : 0xBF;
        if (b < lo || b > hi) {
            *subpart = k;
            return 0;
        }
    }
    return need;
}

// The index of the first byte from `i` on that is not ASCII (or the size).
// Text is mostly ASCII, so it is skipped eight bytes at a time.
std::size_t skip_ascii(std::string_view bytes, std::size_t i) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    for (; i + sizeof(std::uint64_t) <= bytes.size(); i += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if ((word & kHighBits) != 0) break;
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    return i;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
    bool invalid = false;
    return valid_utf8_prefix(bytes, &invalid) == bytes.size() && !invalid;
}

std::size_t valid_utf8_prefix(std::string_view bytes, bool* invalid) {
    *invalid = false;
    std::size_t i = 0;
    while ((i = skip_ascii(bytes, i)) < bytes.size()) {
        std::size_t subpart = 0;
        bool truncated = false;
        const std::size_t length = sequence_length(bytes, i, &subpart, &truncated);
        if (length == 0) {
            *invalid = !truncated;
            return i;
        }
        i += length;
    }
    return i;
}

std::size_t utf8_fault_length(std::string_view bytes, std::size_t index) {
    std::size_t subpart = 1;
    bool truncated = false;
    if (index >= bytes.size() || sequence_length(bytes, index, &subpart, &truncated) != 0) return 0;
    return subpart;
}

Utf8Char decode_utf8_char(std::string_view bytes, std::size_t at) {
    std::size_t subpart = 0;
    bool truncated = false;
    const std::size_t length = sequence_length(bytes, at, &subpart, &truncated);
    if (length == 0) return {U'\uFFFD', subpart};
    const auto lead = static_cast<unsigned char>(bytes[at]);
    char32_t value = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) value = (value << 6) | (static_cast<unsigned char>(bytes[at + k]) & 0x3Fu);
    return {value, length};
}

std::size_t count_utf8_characters(std::string_view text) {
    std::size_t count = 0;
    for (const char byte : text) {
        if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::string decode_utf8_lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t subpart = 0;
        bool truncated = false;
        const std::size_t length = sequence_length(bytes, i, &subpart, &truncated);
        if (length == 0) {
            text += kReplacement;
            i += subpart;
        } else {
            text.append(bytes.substr(i, length));
            i += length;
        }
    }
    return text;
}

}  // namespace quarnel
