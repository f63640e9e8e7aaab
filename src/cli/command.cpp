/*
 * Maps a subcommand name to the builder of its record. `kBuilders` is a constexpr table holding
 * one entry per `Command::Variant` alternative, in variant order, each pairing the record's
 * `subcommand.name` with `build<Position>`. That builder fills the record through `from_matches`
 * and stores it at the same index. `from_matches` scans the table and throws CommandLineError for
 * an empty or unknown name.
 */
#include "cli/command.hpp"

#include <array>
#include <utility>

#include "cli/engine/bind.hpp"

namespace quarnel::cli {

namespace {

using Builder = Command (*)(Matches&);

struct NamedBuilder {
    std::string_view name;
    Builder build;
};

template <std::size_t Position>
Command build(Matches& matches) {
    using Record = std::variant_alternative_t<Position, Command::Variant>;
    // Constructing by index rather than by type stays unambiguous even if two alternatives share a
    // record type.
    return Command{Command::Variant{std::in_place_index<Position>, from_matches<Record>(matches)}};
}

// One entry per variant, in variant order, named by the record's own subcommand.
template <std::size_t... Position>
constexpr std::array<NamedBuilder, sizeof...(Position)> make_builders(std::index_sequence<Position...>) {
    return {NamedBuilder{std::variant_alternative_t<Position, Command::Variant>::subcommand.name, &build<Position>}...};
}

constexpr auto kBuilders = make_builders(std::make_index_sequence<std::variant_size_v<Command::Variant>>{});

std::string unrecognized_message(std::string_view name) {
    std::string message = "the subcommand '";
    message += name;
    message += "' wasn't recognized";
    return message;
}

}  // namespace

Command Command::from_matches(std::string_view subcommand_name, Matches& matches) {
    if (subcommand_name.empty()) throw CommandLineError("a subcommand is required but one was not provided");
    for (const NamedBuilder& entry : kBuilders) {
        // The scan is linear and compares exactly, so the first entry whose name matches wins.
        if (entry.name == subcommand_name) return entry.build(matches);
    }
    throw CommandLineError(unrecognized_message(subcommand_name));
}

std::span<const SubcommandDef* const> Command::define_subcommands() { return catalogue::catalogue(); }

}  // namespace quarnel::cli
