#pragma once
// Text arguments whose value "-" stands for the whole of standard input.

#include <optional>
#include <string>
#include <string_view>

namespace quarnel::dispatch {

// Absent stays absent; "-" reads standard input to its end (it must be UTF-8);
// any other value, the empty text included, is returned unchanged.
std::optional<std::string> text_or_stdin(const std::optional<std::string>& value);

std::optional<std::string> optional_text_or_stdin(const std::optional<std::string>& value);

// As above, but an absent value fails with "{name} is required".
std::string required_text_or_stdin(const std::optional<std::string>& value, std::string_view name);

}  // namespace quarnel::dispatch
