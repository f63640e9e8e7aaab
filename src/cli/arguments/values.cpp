#include "cli/arguments/values.hpp"

#include <cstdint>
#include <string>


namespace quarnel::cli {

namespace {

std::string bool_text(bool value) {
    return value ? "true" : "false";
}

}  // namespace

// Each cell is filled on first use (thread-safe static initialisation) and then
// only read, so the texts stay valid until the process ends.

std::string_view default_text_require_num_approvals() {
    static const std::string text = std::to_string(std::int16_t{0});
    return text;
}

std::string_view default_text_require_fastforward() {
    static const std::string text = bool_text(true);
    return text;
}

std::string_view default_text_lease_seconds() {
    static const std::string text = std::to_string(std::int32_t{60});
    return text;
}

std::string_view default_text_wait_seconds() {
    static const std::string text = std::to_string(std::int32_t{0});
    return text;
}

std::string_view default_text_false() {
    static const std::string text = bool_text(false);
    return text;
}

}  // namespace quarnel::cli
