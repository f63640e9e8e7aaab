// parse_byte_size: a size that parses is a count of bytes that can be shown;
// one that does not says why.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "check.hpp"
#include "dispatch/byte_size.hpp"

using namespace quarnel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto result = dispatch::parse_byte_size(text);
    if (const auto* message = std::get_if<std::string>(&result)) {
        fuzz::check(!message->empty(), "a refusal says why");
        return 0;
    }
    const std::int64_t bytes = std::get<std::int64_t>(result);
    fuzz::check(bytes >= 0, "a byte count is not negative");
    fuzz::check(!dispatch::format_byte_size(bytes).empty(), "a byte count can be shown");
    return 0;
}
