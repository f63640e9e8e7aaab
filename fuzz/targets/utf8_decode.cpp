// Lossy UTF-8 decoding and the checks beside it agree with each other.

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/utf8.hpp"
#include "check.hpp"

using namespace quarnel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string decoded = decode_utf8_lossy(bytes);
    fuzz::check(is_valid_utf8(decoded), "decoding yields valid UTF-8");
    const bool valid = is_valid_utf8(bytes);
    fuzz::check(!valid || decoded == bytes, "valid text decodes to itself");
    fuzz::check(valid || decoded != bytes, "invalid text does not decode to itself");
    fuzz::check(decode_utf8_lossy(decoded) == decoded, "decoding is idempotent");

    bool invalid = false;
    const std::size_t prefix = valid_utf8_prefix(bytes, &invalid);
    fuzz::check(prefix <= bytes.size(), "the prefix lies within the input");
    fuzz::check(is_valid_utf8(bytes.substr(0, prefix)), "the prefix is valid");
    fuzz::check(!valid || (prefix == bytes.size() && !invalid), "valid text is its own prefix");
    // A prefix that stops short without a fault stops at a cut-off sequence of at most 3 bytes.
    if (!invalid && prefix < bytes.size()) fuzz::check(bytes.size() - prefix <= 3, "only a cut sequence is held back");
    return 0;
}
