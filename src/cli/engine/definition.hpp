#pragma once
// Declarative definitions of a command line: what a program writes down as data
// and what the parser engine (parser.hpp) reads. Nothing here parses, and nothing
// here knows the program that uses it.

#include <span>
#include <string_view>
#include <vector>

namespace quarnel::cli {

// How the engine checks and stores a value.
enum class ValueKind {
    Text,     // any valid UTF-8 text, the empty text included
    Path,     // operating-system text: any bytes
    Bool,     // exactly "true" or "false"
    I16,      // decimal, signed 16-bit range
    I32,      // decimal, signed 32-bit range
    I64,      // decimal, signed 64-bit range
    U32,      // decimal, 0 to 4294967295
    Enum,     // one of `possible_values`, byte for byte
    SortKey,  // checked by `check`, which throws AppError with the reason
};

// A value type: its kind plus, for enumerations and sort keys, what accepts a value.
// The name is what a typed take compares against (see take.hpp).
struct ValueType {
    std::string_view name;
    ValueKind kind;
    std::span<const std::string_view> possible_values{};
    void (*check)(std::string_view text) = nullptr;
};

// The value types of the kinds that need nothing from the program; a program
// makes its enumerations and sort keys itself.
namespace vt {
inline constexpr ValueType text{.name = "text", .kind = ValueKind::Text};
inline constexpr ValueType path{.name = "path", .kind = ValueKind::Path};
inline constexpr ValueType boolean{.name = "bool", .kind = ValueKind::Bool};
inline constexpr ValueType i16{.name = "i16", .kind = ValueKind::I16};
inline constexpr ValueType i32{.name = "i32", .kind = ValueKind::I32};
inline constexpr ValueType i64{.name = "i64", .kind = ValueKind::I64};
inline constexpr ValueType u32{.name = "u32", .kind = ValueKind::U32};
}  // namespace vt

enum class Action {
    Set,      // one value; the option may occur once
    Append,   // one value per occurrence, all kept in command-line order
    SetTrue,  // a flag: no value, true when present, false (or its default) when absent
};

// One argument. A definition written without a record spells every text; one
// bound to a record field (bind.hpp) spells only what the id and the field
// cannot say, and the binding writes the rest with texts it keeps for the
// whole process.
//
// The members of class type have no `{}`: their constructors start them
// empty all the same, and the designated initialisers of the catalogue, two
// for every argument, compile to about a sixth less code without it.
struct ArgDef {
    std::string_view id;
    std::string_view long_name;   // empty: a positional argument; bound: the id's unless written
    std::string_view value_name;  // shown as <VALUE_NAME>; bound: the id's
    // The next three follow from the field an argument is bound to;
    // only a definition written without a record sets them by hand.
    const ValueType* type = nullptr;
    Action action = Action::Set;
    bool required = false;
    // Bound arguments only: the argument may be absent, and then takes its
    // field's initial value, which the binding writes as `default_value`.
    bool has_default = false;
    std::string_view default_value;      // used as if typed when the argument is absent; empty: none
    std::string_view default_missing;    // used when the option is given without a value; empty: none
    bool require_equals = false;         // only --name=value is accepted
    bool allow_hyphen_values = false;    // a next word beginning with '-' is taken as the value
    char delimiter = 0;                  // every value is split at this character, empty pieces kept
    std::vector<std::string_view> conflicts;  // ids that may not be given with this one (both ways)
    std::vector<std::string_view> requires_;  // ids that must be given whenever this one is
    std::vector<std::string_view> required_unless;  // required unless one of these ids is given
    std::string_view help;
    char short_name = 0;                 // -X form; only the top-level command uses one
};

using ArgList = std::vector<ArgDef>;

// What a subcommand is called and how its help describes it.
struct SubcommandText {
    std::string_view name;
    std::string_view about;       // one line
    std::string_view long_about;  // empty: none (the about line stands in for --help)
};

// One subcommand. Its arguments are built only when it is chosen (or its help
// is shown), so a list of subcommands costs nothing to hold.
struct SubcommandDef : SubcommandText {
    void (*define_arguments)(ArgList& args) = nullptr;  // nullptr: no arguments
};

}  // namespace quarnel::cli
