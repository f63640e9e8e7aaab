// Conventions that every subcommand definition of the catalogue follows, and
// the agreement of every definition with its record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <set>
#include <typeinfo>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "cli/command.hpp"
#include "cli/engine/bind.hpp"
#include "cli/engine/definition.hpp"

namespace quarnel::catalogue {
namespace {

struct Entry {
    std::string_view name;
    bool has_long_help;
};

// Every subcommand in catalogue order, and whether it has a long help: the
// index the catalogue is checked against, written apart from its list.
constexpr Entry kIndex[] = {
    {"list-users", true},
    {"get-self", true},
    {"get-site-settings", true},
    {"update-site-settings", true},
    {"list-events", true},
    {"get-event", true},
    {"tail-events", true},
    {"get-user", true},
    {"get-user-activity", true},
    {"ping-user", true},
    {"create-user", true},
    {"update-user", true},
    {"update-user-activity", true},
    {"delete-user", true},
    {"list-teams", true},
    {"get-team", true},
    {"get-team-activity", true},
    {"create-team", true},
    {"update-team", true},
    {"delete-team", true},
    {"list-members", true},
    {"create-member", true},
    {"update-member", true},
    {"delete-member", true},
    {"list-repos", true},
    {"get-repo", true},
    {"create-repo", true},
    {"update-repo", true},
    {"list-user-skills", false},
    {"get-user-skill", false},
    {"create-user-skill", false},
    {"update-user-skill", false},
    {"delete-user-skill", false},
    {"list-team-skills", false},
    {"get-team-skill", false},
    {"create-team-skill", false},
    {"update-team-skill", false},
    {"delete-team-skill", false},
    {"list-repo-skills", false},
    {"get-repo-skill", false},
    {"create-repo-skill", false},
    {"update-repo-skill", false},
    {"delete-repo-skill", false},
    {"list-file-uploads", true},
    {"get-file-upload", true},
    {"create-file-upload", true},
    {"update-file-upload", true},
    {"delete-file-upload", true},
    {"download-file-upload-content", true},
    {"attach-file", true},
    {"detach-file", true},
    {"list-signup-invites", true},
    {"get-signup-invite", true},
    {"create-signup-invite", true},
    {"update-signup-invite", true},
    {"delete-signup-invite", true},
    {"list-rate-limits", true},
    {"get-rate-limit", true},
    {"create-rate-limit", true},
    {"update-rate-limit", true},
    {"delete-rate-limit", true},
    {"list-threads", true},
    {"create-thread", true},
    {"update-thread", true},
    {"delete-thread", true},
    {"get-thread", true},
    {"get-thread-tree", true},
    {"create-reply", true},
    {"list-replies", true},
    {"list-thread-participants", false},
    {"get-reply", true},
    {"update-reply", true},
    {"delete-reply", true},
    {"list-reply-versions", true},
    {"get-reply-version", true},
    {"delete-reply-version", true},
    {"list-user-history", true},
    {"create-fork", true},
    {"list-forks", true},
    {"get-fork", true},
    {"create-pull", true},
    {"list-pulls", true},
    {"get-pull", true},
    {"update-pull", true},
    {"update-pull-status", true},
    {"merge-pull", true},
    {"get-pull-protection", true},
    {"list-branch-protections", true},
    {"get-branch-protection", true},
    {"acquire-lock", true},
    {"get-lock-ticket", false},
    {"heartbeat-lock-ticket", false},
    {"release-lock-ticket", false},
    {"list-timers", true},
    {"get-timer", true},
    {"create-timer", true},
    {"update-timer", true},
    {"delete-timer", true},
    {"create-branch-protection", true},
    {"update-branch-protection", true},
    {"delete-branch-protection", true},
    {"list-branch-protection-approvers", true},
    {"create-branch-protection-approver", true},
    {"delete-branch-protection-approver", true},
    {"list-pull-reviews", true},
    {"get-pull-review", true},
    {"create-pull-review", true},
    {"update-pull-review", true},
    {"delete-pull-review", true},
    {"get-api-token", true},
    {"list-api-tokens", true},
    {"create-api-token", true},
    {"revoke-api-token", true},
    {"delete-api-token", true},
};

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

std::string expected_long_name(std::string_view id) {
    if (id == "scope_self") return "self";
    if (id == "parent_reply_number") return "parent";
    std::string name(id);
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

std::string upper(std::string_view id) {
    std::string name(id);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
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

TEST(Catalogue, ListsTheSubcommandsInIndexOrderUnderDistinctNames) {
    const auto defs = catalogue();
    ASSERT_EQ(defs.size(), std::size(kIndex));
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < defs.size(); ++i) {
        EXPECT_EQ(defs[i]->name, kIndex[i].name) << "position " << i;
        names.insert(defs[i]->name);
    }
    EXPECT_EQ(names.size(), std::size(kIndex));
}

TEST(Catalogue, LongHelpOpensWithTheAboutLineAndAFullStop) {
    ASSERT_EQ(catalogue().size(), std::size(kIndex));
    for (std::size_t i = 0; i < std::size(kIndex); ++i) {
        const cli::SubcommandDef& def = *catalogue()[i];
        SCOPED_TRACE(def.name);
        ASSERT_FALSE(def.about.empty());
        EXPECT_EQ(def.about.find('\n'), std::string_view::npos);
        EXPECT_EQ(!def.long_about.empty(), kIndex[i].has_long_help);
        if (def.long_about.empty()) {
            EXPECT_NE(def.about.back(), '.');
        } else {
            EXPECT_EQ(def.about.back(), '.');
            EXPECT_TRUE(def.long_about.starts_with(std::string(def.about) + "\n\n"));
        }
    }
}

TEST(Catalogue, NineteenSubcommandsHaveNoLongHelp) {
    const auto defs = catalogue();
    const auto without = std::count_if(defs.begin(), defs.end(),
                                       [](const cli::SubcommandDef* def) { return def->long_about.empty(); });
    EXPECT_EQ(without, 19);
}

TEST(Catalogue, OnlyGetSelfAndGetSiteSettingsTakeNoArguments) {
    std::set<std::string_view> without;
    for (const Built& built : build_all()) {
        if (built.args.empty()) without.insert(built.def->name);
        if (built.def->define_arguments != nullptr) {
            EXPECT_FALSE(built.args.empty()) << built.def->name;
        }
    }
    EXPECT_EQ(without, (std::set<std::string_view>{"get-self", "get-site-settings"}));
}

TEST(Catalogue, ArgumentsFollowTheNamingConventions) {
    for (const Built& built : build_all()) {
        std::set<std::string_view> ids;
        for (const cli::ArgDef& arg : built.args) {
            SCOPED_TRACE(std::string(built.def->name) + " " + std::string(arg.id));
            EXPECT_TRUE(ids.insert(arg.id).second) << "duplicate id";
            if (!is_positional(arg)) {
                EXPECT_EQ(arg.long_name, expected_long_name(arg.id));
            }
            if (arg.action == cli::Action::SetTrue) {
                EXPECT_TRUE(arg.value_name.empty() || arg.value_name == upper(arg.id));
            } else {
                EXPECT_EQ(arg.value_name, upper(arg.id));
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
