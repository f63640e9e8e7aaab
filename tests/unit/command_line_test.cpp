// The whole catalogue against the parser and the extraction: every subcommand,
// given a value for each of its required arguments, parses and becomes the
// `Command` variant of its position. A definition whose ids or value types
// disagree with its record stops the process here instead of in a user's hands.

#include <gtest/gtest.h>

#include <algorithm>
#include <variant>

#include "catalogue/catalogue.hpp"
#include "cli/cli.hpp"

namespace quarnel::cli {
namespace {

// A value the argument's type accepts.
std::string sample_value(const ArgDef& arg) {
    // Each value kind gets a text it accepts. An enumeration takes its first possible value, which
    // needs at least one to exist, and a sort key takes created.
    switch (arg.type->kind) {
    case ValueKind::Bool:
        return "true";
    case ValueKind::I16:
    case ValueKind::I32:
    case ValueKind::I64:
    case ValueKind::U32:
        return "7";
    case ValueKind::Enum:
        return std::string(arg.type->possible_values.front());
    case ValueKind::SortKey:
        return "created";
    case ValueKind::Text:
    case ValueKind::Path:
        break;
    }
    // Text and path arguments fall out of the switch to this one text, which reads as either.
    return "teams/platform/website";
}

// Builds the shortest command line the subcommand accepts: the program name, the subcommand, then
// one word per demanded argument in definition order.
std::vector<std::string> minimal_command_line(const SubcommandDef& subcommand) {
    std::vector<std::string> args{"quarnel-cli", std::string(subcommand.name)};
    ArgList definitions;
    // A subcommand without arguments has no definition function.
    if (subcommand.define_arguments) subcommand.define_arguments(definitions);
    std::vector<std::string_view> given;
    const auto any_given = [&](const std::vector<std::string_view>& ids) {
        return std::any_of(ids.begin(), ids.end(),
                           [&](std::string_view id) { return std::find(given.begin(), given.end(), id) != given.end(); });
    };
    for (const ArgDef& arg : definitions) {
        // An argument that is required unless others are given is demanded only while none of them
        // has been given yet. For a pair where each is required unless the other is given, the
        // first one defined is given and the second is skipped.
        const bool demanded = arg.required || (!arg.required_unless.empty() && !any_given(arg.required_unless));
        if (!demanded) continue;
        // Recorded before its word is added, so later arguments in the loop see it as given.
        given.push_back(arg.id);
        // Positionals go as bare words and SetTrue flags as bare options. Every other option uses
        // the --name=value form, which attaches the value to its option.
        if (arg.long_name.empty()) {
            args.push_back(sample_value(arg));
        } else if (arg.action == Action::SetTrue) {
            args.push_back("--" + std::string(arg.long_name));
        } else {
            args.push_back("--" + std::string(arg.long_name) + "=" + sample_value(arg));
        }
    }
    return args;
}

// The catalogue and the Command variant have the same length, and position i of one must produce
// alternative i of the other.
TEST(CommandLine, EverySubcommandParsesIntoTheVariantOfItsPosition) {
    const CommandDef definition = Cli::build_definition();
    const auto subcommands = catalogue::catalogue();
    ASSERT_EQ(subcommands.size(), std::variant_size_v<Command::Variant>);
    for (std::size_t position = 0; position < subcommands.size(); ++position) {
        const auto args = minimal_command_line(*subcommands[position]);
        auto outcome = parse(definition, args);
        auto* parsed = std::get_if<ParsedLine>(&outcome);
        ASSERT_NE(parsed, nullptr) << subcommands[position]->name << ": " << std::get<ParseExit>(outcome).text;
        const Cli cli = Cli::from_parsed(*parsed);
        EXPECT_EQ(cli.command.value.index(), position) << subcommands[position]->name;
    }
}

// The -E option is accepted before the subcommand in its separate, = and attached spellings. After
// the subcommand, given twice, or with no subcommand, the parser exits with status 2.
TEST(CommandLine, TopLevelEnvOptionStandsBeforeTheSubcommand) {
    const CommandDef definition = Cli::build_definition();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"quarnel-cli", "-E", "a.env", "get-self"},
          std::vector<std::string>{"quarnel-cli", "--env=a.env", "get-self"},
          std::vector<std::string>{"quarnel-cli", "-Ea.env", "get-self"}}) {
        auto outcome = parse(definition, args);
        auto* parsed = std::get_if<ParsedLine>(&outcome);
        ASSERT_NE(parsed, nullptr) << args[1];
        const Cli cli = Cli::from_parsed(*parsed);
        EXPECT_EQ(cli.env, "a.env");
        EXPECT_TRUE(std::holds_alternative<GetSelf>(cli.command.value));
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"quarnel-cli", "get-self", "-E", "a.env"},
          std::vector<std::string>{"quarnel-cli", "-E", "a.env", "-E", "b.env", "get-self"},
          std::vector<std::string>{"quarnel-cli", "-E", "a.env"}}) {
        auto outcome = parse(definition, args);
        ASSERT_TRUE(std::holds_alternative<ParseExit>(outcome)) << args[1];
        EXPECT_EQ(std::get<ParseExit>(outcome).status, 2);
    }
}

}  // namespace
}  // namespace quarnel::cli

namespace quarnel::cli {
namespace {

// update-user-activity takes exactly one of --activity and --clear.
TEST(CommandLine, ActivityAndClearAreEachRequiredUnlessTheOtherIsGiven) {
    const CommandDef definition = Cli::build_definition();
    // Prefixes the program name and the subcommand to a case's words.
    const auto outcome_of = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"quarnel-cli", "update-user-activity"});
        return parse(definition, args);
    };
    const auto neither = outcome_of({});
    ASSERT_TRUE(std::holds_alternative<ParseExit>(neither));
    // With neither given, both are listed as missing, activity first.
    EXPECT_NE(std::get<ParseExit>(neither).text.find("required arguments were not provided:\n  --activity <ACTIVITY>\n  --clear\n"),
              std::string::npos)
        << std::get<ParseExit>(neither).text;
    const auto both = outcome_of({"--activity", "x", "--clear"});
    ASSERT_TRUE(std::holds_alternative<ParseExit>(both));
    EXPECT_NE(std::get<ParseExit>(both).text.find("cannot be used with"), std::string::npos);
    // Each accepted line gives exactly one of the two options. bob fills a positional, and
    // --activity=- shows that a value starting with a dash is taken when attached.
    for (const auto& args : {std::vector<std::string>{"--clear"}, std::vector<std::string>{"bob", "--activity", "x"},
                             std::vector<std::string>{"--activity=-"}}) {
        auto outcome = outcome_of(args);
        ASSERT_TRUE(std::holds_alternative<ParsedLine>(outcome)) << args[0];
    }
}

}  // namespace
}  // namespace quarnel::cli
