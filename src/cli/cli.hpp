#pragma once
// The top-level command line: `quarnel-cli [-E|--env <ENV>] <subcommand> ...`.

#include <optional>
#include <string>

#include "cli/command.hpp"
#include "cli/engine/parser.hpp"

namespace quarnel::cli {

struct Cli {
    std::optional<std::string> env;  // already loaded by the entry's pre-scan
    Command command;

    static CommandDef build_definition();
    static void define_arguments(CommandDef& definition);

    // Takes `env` and the chosen subcommand's record out of a parse; throws CommandLineError.
    static Cli from_parsed(ParsedLine& parsed);
};

}  // namespace quarnel::cli
