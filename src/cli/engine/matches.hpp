#pragma once
// What the parser engine hands over after a successful parse: for every argument
// id that occurred (or has a default), its values in command-line order, already
// checked against the argument's value type. Typed removal lives in take.hpp.

#include <map>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "cli/engine/definition.hpp"

namespace quarnel::cli {

struct MatchedArg {
    const ValueType* type = nullptr;
    std::vector<std::string> values;  // flags hold "true" or "false"
};

using Matches = std::map<std::string, MatchedArg, std::less<>>;

// A refused command line: the message, the lines shown right under it
// (missing arguments, possible values) and an optional tip. The parser lays
// it out with the usage of what it was parsing; one found after parsing (by
// the extraction into a record, bind.hpp) is laid out by render_error.
class CommandLineError : public AppError {
public:
    explicit CommandLineError(std::string message, std::vector<std::string> notes_below = {})
        : AppError(std::move(message)), notes(std::move(notes_below)) {}

    std::vector<std::string> notes;
    std::string tip;
};

}  // namespace quarnel::cli
