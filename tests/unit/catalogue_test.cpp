// The catalogue as a user meets it (the top-level help lists every subcommand
// in catalogue order with its about line), the conventions every definition
// follows, and the agreement of every definition with its record.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "cli/cli.hpp"
#include "cli/command.hpp"
#include "cli/engine/bind.hpp"
#include "cli/engine/definition.hpp"
#include "cli/engine/parser.hpp"

namespace quarnel::catalogue {
namespace {

struct Built {
    const cli::SubcommandDef* def;
    cli::ArgList args;
};

std::vector<Built> build_all() {
    std::vector<Built> all;
    for (const cli::SubcommandDef* def : catalogue()) {
        Built built{def, {}};
        if (def->define_arguments != nullptr) def->define_arguments(built.args);
        all.push_back(std::move(built));
    }
    return all;
}

bool is_positional(const cli::ArgDef& arg) {
    return arg.long_name.empty();
}

// "subcommand --long-name" for every option of the catalogue that has `setting`.
std::set<std::string> options_with(bool cli::ArgDef::*setting) {
    std::set<std::string> found;
    for (const Built& built : build_all()) {
        for (const cli::ArgDef& arg : built.args) {
            if (arg.*setting) found.insert(std::string(built.def->name) + " --" + std::string(arg.long_name));
        }
    }
    return found;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// tests/data/help.txt holds the output of `quarnel-cli --help`: every
// subcommand in catalogue order, each with its about line. A change to the
// catalogue's order, names or about lines changes it; after such a change on
// purpose, write the file anew with `build/quarnel-cli --help > tests/data/help.txt`.
TEST(Catalogue, TopLevelHelpListsEverySubcommandInOrderWithItsAboutLine) {
    const std::vector<std::string> argv = {"quarnel-cli", "--help"};
    const cli::ParseOutcome outcome = cli::parse(cli::Cli::build_definition(), argv);
    ASSERT_TRUE(std::holds_alternative<cli::ParseExit>(outcome));
    const cli::ParseExit& help = std::get<cli::ParseExit>(outcome);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.text, read_file(QUARNEL_TESTDATA_DIR "/help.txt"));
}

TEST(Catalogue, SubcommandNamesAreDistinct) {
    std::set<std::string_view> names;
    for (const cli::SubcommandDef* def : catalogue()) EXPECT_TRUE(names.insert(def->name).second) << def->name;
}

// With the help file this fixes which subcommands have a long help: those
// whose about line ends with a full stop.
TEST(Catalogue, ALongHelpOpensWithTheAboutLineWhichThenEndsWithAFullStop) {
    for (const cli::SubcommandDef* def : catalogue()) {
        SCOPED_TRACE(def->name);
        ASSERT_FALSE(def->about.empty());
        EXPECT_EQ(def->about.find('\n'), std::string_view::npos);
        if (def->long_about.empty()) {
            EXPECT_NE(def->about.back(), '.');
        } else {
            EXPECT_EQ(def->about.back(), '.');
            EXPECT_TRUE(def->long_about.starts_with(std::string(def->about) + "\n\n"));
        }
    }
}

TEST(Catalogue, ASubcommandWithArgumentsToBuildDefinesSome) {
    for (const Built& built : build_all()) {
        if (built.def->define_arguments != nullptr) {
            EXPECT_FALSE(built.args.empty()) << built.def->name;
        }
    }
}

// The binding names every option after its id; only the two shortcuts spell
// another name, and no two arguments of a subcommand share an id or a name.
TEST(Catalogue, ArgumentsHaveDistinctIdsAndNamesAfterTheirIds) {
    const std::set<std::pair<std::string_view, std::string_view>> shortcuts = {{"scope_self", "self"},
                                                                               {"parent_reply_number", "parent"}};
    for (const Built& built : build_all()) {
        std::set<std::string_view> ids;
        std::set<std::string_view> long_names;
        for (const cli::ArgDef& arg : built.args) {
            SCOPED_TRACE(std::string(built.def->name) + " " + std::string(arg.id));
            EXPECT_TRUE(ids.insert(arg.id).second) << "duplicate id";
            if (is_positional(arg)) continue;
            EXPECT_TRUE(long_names.insert(arg.long_name).second) << "duplicate --" << arg.long_name;
            if (arg.long_name != cli::detail::long_name_of(arg.id)) {
                EXPECT_TRUE(shortcuts.contains({arg.id, arg.long_name})) << "--" << arg.long_name;
            }
        }
    }
}

TEST(Catalogue, RelationsNameArgumentsOfTheSameSubcommand) {
    for (const Built& built : build_all()) {
        std::set<std::string_view> ids;
        for (const cli::ArgDef& arg : built.args) ids.insert(arg.id);
        for (const cli::ArgDef& arg : built.args) {
            SCOPED_TRACE(std::string(built.def->name) + " " + std::string(arg.id));
            for (std::string_view other : arg.conflicts) {
                EXPECT_TRUE(ids.contains(other) && other != arg.id) << "conflicts with " << other;
            }
            for (std::string_view other : arg.requires_) {
                EXPECT_TRUE(ids.contains(other) && other != arg.id) << "requires " << other;
            }
            for (std::string_view other : arg.required_unless) {
                EXPECT_TRUE(ids.contains(other) && other != arg.id) << "required unless " << other;
            }
        }
    }
}

TEST(Catalogue, ValueTypesCanCheckTheirValues) {
    for (const Built& built : build_all()) {
        for (const cli::ArgDef& arg : built.args) {
            SCOPED_TRACE(std::string(built.def->name) + " " + std::string(arg.id));
            ASSERT_NE(arg.type, nullptr);
            if (arg.type->kind == cli::ValueKind::Enum) {
                EXPECT_FALSE(arg.type->possible_values.empty());
            }
            if (arg.type->kind == cli::ValueKind::SortKey) {
                EXPECT_NE(arg.type->check, nullptr);
            }
            if (arg.action == cli::Action::SetTrue) {
                EXPECT_EQ(arg.type->kind, cli::ValueKind::Bool);
                EXPECT_FALSE(is_positional(arg));
            }
        }
    }
}

TEST(Catalogue, OnlyTheSiteSettingsAndIsEnabledRequireTheEqualsForm) {
    EXPECT_EQ(options_with(&cli::ArgDef::require_equals), (std::set<std::string>{
                                                              "update-site-settings --signups-enabled",
                                                              "update-site-settings --signups-require-invite",
                                                              "update-site-settings --rate-limits-enabled",
                                                              "update-site-settings --signup-invite-min-account-age",
                                                              "update-site-settings --signup-invite-max-per-24h",
                                                              "update-site-settings --signup-invite-creators",
                                                              "create-rate-limit --is-enabled",
                                                              "update-rate-limit --is-enabled",
                                                          }));
}

TEST(Catalogue, OnlyTheSortOptionsAcceptValuesBeginningWithAHyphen) {
    EXPECT_EQ(options_with(&cli::ArgDef::allow_hyphen_values), (std::set<std::string>{
                                                                   "get-team-activity --sort",
                                                                   "list-signup-invites --sort",
                                                                   "list-threads --sort",
                                                                   "get-thread-tree --sort",
                                                                   "list-replies --sort",
                                                               }));
}

// ---- Definitions against records ------------------------------------------------

// The number of fields of an aggregate: the most initialisers `Record{...}`
// takes, each one a value that converts to any field type.
struct AnyField {
    template <class T>
    operator T&() const;
    template <class T>
    operator T&&() const;
};

template <class Record, std::size_t... I>
constexpr bool initialisable_with(std::index_sequence<I...>) {
    return requires { Record{((void)I, AnyField{})...}; };
}

template <class Record, std::size_t N = 0>
constexpr std::size_t field_count() {
    if constexpr (initialisable_with<Record>(std::make_index_sequence<N + 1>{})) {
        return field_count<Record, N + 1>();
    } else {
        return N;
    }
}

// Runs a record's `bind` and notes which of its fields each argument or group
// is bound to, then does the same for every group it binds.
template <class Record>
class FieldsBound {
public:
    std::set<const void*> fields;
    std::vector<std::string> failures;

    template <class Field>
    void positional(Field Record::*field, const cli::ArgDef& def) {
        note(field, def.id);
    }
    template <class Field>
    void option(Field Record::*field, const cli::ArgDef& def) {
        note(field, def.id);
    }
    void flag(bool Record::*field, const cli::ArgDef& def) { note(field, def.id); }
    template <class Group, class... Context>
    void group(Group Record::*field, const Context&... context) {
        note(field, "a group");
        FieldsBound<Group> inner;
        Group::bind(inner, context...);
        inner.expect_every_field(failures);
    }

    void expect_every_field(std::vector<std::string>& out) const {
        out.insert(out.end(), failures.begin(), failures.end());
        if (fields.size() != field_count<Record>()) {
            out.push_back(std::string(typeid(Record).name()) + ": " + std::to_string(field_count<Record>()) +
                          " fields, " + std::to_string(fields.size()) + " bound");
        }
    }

private:
    template <class Field>
    void note(Field Record::*field, std::string_view what) {
        if (!fields.insert(&(probe_.*field)).second) {
            failures.push_back(std::string(typeid(Record).name()) + ": a field bound twice, by " + std::string(what));
        }
    }

    Record probe_{};
};

template <class Record>
void bound_fields_of(std::vector<std::string>& failures) {
    if constexpr (cli::TakesArguments<Record>) {
        FieldsBound<Record> bound;
        Record::bind(bound);
        bound.expect_every_field(failures);
    } else {
        static_assert(field_count<Record>() == 0);
    }
}

template <class... Records>
std::vector<std::string> unbound_fields(RecordList<Records...>) {
    std::vector<std::string> failures;
    (bound_fields_of<Records>(failures), ...);
    return failures;
}

// Every field of every record, groups included, is filled by exactly one
// argument or group: no field waits for an argument that is never defined.
TEST(Catalogue, EveryFieldOfEveryRecordIsBoundOnce) {
    EXPECT_EQ(unbound_fields(Subcommands{}), std::vector<std::string>{});
}

// A value of the argument's type, stored as the parser stores it.
std::string stored_sample(const cli::ArgDef& arg) {
    switch (arg.type->kind) {
        case cli::ValueKind::Bool:
            return "true";
        case cli::ValueKind::I16:
        case cli::ValueKind::I32:
        case cli::ValueKind::I64:
        case cli::ValueKind::U32:
            return "7";
        case cli::ValueKind::Enum:
            return std::string(arg.type->possible_values.front());
        case cli::ValueKind::SortKey:
            return "created";
        case cli::ValueKind::Text:
        case cli::ValueKind::Path:
            break;
    }
    return "teams/platform/website";
}

// Every argument a definition declares is taken into its record: with every
// argument given, nothing of the parse is left once the record is built.
TEST(Catalogue, EveryArgumentADefinitionDeclaresIsTakenByItsRecord) {
    for (std::size_t position = 0; position < kSubcommandCount; ++position) {
        const cli::SubcommandDef& def = *catalogue()[position];
        SCOPED_TRACE(def.name);
        cli::ArgList args;
        if (def.define_arguments != nullptr) def.define_arguments(args);
        cli::Matches matches;
        for (const cli::ArgDef& arg : args) matches[std::string(arg.id)] = {arg.type, {stored_sample(arg)}};
        const cli::Command command = cli::Command::from_matches(def.name, matches);
        EXPECT_EQ(command.value.index(), position);
        for (const auto& [id, left] : matches) ADD_FAILURE() << "not taken: " << id;
    }
}

}  // namespace
}  // namespace quarnel::catalogue
