// The binding of arguments to record fields: what a field decides about its
// argument, how values come back into a record, and the definitions it refuses.

#include "cli/engine/bind.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cli/engine/parser.hpp"

namespace quarnel::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A group of fields bound through Demo; its bind takes the group's context as an extra argument.
struct Window {
    std::optional<std::int64_t> before_id;
    std::optional<std::uint32_t> per_page;

    // The context reaches only per_page as its help; before_id is bound without one.
    static void bind(auto& arguments, std::string_view per_page_help) {
        arguments.option(&Window::before_id, {.id = "before_id"});
        arguments.option(&Window::per_page, {.id = "per_page", .help = per_page_help});
    }
};

// One field of every shape, a flag, a written long name, a default and a
// group with a context.
struct Demo {
    static constexpr SubcommandText subcommand{.name = "demo", .about = "A demo."};

    // Each field's type decides its argument: the plain string and path and the int16 are
    // required, while the optional, the vectors, the defaulted string and the flags are not.
    std::string repo;
    std::optional<std::int32_t> number;
    std::vector<std::string> label;
    std::optional<std::vector<std::string>> day;
    std::filesystem::path file;
    std::string owner = "self";
    std::int16_t level = 0;
    bool quiet = false;
    bool scope_self = false;
    Window window;

    // The calls' order is the definition order checked below; the group's two arguments come after
    // the nine of Demo's own.
    static void bind(auto& arguments) {
        arguments.positional(&Demo::repo, {.id = "repo"});
        arguments.positional(&Demo::number, {.id = "number"});
        arguments.option(&Demo::label, {.id = "label"});
        arguments.option(&Demo::day, {.id = "day", .delimiter = ','});
        arguments.option(&Demo::file, {.id = "file"});
        arguments.option(&Demo::owner, {.id = "owner", .has_default = true});
        arguments.option(&Demo::level, {.id = "level"});
        arguments.flag(&Demo::quiet, {.id = "quiet"});
        // A long name that differs from the one the id gives ("scope-self") is accepted; spelling
        // out the derived one is refused further down.
        arguments.flag(&Demo::scope_self, {.id = "scope_self", .long_name = "self"});
        // The string passed here arrives as per_page's help.
        arguments.group(&Demo::window, std::string_view("Rows per window"));
    }
};

// No bind member at all: subcommand_def then leaves define_arguments null.
struct NoArguments {
    static constexpr SubcommandText subcommand{.name = "none", .about = "Nothing to give"};
};

// Throwing on an unknown id makes a missing argument fail the test instead of reading past the
// list.
const ArgDef& find(const ArgList& args, std::string_view id) {
    for (const ArgDef& arg : args) {
        if (arg.id == id) return arg;
    }
    throw std::runtime_error("no argument " + std::string(id));
}

// A match as the parser stores it: the value type and the raw texts.
MatchedArg stored(const ValueType& type, std::vector<std::string> values) { return MatchedArg{&type, std::move(values)}; }

// The expected derivation for one argument, listed in definition order.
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
    // Rules read off the table: the long name is the id with '-' for '_' (per_page gives
    // per-page), the value name is the id in capitals, a positional has no long name and a flag no
    // value name.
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
    // A surplus or missing definition fails here before the loop indexes out of range.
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
    // Only the group's per_page carries the context as help.
    EXPECT_EQ(find(args, "per_page").help, "Rows per window");  // the group's context arrives
}

// The derived texts belong to the definition: they outlive the binding call
// and every copy of the list.
TEST(Binding, DerivedNamesLiveAsLongAsTheDefinition) {
    // The copy outlives `args`, so its derived names must belong to each definition rather than to
    // the binding call.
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
    // Texts as the parser keeps them: the largest uint32, an empty list element, a path with a
    // byte that is not UTF-8, and an id no field binds.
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
    // from_matches removes each entry it binds; the checks at the end show only "unbound" is left
    // behind.
    const Demo demo = from_matches<Demo>(matches);
    EXPECT_EQ(demo.repo, "r");
    EXPECT_EQ(demo.number, std::nullopt);
    EXPECT_THAT(demo.label, ElementsAre("b", "a", "b"));
    ASSERT_TRUE(demo.day);
    EXPECT_THAT(*demo.day, ElementsAre("mon", ""));
    // The path keeps the stored bytes unchanged.
    EXPECT_EQ(demo.file.native(), "dir/\xff.md");
    EXPECT_EQ(demo.level, -3);
    EXPECT_TRUE(demo.quiet);
    EXPECT_FALSE(demo.scope_self);
    EXPECT_EQ(demo.window.before_id, std::nullopt);
    // 4294967295 converts without overflow into the uint32 field.
    EXPECT_EQ(demo.window.per_page, 4294967295u);
    ASSERT_EQ(matches.size(), 1u);
    EXPECT_TRUE(matches.contains("unbound"));
}

TEST(Binding, AbsentListsAndOptionalListsDiffer) {
    // label and day are absent, the same for both, yet the fields come out differently below.
    Matches matches{{"repo", stored(vt::text, {"r"})},
                    {"file", stored(vt::path, {"f"})},
                    {"owner", stored(vt::text, {"self"})},
                    {"level", stored(vt::i16, {"0"})},
                    {"quiet", stored(vt::boolean, {"false"})},
                    {"scope_self", stored(vt::boolean, {"false"})}};
    const Demo demo = from_matches<Demo>(matches);
    // A plain vector with no match is empty, while the optional vector stays nullopt, so an absent
    // option can be told from an empty one.
    EXPECT_THAT(demo.label, IsEmpty());
    EXPECT_EQ(demo.day, std::nullopt);
    EXPECT_FALSE(demo.quiet);
}

TEST(Binding, AMissingRequiredArgumentIsTheFirstInBindOrder) {
    // Only level is given; repo and file are both missing, and the error names repo, the first in
    // bind order.
    Matches matches{{"level", stored(vt::i16, {"1"})}};
    try {
        (void)from_matches<Demo>(matches);
        FAIL() << "no error";
    } catch (const CommandLineError& error) {
        EXPECT_EQ(error.short_form(), "the following required argument was not provided: repo");
    }
}

TEST(Binding, ASubcommandWithoutFieldsHasNoArgumentsToBuild) {
    // constexpr: the definition is built at compile time.
    constexpr SubcommandDef none = subcommand_def<NoArguments>();
    EXPECT_EQ(none.name, "none");
    EXPECT_EQ(none.define_arguments, nullptr);
    constexpr SubcommandDef demo = subcommand_def<Demo>();
    ASSERT_NE(demo.define_arguments, nullptr);
    ArgList args;
    demo.define_arguments(args);
    // Nine of Demo's own arguments plus the group's two.
    EXPECT_EQ(args.size(), 11u);
    Matches nothing;
    // With no fields there is nothing to bind, so an empty match set is enough.
    EXPECT_NO_THROW((void)from_matches<NoArguments>(nothing));
}

// An enumeration of the test's own, as a program adds one.
enum class Shade { Light, Dark };
// Indexed by enumerator value (Light 0, Dark 1); text() relies on this order.
constexpr std::string_view kShadeNames[] = {"light", "dark"};

}  // namespace

// An explicit specialization must be declared in a namespace that encloses ValueTraits, so it sits
// outside the anonymous namespace.
template <>
struct ValueTraits<Shade> {
    static constexpr ValueType type{.name = "Shade", .kind = ValueKind::Enum, .possible_values = kShadeNames};
    // Any text but the two names yields nullopt.
    static std::optional<Shade> convert(const std::string& stored) {
        if (stored == kShadeNames[0]) return Shade::Light;
        if (stored == kShadeNames[1]) return Shade::Dark;
        return std::nullopt;
    }
    static std::string text(Shade value) { return std::string(kShadeNames[static_cast<std::size_t>(value)]); }
};

namespace {

// A default of every kind, each the field's initial value.
struct Defaults {
    static constexpr SubcommandText subcommand{.name = "defaults", .about = "Defaults of every kind"};

    // Initial values at the edges of their types (-32768, 4294967295) show the default text
    // survives a round trip.
    std::string name;
    std::string owner = "self";
    std::filesystem::path file = "dir/SKILL.md";
    bool fast = true;
    std::int16_t level = -32768;
    std::uint32_t size = 4294967295;
    Shade shade = Shade::Dark;

    static void bind(auto& arguments) {
        // No default, so this positional stays required.
        arguments.positional(&Defaults::name, {.id = "name"});
        arguments.positional(&Defaults::owner, {.id = "owner", .has_default = true});
        arguments.option(&Defaults::file, {.id = "file", .has_default = true});
        // A bool bound as an option, not as a flag, so it may take a default.
        arguments.option(&Defaults::fast, {.id = "fast", .has_default = true});
        arguments.option(&Defaults::level, {.id = "level", .has_default = true});
        arguments.option(&Defaults::size, {.id = "size", .has_default = true});
        arguments.option(&Defaults::shade, {.id = "shade", .has_default = true});
    }
};

TEST(Binding, ADefaultIsTheFieldsInitialValueWrittenAsText) {
    ArgList args;
    define_arguments<Defaults>(args);
    // Each pair gives the default text the field's initial value should be written as; empty means
    // no default.
    const std::vector<std::pair<std::string_view, std::string_view>> written = {
        {"name", ""},          // required: no default
        {"owner", "self"},     // text as it is
        {"file", "dir/SKILL.md"},
        {"fast", "true"},      // "true" or "false"
        {"level", "-32768"},   // decimal
        {"size", "4294967295"},
        {"shade", "dark"},     // the enumeration's text
    };
    ASSERT_EQ(args.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(args[i].id, written[i].first);
        EXPECT_EQ(args[i].default_value, written[i].second) << written[i].first;
        // An argument is required exactly when it has no default text.
        EXPECT_EQ(args[i].required, written[i].second.empty()) << written[i].first;
    }
}

// Parsed with every defaulted argument absent, the record is `Defaults{}`.
TEST(Binding, AbsentDefaultsParseBackToTheInitialValues) {
    // Static, so the pointers held in kSubcommands and `command` refer to objects that stay alive.
    static constexpr SubcommandDef kDefaults = subcommand_def<Defaults>();
    static const SubcommandDef* const kSubcommands[] = {&kDefaults};
    const CommandDef command{.name = "test", .subcommands = kSubcommands};
    // The program name, the subcommand and the one required positional; every defaulted argument
    // is left out.
    const std::vector<std::string> words = {"test", "defaults", "n"};
    ParseOutcome outcome = parse(command, words);
    // On failure the parser's exit text is printed.
    ASSERT_TRUE(std::holds_alternative<ParsedLine>(outcome)) << std::get<ParseExit>(outcome).text;
    const Defaults parsed = from_matches<Defaults>(std::get<ParsedLine>(outcome).matches);
    const Defaults initial{};
    EXPECT_EQ(parsed.name, "n");
    EXPECT_EQ(parsed.owner, initial.owner);
    EXPECT_EQ(parsed.file, initial.file);
    EXPECT_EQ(parsed.fast, initial.fast);
    EXPECT_EQ(parsed.level, initial.level);
    EXPECT_EQ(parsed.size, initial.size);
    EXPECT_EQ(parsed.shade, initial.shade);
}

// One field of each kind that a refused definition is bound to.
struct Refusable {
    // One field per refusal kind: a string with an initial value, an empty string, an optional,
    // and flags starting false and true.
    std::string text = "t";
    std::string empty;
    std::optional<std::string> maybe;
    bool off = false;
    bool on = true;
};

using Binder = void (*)(ArgumentDefinition<Refusable>&, ArgDef);

// Each wrapper makes one binding call, so a case table can choose among them.
void positional_text(ArgumentDefinition<Refusable>& a, ArgDef def) { a.positional(&Refusable::text, std::move(def)); }
void option_text(ArgumentDefinition<Refusable>& a, ArgDef def) { a.option(&Refusable::text, std::move(def)); }
void option_empty(ArgumentDefinition<Refusable>& a, ArgDef def) { a.option(&Refusable::empty, std::move(def)); }
void option_maybe(ArgumentDefinition<Refusable>& a, ArgDef def) { a.option(&Refusable::maybe, std::move(def)); }
void flag_off(ArgumentDefinition<Refusable>& a, ArgDef def) { a.flag(&Refusable::off, std::move(def)); }
void flag_on(ArgumentDefinition<Refusable>& a, ArgDef def) { a.flag(&Refusable::on, std::move(def)); }

struct RefusedCase {
    std::string_view name;
    Binder bind;
    ArgDef def;
    std::string_view message;
};

// The list is thrown away; each case expects the process to die inside `bind`.
void define_one(Binder bind, const ArgDef& def) {
    ArgList args;
    ArgumentDefinition<Refusable> definition(args);
    bind(definition, def);
}

TEST(BindingDeathTest, RefusesDefinitionsThatContradictTheirIdsOrFields) {
    // Each case breaks one rule; the message is matched as a regular expression, and none of these
    // holds a character with special meaning.
    const std::vector<RefusedCase> cases = {
        {.name = "positional_with_a_long_name",
         .bind = positional_text,
         .def = {.id = "repo", .long_name = "repo"},
         .message = "Definition of `repo`: a positional argument has no long name"},
        {.name = "long_name_spelled_as_the_id_gives_it",
         .bind = option_maybe,
         .def = {.id = "per_page", .long_name = "per-page"},
         .message = "Definition of `per_page`: the long name follows from the id"},
        {.name = "value_name_spelled_out",
         .bind = positional_text,
         .def = {.id = "repo", .value_name = "REPO"},
         .message = "Definition of `repo`: the value name follows from the id"},
        {.name = "type_by_hand",
         .bind = positional_text,
         .def = {.id = "repo", .type = &vt::i32},
         .message = "Definition of `repo`: the field decides the value type"},
        {.name = "action_by_hand",
         .bind = option_maybe,
         .def = {.id = "note", .action = Action::Append},
         .message = "Definition of `note`: the field or the call decides the action"},
        {.name = "required_by_hand",
         .bind = option_maybe,
         .def = {.id = "note", .required = true},
         .message = "Definition of `note`: the field decides whether it is required"},
        {.name = "default_spelled_out",
         .bind = option_text,
         .def = {.id = "owner", .default_value = "self"},
         .message = "Definition of `owner`: the field's initial value is the default"},
        {.name = "default_of_an_optional_field",
         .bind = option_maybe,
         .def = {.id = "note", .has_default = true},
         .message = "Definition of `note`: only a plain field has a default"},
        {.name = "empty_default",
         .bind = option_empty,
         .def = {.id = "note", .has_default = true},
         .message = "Definition of `note`: an empty default cannot be told from none"},
        {.name = "flag_with_a_default",
         .bind = flag_off,
         .def = {.id = "quiet", .has_default = true},
         .message = "Definition of `quiet`: a flag is false unless given"},
        {.name = "flag_whose_field_starts_true",
         .bind = flag_on,
         .def = {.id = "quiet"},
         .message = "Definition of `quiet`: a flag is false unless given"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A death test runs the statement in a child process, so each refused definition dies
        // there and the loop goes on.
        EXPECT_DEATH(define_one(c.bind, c.def), std::string(c.message));
    }
}

}  // namespace
}  // namespace quarnel::cli
