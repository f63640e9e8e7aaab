// url::parse against a base: the input is "<base>\0<relative>". The base
// must parse on its own; the result of a join serializes to a text that
// parses again (without a base) to the same serialization.

#include <cstddef>
#include <cstdint>
#include <string>

#include "api/url.hpp"
#include "check.hpp"

using namespace quarnel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    if (split == std::string_view::npos) return 0;
    url::Url base;
    try {
        base = url::parse(input.substr(0, split));
    } catch (const url::UrlError&) {
        return 0;
    }
    url::Url joined;
    try {
        joined = url::parse(input.substr(split + 1), &base);
    } catch (const url::UrlError&) {
        return 0;
    }
    const std::string href = joined.href();
    std::string again;
    try {
        again = url::parse(href).href();
    } catch (const url::UrlError&) {
        fuzz::check(false, "a joined URL's serialization parses again");
    }
    fuzz::check(again == href, "serializing a joined URL is idempotent");
    return 0;
}
