/*
 * Builds, at compile time, one SubcommandDef for each record of Subcommands, then a table of
 * pointers to them in catalogue order, which catalogue() exposes as a span.
 */
#include "catalogue/catalogue.hpp"

#include <utility>

#include "cli/engine/bind.hpp"

namespace quarnel::catalogue {

namespace {

template <class... Records>
constexpr std::array<cli::SubcommandDef, sizeof...(Records)> definitions_of(RecordList<Records...>) {
    return {cli::subcommand_def<Records>()...};
}

constexpr auto kDefinitions = definitions_of(Subcommands{});

template <std::size_t... Position>
constexpr std::array<const cli::SubcommandDef*, sizeof...(Position)> addresses(std::index_sequence<Position...>) {
    // kDefinitions has static storage, so these pointers stay valid for the whole run of the
    // program.
    return {&kDefinitions[Position]...};
}

constexpr auto kCatalogue = addresses(std::make_index_sequence<kSubcommandCount>{});

}  // namespace

std::span<const cli::SubcommandDef* const> catalogue() { return kCatalogue; }

}  // namespace quarnel::catalogue
