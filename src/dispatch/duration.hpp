#pragma once
// Human-readable durations as users type them for `--wait`: "90s", "1h 30m",
// "1h30m", "1.5h", "250ms". Terms are a number and a unit; their values add up.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarnel::dispatch {

struct Duration {
    std::uint64_t seconds = 0;
    std::uint32_t nanoseconds = 0;  // 0 to 999,999,999

    friend bool operator==(const Duration&, const Duration&) = default;
    friend auto operator<=>(const Duration&, const Duration&) = default;
};

// The duration; throws AppError with the reason ("value was empty",
// "expected number at 3", "unknown time unit \"x\", supported units: ...").
Duration parse_duration(std::string_view text);

}  // namespace quarnel::dispatch
