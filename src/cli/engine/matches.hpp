#pragma once
// What the parser engine hands over after a successful parse: for every argument
// id that occurred (or has a default), its values in command-line order, already
// checked against the argument's value type. Typed removal lives in take.hpp.

#include <map>
#include <string>
#include <vector>

#include "cli/engine/definition.hpp"

namespace quarnel::cli {

struct MatchedArg {
    const ValueType* type = nullptr;
    std::vector<std::string> values;  // flags hold "true" or "false"
};

using Matches = std::map<std::string, MatchedArg, std::less<>>;

// An error of the command line found after parsing (by the extraction into a
// record, bind.hpp); reported like the parser's own errors (render_error).
struct CommandLineError {
    std::string message;
};

}  // namespace quarnel::cli
