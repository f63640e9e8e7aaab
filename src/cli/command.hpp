#pragma once
// The typed form of the one subcommand that a command line names: one record
// per subcommand, in catalogue order, each holding that subcommand's arguments
// as fields named after their argument ids. The records stand in the family
// files of src/catalogue/, and the variant is made from the catalogue's list.
// `Command::from_matches` moves the parsed values in; the dispatcher reads the
// records and never sees the matches.

#include <span>
#include <string_view>
#include <variant>

#include "catalogue/catalogue.hpp"
#include "cli/engine/definition.hpp"
#include "cli/engine/matches.hpp"

namespace quarnel::cli {

struct Command {
    // Alternative i is the record of the subcommand at catalogue position i.
    using Variant = catalogue::Subcommands::into<std::variant>;

    Variant value;

    // Builds the record of the subcommand named `subcommand_name` (exactly, byte
    // for byte) from that subcommand's matches, taking its values out of them.
    // An empty name stands for "no subcommand". Throws CommandLineError.
    static Command from_matches(std::string_view subcommand_name, Matches& matches);

    // The catalogue in order.
    static std::span<const SubcommandDef* const> define_subcommands();
};

}  // namespace quarnel::cli
