// env_file::parse on arbitrary dotenv text, with a lookup that knows two
// names. A refusal is an AppError; anything else escaping is a crash.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "api/error.hpp"
#include "check.hpp"
#include "env_file.hpp"

using namespace quarnel;

namespace {

std::optional<std::string> lookup(std::string_view name) {
    if (name == "HOME") return std::string("/home/user");
    if (name == "X") return std::string("$X${X}");
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        for (const auto& entry : env_file::parse(text, lookup)) {
            fuzz::check(!entry.name.empty(), "every entry has a name");
            fuzz::check(entry.name.find('=') == std::string::npos, "a name holds no '='");
        }
    } catch (const AppError& error) {
        fuzz::check(!error.short_form().empty(), "a refusal says why");
    }
    return 0;
}
