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
// that follows a bare --env or -E is the path whatever bytes it holds. The scan
// ends at an element "--" (other than that path): what follows it is a value
// of the command, often an untrusted one, and must never name a file to load.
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
// A value may hold 1 MiB after its substitutions, all values 16 MiB.
std::vector<Entry> parse(std::string_view text, const Lookup& lookup);

// Reads the file line by line (skipping a leading UTF-8 byte-order mark), each
// line checked to be UTF-8 and parsed before the next is read, so the first
// faulty line is the one reported; then sets every variable that is not set yet
// (or is set to a value that is not valid UTF-8). Beyond parse's bounds, a line
// may hold 1 MiB and the file 16 MiB; the messages of the bounds name the file.
void load(const std::string& path);

}  // namespace quarnel::env_file
