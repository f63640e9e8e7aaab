// The binding of arguments to record fields: what a field decides about its
// argument, how values come back into a record, and the definitions it refuses.

#include "cli/engine/bind.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quarnel::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Window {
    std::optional<std::int64_t> before_id;
    std::optional<std::uint32_t> per_page;

    static void bind(auto& arguments, std::string_view per_page_help) {
        arguments.option(&Window::before_id, {.id = "before_id"});
        arguments.option(&Window::per_page, {.id = "per_page", .help = per_page_help});
    }
};

// One field of every shape, a flag, a written long name, a default and a
// group with a context.
struct Demo {
    static constexpr SubcommandText subcommand{.name = "demo", .about = "A demo."};

    std::string repo;
    std::optional<std::int32_t> number;
    std::vector<std::string> label;
    std::optional<std::vector<std::string>> day;
    std::filesystem::path file;
    std::string owner;
    std::int16_t level = 0;
    bool quiet = false;
    bool scope_self = false;
    Window window;

    static void bind(auto& arguments) {
        arguments.positional(&Demo::repo, {.id = "repo"});
        arguments.positional(&Demo::number, {.id = "number"});
        arguments.option(&Demo::label, {.id = "label"});
        arguments.option(&Demo::day, {.id = "day", .delimiter = ','});
        arguments.option(&Demo::file, {.id = "file"});
        arguments.option(&Demo::owner, {.id = "owner", .default_value = "self"});
        arguments.option(&Demo::level, {.id = "level"});
        arguments.flag(&Demo::quiet, {.id = "quiet"});
        arguments.flag(&Demo::scope_self, {.id = "scope_self", .long_name = "self"});
        arguments.group(&Demo::window, std::string_view("Rows per window"));
    }
};

struct NoArguments {
    static constexpr SubcommandText subcommand{.name = "none", .about = "Nothing to give"};
};

const ArgDef& find(const ArgList& args, std::string_view id) {
    for (const ArgDef& arg : args) {
        if (arg.id == id) return arg;
    }
    throw std::runtime_error("no argument " + std::string(id));
}

MatchedArg stored(const ValueType& type, std::vector<std::string> values) { return MatchedArg{&type, std::move(values)}; }

struct DerivedCase {
    std::string_view id;
    std::string_view long_name;   // empty: positional
    std::string_view value_name;  // empty: a flag takes no value
    const ValueType* type;
    Action action;
    bool required;
};

TEST(Binding, TheIdAndTheFieldDecideNamesTypeActionAndPresence) {
    ArgList args;
    define_arguments<Demo>(args);
    const std::vector<DerivedCase> cases = {
        {"repo", "", "REPO", &vt::text, Action::Set, true},
        {"number", "", "NUMBER", &vt::i32, Action::Set, false},
        {"label", "label", "LABEL", &vt::text, Action::Append, false},
        {"day", "day", "DAY", &vt::text, Action::Append, false},
        {"file", "file", "FILE", &vt::path, Action::Set, true},
        {"owner", "owner", "OWNER", &vt::text, Action::Set, false},
        {"level", "level", "LEVEL", &vt::i16, Action::Set, true},
        {"quiet", "quiet", "", &vt::boolean, Action::SetTrue, false},
        {"scope_self", "self", "", &vt::boolean, Action::SetTrue, false},
        {"before_id", "before-id", "BEFORE_ID", &vt::i64, Action::Set, false},
        {"per_page", "per-page", "PER_PAGE", &vt::u32, Action::Set, false},
    };
    ASSERT_EQ(args.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const DerivedCase& c = cases[i];
        EXPECT_EQ(args[i].id, c.id) << "definition order";
        EXPECT_EQ(args[i].long_name, c.long_name) << c.id;
        EXPECT_EQ(args[i].value_name, c.value_name) << c.id;
        EXPECT_EQ(args[i].type, c.type) << c.id;
        EXPECT_EQ(args[i].action, c.action) << c.id;
        EXPECT_EQ(args[i].required, c.required) << c.id;
    }
    EXPECT_EQ(find(args, "day").delimiter, ',');
    EXPECT_EQ(find(args, "owner").default_value, "self");
    EXPECT_EQ(find(args, "per_page").help, "Rows per window");  // the group's context arrives
}

// The derived texts belong to the definition: they outlive the binding call
// and every copy of the list.
TEST(Binding, DerivedNamesLiveAsLongAsTheDefinition) {
    ArgList copy;
    {
        ArgList args;
        define_arguments<Demo>(args);
        copy = args;
    }
    EXPECT_EQ(find(copy, "per_page").long_name, "per-page");
    EXPECT_EQ(find(copy, "before_id").value_name, "BEFORE_ID");
}

TEST(Binding, ExtractionFillsEveryShapeAndLeavesUnboundArguments) {
    Matches matches{
        {"repo", stored(vt::text, {"r"})},
        {"label", stored(vt::text, {"b", "a", "b"})},
        {"day", stored(vt::text, {"mon", ""})},
        {"file", stored(vt::path, {"dir/\xff.md"})},
        {"owner", stored(vt::text, {"self"})},
        {"level", stored(vt::i16, {"-3"})},
        {"quiet", stored(vt::boolean, {"true"})},
        {"scope_self", stored(vt::boolean, {"false"})},
        {"per_page", stored(vt::u32, {"4294967295"})},
        {"unbound", stored(vt::text, {"stays"})},
    };
    const Demo demo = from_matches<Demo>(matches);
    EXPECT_EQ(demo.repo, "r");
    EXPECT_EQ(demo.number, std::nullopt);
    EXPECT_THAT(demo.label, ElementsAre("b", "a", "b"));
    ASSERT_TRUE(demo.day);
    EXPECT_THAT(*demo.day, ElementsAre("mon", ""));
    EXPECT_EQ(demo.file.native(), "dir/\xff.md");
    EXPECT_EQ(demo.level, -3);
    EXPECT_TRUE(demo.quiet);
    EXPECT_FALSE(demo.scope_self);
    EXPECT_EQ(demo.window.before_id, std::nullopt);
    EXPECT_EQ(demo.window.per_page, 4294967295u);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_TRUE(matches.contains("unbound"));
}

TEST(Binding, AbsentListsAndOptionalListsDiffer) {
    Matches matches{{"repo", stored(vt::text, {"r"})},
                    {"file", stored(vt::path, {"f"})},
                    {"owner", stored(vt::text, {"self"})},
                    {"level", stored(vt::i16, {"0"})},
                    {"quiet", stored(vt::boolean, {"false"})},
                    {"scope_self", stored(vt::boolean, {"false"})}};
    const Demo demo = from_matches<Demo>(matches);
    EXPECT_THAT(demo.label, IsEmpty());
    EXPECT_EQ(demo.day, std::nullopt);
    EXPECT_FALSE(demo.quiet);
}

TEST(Binding, AMissingRequiredArgumentIsTheFirstInBindOrder) {
    Matches matches{{"level", stored(vt::i16, {"1"})}};
    try {
        (void)from_matches<Demo>(matches);
        FAIL() << "no error";
    } catch (const CommandLineError& error) {
        EXPECT_EQ(error.short_form(), "the following required argument was not provided: repo");
    }
}

TEST(Binding, ASubcommandWithoutFieldsHasNoArgumentsToBuild) {
    constexpr SubcommandDef none = subcommand_def<NoArguments>();
    EXPECT_EQ(none.name, "none");
    EXPECT_EQ(none.define_arguments, nullptr);
    constexpr SubcommandDef demo = subcommand_def<Demo>();
    ASSERT_NE(demo.define_arguments, nullptr);
    ArgList args;
    demo.define_arguments(args);
    EXPECT_EQ(args.size(), 11u);
    Matches nothing;
    EXPECT_NO_THROW((void)from_matches<NoArguments>(nothing));
}

struct LongNamedPositional {
    std::string repo;
    static void bind(auto& arguments) { arguments.positional(&LongNamedPositional::repo, {.id = "repo", .long_name = "repo"}); }
};

struct LongNameSpelledOut {
    std::optional<std::uint32_t> per_page;
    static void bind(auto& arguments) {
        arguments.option(&LongNameSpelledOut::per_page, {.id = "per_page", .long_name = "per-page"});
    }
};

struct ValueNameSpelledOut {
    std::string repo;
    static void bind(auto& arguments) { arguments.positional(&ValueNameSpelledOut::repo, {.id = "repo", .value_name = "REPO"}); }
};

struct TypedByHand {
    std::string repo;
    static void bind(auto& arguments) {
        arguments.positional(&TypedByHand::repo, {.id = "repo", .type = &vt::i32});
    }
};

struct RequiredByHand {
    std::optional<std::string> note;
    static void bind(auto& arguments) {
        arguments.option(&RequiredByHand::note, {.id = "note", .required = true});
    }
};

template <class Record>
void define_only() {
    ArgList args;
    define_arguments<Record>(args);
}

TEST(BindingDeathTest, RefusesDefinitionsThatContradictTheirFields) {
    EXPECT_DEATH(define_only<LongNamedPositional>(), "Definition of `repo`: a positional argument has no long name");
    EXPECT_DEATH(define_only<LongNameSpelledOut>(), "Definition of `per_page`: the long name follows from the id");
    EXPECT_DEATH(define_only<ValueNameSpelledOut>(), "Definition of `repo`: the value name follows from the id");
    EXPECT_DEATH(define_only<TypedByHand>(), "Definition of `repo`: the field decides the value type");
    EXPECT_DEATH(define_only<RequiredByHand>(), "Definition of `note`: the field decides whether it is required");
}

}  // namespace
}  // namespace quarnel::cli
