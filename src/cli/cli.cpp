/*
 * Builds the top-level definition the parser runs on and turns a finished parse back into a `Cli`
 * record. `build_definition` starts a `CommandDef` named quarnel-cli and hands it to
 * `define_arguments`, which adds the `-E`/`--env` path option, the catalogue's subcommands and the
 * about, long-about and version texts. `from_parsed` reads the top-level matches for `env` first,
 * then builds the one subcommand record from the subcommand's own matches.
 */
#include "cli/cli.hpp"

#include "cli/engine/take.hpp"

namespace quarnel::cli {

namespace {

constexpr std::string_view kAbout = "Quarnel API CLI";

constexpr std::string_view kLongAbout =
    "Quarnel API CLI.\n"
    "\n"
    "HTTP API client for quarnel. Requires two environment variables:\n"
    "\n"
    "  QUARNEL_API_URL    Base URL of the quarnel API (e.g. <https://quarnel.example.com/api>)\n"
    "  QUARNEL_API_TOKEN  API token for authentication\n"
    "\n"
    "Repo locators use the form `teams/<team_slug>/<repo_slug>` or\n"
    "`<username>/<repo_slug>`. Many commands also accept a bare `<repo_slug>`\n"
    "which resolves against the authenticated user.\n"
    "\n"
    "Quick start:\n"
    "\n"
    "  export QUARNEL_API_URL=\"<https://quarnel.example.com/api>\"\n"
    "  export QUARNEL_API_TOKEN=\"your-token\"\n"
    "  quarnel-cli list-repos\n"
    "  quarnel-cli get-repo teams/platform/website";

}  // namespace

CommandDef Cli::build_definition() {
    CommandDef definition;
    definition.name = "quarnel-cli";
    define_arguments(definition);
    return definition;
}

void Cli::define_arguments(CommandDef& definition) {
    definition.args.push_back({.id = "env",
                               .long_name = "env",
                               .value_name = "ENV",
                               .type = &vt::path,
                               .help = "Load environment variables from the given dotenv file before parsing",
                               .short_name = 'E'});
    // The catalogue's order here is the order of `Command::Variant`, so a subcommand's position in
    // the parser matches its record's alternative.
    definition.subcommands = Command::define_subcommands();
    definition.long_about = kLongAbout;
    definition.version = QUARNEL_VERSION;
    definition.about = kAbout;
}

Cli Cli::from_parsed(ParsedLine& parsed) {
    std::optional<std::filesystem::path> env = take_optional<std::filesystem::path>(parsed.top_level, "env");
    // A parse without a subcommand stops here, before any record is built, with the same message
    // that `Command::from_matches` gives for an empty name.
    if (!parsed.subcommand) throw CommandLineError("a subcommand is required but one was not provided");
    Command command = Command::from_matches(parsed.subcommand->name, parsed.matches);
    // The path is carried on as its string form, and none when `--env` was not given.
    return Cli{env ? std::optional<std::string>(env->string()) : std::nullopt, std::move(command)};
}

}  // namespace quarnel::cli
