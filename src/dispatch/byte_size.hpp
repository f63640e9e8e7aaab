#pragma once
// Byte sizes as people write them: "1.07 GB" for display, and "1 GB", "1GiB",
// "1.5k" or a plain count when a size is typed on the command line.

#include <cstdint>
#include <string>
#include <string_view>

namespace quarnel::dispatch {

// A count in decimal (SI) units with two decimals: 999 gives "999 B", 1500
// gives "1.50 kB", 999999 gives "1000.00 kB"; a negative count is written as
// a plain number ("-1").
std::string format_byte_size(std::int64_t bytes);

// The byte count of `text`: a plain unsigned count ("10", "+10") or a decimal
// number followed by a unit, SI ("k", "MB", ...) or binary ("Ki", "GiB", ...),
// case-insensitively. Throws AppError with the message that says why it is not one.
std::int64_t parse_byte_size(std::string_view text);

}  // namespace quarnel::dispatch
