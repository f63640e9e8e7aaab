// The JSON reader: read_value and the two record readers on the same bytes.
// A document that reads writes out compactly to a text that reads back to
// the same value and the same text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "api/json.hpp"
#include "check.hpp"

using namespace quarnel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)json::read_self_user(bytes);
    if (const auto fork = json::read_repo_fork_response(bytes)) {
        const std::string text = json::to_compact(*fork);
        fuzz::check(json::read_repo_fork_response(text).has_value(), "a written fork record reads back");
    }
    const auto value = json::read_value(bytes);
    if (!value) return 0;
    const std::string text = json::to_compact(*value);
    const auto again = json::read_value(text);
    fuzz::check(again.has_value(), "compact output reads back");
    fuzz::check(json::to_compact(*again) == text, "compact output is a fixed point");
    return 0;
}
