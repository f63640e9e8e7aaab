// parse_duration: a duration that parses has its nanoseconds below one
// second; one that does not says why.

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/error.hpp"
#include "check.hpp"
#include "dispatch/duration.hpp"

using namespace quarnel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    dispatch::Duration duration;
    try {
        duration = dispatch::parse_duration(text);
    } catch (const AppError& reason) {
        fuzz::check(!reason.short_form().empty(), "a refusal says why");
        return 0;
    }
    fuzz::check(duration.nanoseconds < 1'000'000'000u, "nanoseconds stay below one second");
    return 0;
}
