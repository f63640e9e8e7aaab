#include "base/printable.hpp"

#include <algorithm>
#include <iterator>

namespace quarnel {

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

constexpr Range kUnprintable[] = {
#include "base/unprintable_ranges.inc"
};

}  // namespace

bool is_unprintable(char32_t c) {
    if (c < 0x80) return c < 0x20 || c == 0x7F;
    // The first range that ends at or after c holds it, or none does.
    const auto* range = std::lower_bound(std::begin(kUnprintable), std::end(kUnprintable), c,
                                         [](const Range& r, char32_t value) { return r.last < value; });
    return range != std::end(kUnprintable) && range->first <= c;
}

}  // namespace quarnel
