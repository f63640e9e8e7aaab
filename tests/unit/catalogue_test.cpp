// Conventions that every subcommand definition of the catalogue follows.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "cli/engine/definition.hpp"

namespace quarnel::catalogue {
namespace {

struct Entry {
    std::string_view name;
    bool has_long_help;
};

// Every subcommand in catalogue order, and whether it has a long help.
constexpr std::array<Entry, kSubcommandCount> kIndex = {{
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
}};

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
    ASSERT_EQ(defs.size(), kIndex.size());
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < defs.size(); ++i) {
        EXPECT_EQ(defs[i]->name, kIndex[i].name) << "position " << i;
        names.insert(defs[i]->name);
    }
    EXPECT_EQ(names.size(), kSubcommandCount);
}

TEST(Catalogue, LongHelpOpensWithTheAboutLineAndAFullStop) {
    for (std::size_t i = 0; i < kIndex.size(); ++i) {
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

}  // namespace
}  // namespace quarnel::catalogue
