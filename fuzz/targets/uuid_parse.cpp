// parse_uuid: a UUID that parses formats to the hyphenated form, which
// parses back to the same 16 bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/error.hpp"
#include "check.hpp"
#include "dispatch/uuid.hpp"

using namespace quarnel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    dispatch::Uuid uuid;
    try {
        uuid = dispatch::parse_uuid(text);
    } catch (const AppError& reason) {
        fuzz::check(!reason.short_form().empty(), "a refusal says why");
        return 0;
    }
    const std::string formatted = dispatch::format_uuid(uuid);
    fuzz::check(formatted.size() == 36, "the formatted form has 36 characters");
    fuzz::check(dispatch::parse_uuid(formatted) == uuid, "the formatted form parses back");
    return 0;
}
