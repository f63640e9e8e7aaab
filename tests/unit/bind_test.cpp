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
    std::optional<std::int64_t> from;
    std::optional<std::uint32_t> size;

    static void bind(auto& arguments, std::string_view size_help) {
        arguments.option(&Window::from, {.id = "from", .long_name = "from", .value_name = "FROM"});
        arguments.option(&Window::size, {.id = "size", .long_name = "size", .value_name = "SIZE", .help = size_help});
    }
};

// One field of every shape, a flag, a default and a group with a context.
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
    Window window;

    static void bind(auto& arguments) {
        arguments.positional(&Demo::repo, {.id = "repo", .value_name = "REPO"});
        arguments.positional(&Demo::number, {.id = "number", .value_name = "NUMBER"});
        arguments.option(&Demo::label, {.id = "label", .long_name = "label", .value_name = "LABEL"});
        arguments.option(&Demo::day, {.id = "day", .long_name = "day", .value_name = "DAY", .delimiter = ','});
        arguments.option(&Demo::file, {.id = "file", .long_name = "file", .value_name = "FILE"});
        arguments.option(&Demo::owner, {.id = "owner", .long_name = "owner", .value_name = "OWNER", .default_value = "self"});
        arguments.option(&Demo::level, {.id = "level", .long_name = "level", .value_name = "LEVEL"});
        arguments.flag(&Demo::quiet, {.id = "quiet", .long_name = "quiet"});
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
    const ValueType* type;
    Action action;
    bool required;
};

TEST(Binding, TheFieldDecidesTypeActionAndPresence) {
    ArgList args;
    define_arguments<Demo>(args);
    const std::vector<DerivedCase> cases = {
        {"repo", &vt::text, Action::Set, true},       {"number", &vt::i32, Action::Set, false},
        {"label", &vt::text, Action::Append, false},  {"day", &vt::text, Action::Append, false},
        {"file", &vt::path, Action::Set, true},       {"owner", &vt::text, Action::Set, false},
        {"level", &vt::i16, Action::Set, true},       {"quiet", &vt::boolean, Action::SetTrue, false},
        {"from", &vt::i64, Action::Set, false},       {"size", &vt::u32, Action::Set, false},
    };
    ASSERT_EQ(args.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const DerivedCase& c = cases[i];
        EXPECT_EQ(args[i].id, c.id) << "definition order";
        EXPECT_EQ(args[i].type, c.type) << c.id;
        EXPECT_EQ(args[i].action, c.action) << c.id;
        EXPECT_EQ(args[i].required, c.required) << c.id;
    }
    EXPECT_EQ(find(args, "day").delimiter, ',');
    EXPECT_EQ(find(args, "owner").default_value, "self");
    EXPECT_EQ(find(args, "size").help, "Rows per window");  // the group's context arrives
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
        {"size", stored(vt::u32, {"4294967295"})},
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
    EXPECT_EQ(demo.window.from, std::nullopt);
    EXPECT_EQ(demo.window.size, 4294967295u);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_TRUE(matches.contains("unbound"));
}

TEST(Binding, AbsentListsAndOptionalListsDiffer) {
    Matches matches{{"repo", stored(vt::text, {"r"})},
                    {"file", stored(vt::path, {"f"})},
                    {"owner", stored(vt::text, {"self"})},
                    {"level", stored(vt::i16, {"0"})},
                    {"quiet", stored(vt::boolean, {"false"})}};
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
    EXPECT_EQ(args.size(), 10u);
    Matches nothing;
    EXPECT_NO_THROW((void)from_matches<NoArguments>(nothing));
}

struct LongNamedPositional {
    std::string repo;
    static void bind(auto& arguments) { arguments.positional(&LongNamedPositional::repo, {.id = "repo", .long_name = "repo"}); }
};

struct OptionWithoutName {
    std::optional<std::string> note;
    static void bind(auto& arguments) { arguments.option(&OptionWithoutName::note, {.id = "note"}); }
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
        arguments.option(&RequiredByHand::note, {.id = "note", .long_name = "note", .required = true});
    }
};

template <class Record>
void define_only() {
    ArgList args;
    define_arguments<Record>(args);
}

TEST(BindingDeathTest, RefusesDefinitionsThatContradictTheirFields) {
    EXPECT_DEATH(define_only<LongNamedPositional>(), "Definition of `repo`: a positional argument has no long name");
    EXPECT_DEATH(define_only<OptionWithoutName>(), "Definition of `note`: an option needs a long name");
    EXPECT_DEATH(define_only<TypedByHand>(), "Definition of `repo`: the field decides the value type");
    EXPECT_DEATH(define_only<RequiredByHand>(), "Definition of `note`: the field decides whether it is required");
}

}  // namespace
}  // namespace quarnel::cli
