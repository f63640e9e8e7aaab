#pragma once
// The command-line parser engine: reads the argument list against the
// declarative definitions (definition.hpp) and hands back the checked values of
// the top-level command and of the one chosen subcommand (matches.hpp), or the
// text to print and the exit status when the line asks for help or does not parse.
//
// Only the chosen subcommand's arguments are ever built, and no help or usage
// text is formatted unless it is printed.

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/engine/definition.hpp"
#include "cli/engine/matches.hpp"

namespace quarnel::cli {

// The top-level command.
struct CommandDef {
    std::string_view name;        // the program's name, when its path gives none
    std::string_view version;
    std::string_view about;       // head of the short help
    std::string_view long_about;  // head of the long help
    ArgList args;                 // top-level options
    std::span<const SubcommandDef* const> subcommands;
};

// A command line that parsed.
struct ParsedLine {
    Matches top_level;
    const SubcommandDef* subcommand = nullptr;
    Matches matches;  // the subcommand's arguments
};

// A command line that ends the run at once: status 0 prints `text` to standard
// output (help, version), status 2 to standard error (errors, empty line).
struct ParseExit {
    int status;
    std::string text;
};

using ParseOutcome = std::variant<ParsedLine, ParseExit>;

// argv[0] is the program path; the usage lines name the program by its last
// component when that is valid UTF-8, else by the command's name.
ParseOutcome parse(const CommandDef& def, std::span<const std::string> argv);

// An error found after parsing, laid out exactly like a parse error of the
// top-level command (error line, usage line, hint, trailing newline).
std::string render_error(const CommandDef& def, std::string_view program_path, const CommandLineError& error);

namespace detail {

// Shared by the engine and the help texts (help.cpp).
std::string display_form(const ArgDef& arg);  // "--page <PAGE>", "--self", "<REPO>"
std::span<const std::string_view> choices_of(const ValueType& type);  // Bool and Enum; else empty
std::string possible_values_note(std::span<const std::string_view> choices);  // "[possible values: a, b]"
std::string program_name(const CommandDef& def, std::string_view program_path);
std::string top_usage(std::string_view program);
std::string subcommand_usage(std::string_view program, const SubcommandDef& sub, const ArgList& args);
std::string error_text(const CommandLineError& error, std::string_view usage);
std::string top_help(const CommandDef& def, std::string_view program, bool long_form);
std::string subcommand_help(std::string_view program, const SubcommandDef& sub, const ArgList& args,
                            bool long_form);
std::string version_text(const CommandDef& def);

}  // namespace detail

}  // namespace quarnel::cli
