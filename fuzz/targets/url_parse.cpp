// url::parse without a base. A URL that parses serializes to a text that
// parses again to the same serialization.

#include <cstddef>
#include <cstdint>
#include <string>

#include "api/url.hpp"
#include "check.hpp"

using namespace quarnel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    url::Url parsed;
    try {
        parsed = url::parse(input);
    } catch (const url::UrlError&) {
        return 0;
    }
    const std::string href = parsed.href();
    std::string again;
    try {
        again = url::parse(href).href();
    } catch (const url::UrlError&) {
        fuzz::check(false, "a serialized URL parses again");
    }
    fuzz::check(again == href, "serializing is idempotent");
    (void)parsed.path_string();
    url::ensure_trailing_slash(parsed);
    fuzz::check(parsed.path_string().ends_with('/'), "ensure_trailing_slash ends the path in '/'");
    return 0;
}
