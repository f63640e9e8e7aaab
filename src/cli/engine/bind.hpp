#pragma once
// Binding arguments to record fields. A record names its arguments once, in a
// static `bind(auto& arguments)`, each next to the field it fills:
//
//     struct AcquireLock {
//         std::string lock_name;
//         std::optional<std::string> request_uuid;
//         std::int32_t lease_seconds = 60;
//         static void bind(auto& arguments) {
//             arguments.positional(&AcquireLock::lock_name, {.id = "lock_name", .help = "..."});
//             arguments.option(&AcquireLock::request_uuid, {.id = "request_uuid", .help = "..."});
//             arguments.option(&AcquireLock::lease_seconds, {.id = "lease_seconds", .has_default = true});
//         }
//     };
//
// The same function runs two ways. Given an `ArgumentDefinition` it adds the
// arguments to a definition for the parser; given an `ArgumentExtraction` it
// moves their parsed values into a record. The id and the field decide what
// the definition would otherwise have to repeat: an option's long name (the id
// with '-' for '_', `--request-uuid`; written only where it differs), the
// value name (the id in upper case, `REQUEST_UUID`), the value type (text,
// path, bool, an integer or an enumeration), whether the argument repeats (a
// list field) and whether it is required (a plain field without a default).
// An argument id is therefore written once, and an argument whose type
// disagrees with its field cannot be written at all.
//
// A plain field whose argument may be absent says so with `.has_default =
// true`; its initial value is then the default, which the binding writes as
// text (`lease_seconds = 60` shows "[default: 60]"). So `Record{}` holds the
// defaults, and each default is written once.
//
// Field shapes: `T` (required unless the definition says it has a default),
// `std::optional<T>` (absent when not given), `std::vector<T>` (every value in
// command-line order, empty when not given), `std::optional<std::vector<T>>`
// (none when not given at all), and `bool` for a flag. A group is a record of
// its own, held by value as a field; `group` binds its arguments where it
// stands, passing on anything the group's `bind` takes besides `arguments`.

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "cli/engine/definition.hpp"
#include "cli/engine/matches.hpp"
#include "cli/engine/take.hpp"
#include "cli/engine/value_traits.hpp"

namespace quarnel::cli {

// The shape of a field: the value type it holds, and whether it is optional
// and whether it holds a list.
template <class Field>
struct FieldShape {
    using Value = Field;
    static constexpr bool optional = false;
    static constexpr bool list = false;
};

template <class T>
struct FieldShape<std::optional<T>> {
    using Value = T;
    static constexpr bool optional = true;
    static constexpr bool list = false;
};

template <class T>
struct FieldShape<std::vector<T>> {
    using Value = T;
    static constexpr bool optional = false;
    static constexpr bool list = true;
};

template <class T>
struct FieldShape<std::optional<std::vector<T>>> {
    using Value = T;
    static constexpr bool optional = true;
    static constexpr bool list = true;
};

// A field that one argument can fill.
template <class Field>
concept ArgumentField = ArgumentValue<typename FieldShape<Field>::Value>;

// Writes "Definition of `<id>`: <problem>" to standard error and aborts: a
// definition that breaks the binding rules is a fault of the program.
[[noreturn]] void fail_binding(std::string_view id, std::string_view problem);

namespace detail {

// "per_page" gives "per-page" and "PER_PAGE".
std::string long_name_of(std::string_view id);
std::string value_name_of(std::string_view id);

enum class Form { Positional, Option, Flag };

// What neither the field's type nor its record decides: checks what the
// binding call wrote itself, writes the names that follow from the id, and,
// for a flag, its value type and action.
void complete(ArgDef& def, Form form);

// Writes `text`, the field's initial value, as the default of `def`.
void write_default_text(ArgDef& def, std::string text);

// A field that holds one value of its own: required, unless it has a default.
template <class Field>
concept PlainField = !FieldShape<Field>::optional && !FieldShape<Field>::list;

// What the field's type decides.
template <class Field>
void complete_for_field(ArgDef& def) {
    def.type = &ValueTraits<typename FieldShape<Field>::Value>::type;
    def.action = FieldShape<Field>::list ? Action::Append : Action::Set;
    def.required = PlainField<Field> && !def.has_default;
}

}  // namespace detail

// Adds the arguments of `Record` to a definition, in the order `bind` names them.
template <class Record>
class ArgumentDefinition {
public:
    explicit ArgumentDefinition(ArgList& args) : args_(args) {}

    template <ArgumentField Field>
    void positional(Field Record::*field, ArgDef def) {
        add(field, std::move(def), detail::Form::Positional);
    }

    template <ArgumentField Field>
    void option(Field Record::*field, ArgDef def) {
        add(field, std::move(def), detail::Form::Option);
    }

    // An option that takes no value: true when given, false when not, as its
    // field starts.
    void flag(bool Record::*field, ArgDef def) {
        if (Record{}.*field) fail_binding(def.id, "a flag is false unless given");
        detail::complete(def, detail::Form::Flag);
        args_.push_back(std::move(def));
    }

    template <class Group, class... Context>
    void group(Group Record::*, const Context&... context) {
        ArgumentDefinition<Group> inner(args_);
        Group::bind(inner, context...);
    }

private:
    template <class Field>
    void add(Field Record::*field, ArgDef def, detail::Form form) {
        detail::complete(def, form);
        detail::complete_for_field<Field>(def);
        if (def.has_default) {
            // The record as it starts holds the defaults.
            if constexpr (detail::PlainField<Field>) {
                detail::write_default_text(def, ValueTraits<Field>::text(Record{}.*field));
            } else {
                fail_binding(def.id, "only a plain field has a default");
            }
        }
        args_.push_back(std::move(def));
    }

    ArgList& args_;
};

// Moves the parsed values of `Record`'s arguments out of the matches into a
// record, in the order `bind` names them. A required argument that is absent
// throws the missing-argument error; arguments no field names stay behind.
template <class Record>
class ArgumentExtraction {
public:
    ArgumentExtraction(Matches& matches, Record& record) : matches_(matches), record_(record) {}

    template <ArgumentField Field>
    void positional(Field Record::*field, const ArgDef& def) {
        take_into(record_.*field, def.id);
    }

    template <ArgumentField Field>
    void option(Field Record::*field, const ArgDef& def) {
        take_into(record_.*field, def.id);
    }

    void flag(bool Record::*field, const ArgDef& def) { record_.*field = take_required<bool>(matches_, def.id); }

    template <class Group, class... Context>
    void group(Group Record::*field, const Context&... context) {
        ArgumentExtraction<Group> inner(matches_, record_.*field);
        Group::bind(inner, context...);
    }

private:
    template <class T>
    void take_into(T& field, std::string_view id) {
        field = take_required<T>(matches_, id);
    }
    template <class T>
    void take_into(std::optional<T>& field, std::string_view id) {
        field = take_optional<T>(matches_, id);
    }
    template <class T>
    void take_into(std::vector<T>& field, std::string_view id) {
        field = take_list<T>(matches_, id);
    }
    template <class T>
    void take_into(std::optional<std::vector<T>>& field, std::string_view id) {
        field = take_optional_list<T>(matches_, id);
    }

    Matches& matches_;
    Record& record_;
};

// A record that takes no arguments has no fields and no `bind`.
template <class Record>
concept TakesArguments = !std::is_empty_v<Record>;

// The arguments of `Record`, appended to `args`.
template <class Record, class... Context>
void define_arguments(ArgList& args, const Context&... context) {
    ArgumentDefinition<Record> definition(args);
    Record::bind(definition, context...);
}

// `Record` filled from the matches; throws CommandLineError for a missing
// required argument, in which case no record is returned.
template <class Record, class... Context>
Record from_matches(Matches& matches, const Context&... context) {
    Record record{};
    if constexpr (TakesArguments<Record>) {
        ArgumentExtraction<Record> extraction(matches, record);
        Record::bind(extraction, context...);
    }
    return record;
}

// The definition of the subcommand whose record is `Record`, which names it
// in `Record::subcommand`; its arguments are built only when asked for.
template <class Record>
constexpr SubcommandDef subcommand_def() {
    if constexpr (TakesArguments<Record>) {
        return SubcommandDef{Record::subcommand, &define_arguments<Record>};
    } else {
        return SubcommandDef{Record::subcommand, nullptr};
    }
}

}  // namespace quarnel::cli
