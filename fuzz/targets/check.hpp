#pragma once
// A property that a fuzz target checks: a broken one aborts with the input's
// story on standard error, which libFuzzer reports as a crash.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quarnel::fuzz {

inline void check(bool holds, std::string_view what) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace quarnel::fuzz
