#pragma once
// UUIDs as the API takes them: parsed from four text forms (32 hex digits; the
// hyphenated 8-4-4-4-12 form; that form in braces; that form after "urn:uuid:"),
// hex digits in either case, and written hyphenated in lower case.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarnel::dispatch {

using Uuid = std::array<std::uint8_t, 16>;

// The UUID; throws AppError with the reason (shown only as the cause below a
// caller's own message).
Uuid parse_uuid(std::string_view text);

// "67e55044-10b1-426f-9247-bb680e5fe0c8"
std::string format_uuid(const Uuid& uuid);

// A random version-4 UUID from the operating system's random source.
Uuid new_v4_uuid();

}  // namespace quarnel::dispatch
