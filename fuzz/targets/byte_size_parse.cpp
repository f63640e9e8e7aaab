// parse_byte_size: a size that parses is a count of bytes that can be shown;
// one that does not says why.

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/error.hpp"
#include "check.hpp"
#include "dispatch/byte_size.hpp"

using namespace quarnel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::int64_t bytes = 0;
    try {
        bytes = dispatch::parse_byte_size(text);
    } catch (const AppError& reason) {
        fuzz::check(!reason.short_form().empty(), "a refusal says why");
        return 0;
    }
    fuzz::check(bytes >= 0, "a byte count is not negative");
    fuzz::check(!dispatch::format_byte_size(bytes).empty(), "a byte count can be shown");
    return 0;
}
