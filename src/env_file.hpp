#pragma once
// The env file named by --env / -E: finding its path in the raw arguments before
// the command line is parsed, reading its NAME=VALUE lines and placing them in the
// process environment. Every failure is thrown as an AppError.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::env_file {

// Scans argv[1..] for --env <p>, -E <p>, --env=<p>, -E<p>; the first match wins;
// none: nullopt. Elements that are not valid UTF-8 never match, but the element
// that follows a bare --env or -E is the path whatever bytes it holds.
std::optional<std::string> find_env_path(int argc, const char* const* argv);

// One NAME=VALUE line result.
struct Entry {
    std::string name;
    std::string value;
};

// Returns the value of an environment variable when it is set and valid UTF-8.
using Lookup = std::function<std::optional<std::string>(std::string_view)>;

// Parses dotenv text (the byte-order mark already removed) into its entries in
// file order. A substitution takes the value from `lookup` first, then the value
// that an earlier line of the same text gave that name (the first such line).
std::vector<Entry> parse(std::string_view text, const Lookup& lookup);

// Reads the file, strips a leading UTF-8 byte-order mark, checks that the text is
// UTF-8, parses it and sets every variable that is not set yet (or is set to a
// value that is not valid UTF-8).
void load(const std::string& path);

}  // namespace quarnel::env_file
