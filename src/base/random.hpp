#pragma once

#include <cstddef>

namespace quarnel {

// Fills `size` bytes at `buffer` from the operating system's random source;
// throws "cannot read random bytes from the system: " and the OS error when
// it cannot.
void fill_random(void* buffer, std::size_t size);

}  // namespace quarnel
