/*
 * Drives the command-line parser through one fixed command definition: a top-level --env/-E option
 * and four subcommands, one of which (demo) carries every argument kind the engine offers. run
 * puts a program path in front of the words and calls parse, whose outcome is either a ParsedLine,
 * holding the chosen subcommand and values per argument id, or a ParseExit, holding a status and
 * the text to print. Table helpers check accepted lines by their values and refused lines by a
 * piece of their error text, tracing each row by its words. Help, version and error layouts are
 * compared whole or by fragment, and a build counter checks that only the chosen subcommand's
 * arguments get defined.
 */
#include "cli/engine/parser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quarnel::cli {
namespace {

// Value types of these tests; every ArgDef below names its type explicitly.
const ValueType kText{"text", ValueKind::Text};
const ValueType kPath{"path", ValueKind::Path};
const ValueType kBool{"bool", ValueKind::Bool};
const ValueType kI16{"i16", ValueKind::I16};
const ValueType kI32{"i32", ValueKind::I32};
const ValueType kI64{"i64", ValueKind::I64};
const ValueType kU32{"u32", ValueKind::U32};
// The order of these names is the order the parser prints under "[possible values: ...]", and the
// nearest one is offered as a tip when a value misses.
constexpr std::string_view kReviewStatusNames[] = {"open", "approved", "changes", "closed"};
const ValueType kReviewStatus{"ReviewStatus", ValueKind::Enum, kReviewStatusNames};
constexpr std::string_view kRoleNames[] = {"owner", "member"};
const ValueType kRole{"Role", ValueKind::Enum, kRoleNames};

// Matches exactly and by case, so "Activity" and an empty value are refused; the parser shows this
// message as the cause after "invalid value '...' for '--sort <SORT>': ".
void check_sort(std::string_view text) {
    if (text != "activity" && text != "-activity") throw AppError("sort must be one of: activity, -activity");
}
// A sort key has no list of names; check_sort alone decides. A value that is not valid UTF-8 is
// refused before check_sort is reached, with the UTF-8 message instead.
const ValueType kSort{"Sort", ValueKind::SortKey, {}, check_sort};

// One subcommand that carries every kind of argument the engine knows.
void define_demo(ArgList& args) {
    // An empty long_name makes an argument positional. Positionals are filled in definition order,
    // so the first free word goes to repo and the second to number.
    args.push_back({.id = "repo", .long_name = "", .value_name = "REPO", .type = &kText, .required = true, .help = "Repo locator"});
    args.push_back({.id = "number", .long_name = "", .value_name = "NUMBER", .type = &kI32, .help = "Thread number"});
    args.push_back({.id = "page", .long_name = "page", .value_name = "PAGE", .type = &kU32, .help = "Page number"});
    // allow_hyphen_values lets a separate word such as "-activity" be taken as this option's
    // value, where --before-id refuses "-5" unless it is attached with '='.
    args.push_back({.id = "sort", .long_name = "sort", .value_name = "SORT", .type = &kSort, .allow_hyphen_values = true});
    // Append makes the option repeatable. Each occurrence adds its value in order, keeping
    // duplicates, so "open closed open" stays three values.
    args.push_back({.id = "status", .long_name = "status", .value_name = "STATUS", .type = &kReviewStatus,
                    .action = Action::Append});
    args.push_back({.id = "search", .long_name = "search", .value_name = "SEARCH", .type = &kText});
    args.push_back({.id = "name", .long_name = "name", .value_name = "NAME", .type = &kText});
    args.push_back({.id = "before_id", .long_name = "before-id", .value_name = "BEFORE_ID", .type = &kI64});
    args.push_back({.id = "approvals", .long_name = "approvals", .value_name = "APPROVALS", .type = &kI16});
    // When --lease is not given, its match still holds "60", as the first accepted row in the test
    // below shows.
    args.push_back({.id = "lease", .long_name = "lease", .value_name = "LEASE", .type = &kI32, .default_value = "60"});
    // Each value is split at every comma with empty pieces kept, so ",Mon,,Fri" followed by "Sat"
    // yields "", "Mon", "", "Fri", "Sat".
    args.push_back({.id = "days", .long_name = "days", .value_name = "DAYS", .type = &kText, .action = Action::Append,
                    .delimiter = ','});
    // A SetTrue flag takes no value: "--self=true" is refused. When the flag is absent its match
    // holds "false", and giving it twice is refused.
    args.push_back({.id = "scope_self", .long_name = "self", .value_name = "", .type = &kBool, .action = Action::SetTrue});
    // With a default of "true", --fast reads "true" whether or not it is given.
    args.push_back({.id = "fast", .long_name = "fast", .value_name = "", .type = &kBool, .action = Action::SetTrue, .default_value = "true"});
    // require_equals accepts only "--enabled=value". Both a separate value and a bare --enabled
    // are refused, and usage shows it as '--enabled=<ENABLED>'.
    args.push_back({.id = "enabled", .long_name = "enabled", .value_name = "ENABLED", .type = &kBool,
                    .require_equals = true});
    // default_missing supplies "forever" when --wait is last or is followed by an option or "--".
    // An attached empty value ("--wait=") gives "" rather than the default.
    args.push_back({.id = "wait", .long_name = "wait", .value_name = "WAIT", .type = &kText, .default_missing = "forever"});
    args.push_back({.id = "file", .long_name = "file", .value_name = "FILE", .type = &kPath});
    // A conflict is refused whichever side comes first, and the error names the later argument as
    // the one that cannot be used with the earlier one.
    args.push_back({.id = "thread", .long_name = "thread", .value_name = "THREAD", .type = &kI32,
                    .conflicts = {"pull", "review"}});
    // requires_ works one way only: --reply needs --thread, but --thread alone is accepted.
    args.push_back({.id = "reply", .long_name = "reply", .value_name = "REPLY", .type = &kI32,
                    .conflicts = {"pull", "review"}, .requires_ = {"thread"}});
    args.push_back({.id = "pull", .long_name = "pull", .value_name = "PULL", .type = &kI32});
    args.push_back({.id = "review", .long_name = "review", .value_name = "REVIEW", .type = &kText, .requires_ = {"pull"}});
}

// A small subcommand whose help is compared whole.
void define_member(ArgList& args) {
    // A required option defined before the positionals is listed first, both in the
    // missing-arguments error and in the usage line ("--role <ROLE> <TEAM> [USERNAME]").
    args.push_back({.id = "role", .long_name = "role", .value_name = "ROLE", .type = &kRole, .required = true,
                    .help = "Member role"});
    args.push_back({.id = "team", .long_name = "", .value_name = "TEAM", .type = &kText, .required = true, .help = "Team slug"});
    // A positional with a default is shown as optional, "[USERNAME]", and its help ends with
    // "[default: self]".
    args.push_back({.id = "username", .long_name = "", .value_name = "USERNAME", .type = &kText, .default_value = "self", .help = "Username"});
    args.push_back({.id = "note", .long_name = "note", .value_name = "NOTE", .type = &kText});
}

// Counts calls of the tripwire subcommand's define function; the last test resets it and reads it.
int tripwire_builds = 0;

// A null define function gives a subcommand with no arguments of its own, whose help lists only
// -h. Its long text is empty, so its --help falls back to the short text.
const SubcommandDef kGetSelf{"get-self", "Get the authenticated user", "", nullptr};
// The short text is used in the Commands list and in -h, the long text in --help.
const SubcommandDef kDemo{"demo", "Exercise every option.", "Exercise every option.\n\nExample:\n\n  demo r --page 2",
                          define_demo};
const SubcommandDef kMember{"member", "Add a member.", "Add a member.\n\nExample:\n\n  member team alice --role owner",
                            define_member};
const SubcommandDef kTripwire{"tripwire", "Never built", "", [](ArgList&) { ++tripwire_builds; }};
// The order of this array is the order of the Commands section, where the parser appends its own
// help entry last.
const SubcommandDef* const kSubcommands[] = {&kGetSelf, &kDemo, &kMember, &kTripwire};

// Built once on first call and then shared by every test. Top-level args here hold only env,
// reachable as -E or --env.
const CommandDef& test_command() {
    static const CommandDef def{
        .name = "quarnel-cli",
        .version = "0.2.0",
        .about = "Test API CLI",
        .long_about = "Test API CLI.\n\nTalks to the test API.\n  QUARNEL_API_URL  Base URL",
        .args = {{.id = "env", .long_name = "env", .value_name = "ENV", .type = &kPath,
                  .help = "Load environment variables from the given dotenv file before parsing", .short_name = 'E'}},
        .subcommands = kSubcommands,
    };
    // The reference stays valid for the whole run because def is a function-local static.
    return def;
}

// The program word comes first, as at index 0 of a real argument list. Its default is a full path,
// and messages show only its last part, "quarnel-cli".
ParseOutcome run(std::vector<std::string> words, std::string program = "/usr/local/bin/quarnel-cli") {
    words.insert(words.begin(), std::move(program));
    return parse(test_command(), words);
}

// Brackets every word so empty words and spaces stay visible in a trace: {"demo", ""} becomes "
// [demo] []".
std::string shown(const std::vector<std::string>& words) {
    std::string text;
    for (const auto& word : words) text += " [" + word + "]";
    return text;
}

using Values = std::vector<std::string>;

// expected pairs an argument id with its full list of values, compared exactly. Each id in absent
// must have no match at all.
struct Accepted {
    std::vector<std::string> words;
    std::vector<std::pair<std::string, Values>> expected;
    std::vector<std::string> absent{};
};

// A refused line reports the parser's text and moves on to the next row. Each missing id is
// reported on its own so one row can show several faults.
void expect_accepted(const std::vector<Accepted>& rows) {
    for (const Accepted& row : rows) {
        SCOPED_TRACE(shown(row.words));
        const ParseOutcome outcome = run(row.words);
        const auto* line = std::get_if<ParsedLine>(&outcome);
        if (line == nullptr) {
            ADD_FAILURE() << std::get<ParseExit>(outcome).text;
            continue;
        }
        for (const auto& [id, values] : row.expected) {
            const auto found = line->matches.find(id);
            if (found == line->matches.end()) {
                ADD_FAILURE() << "no match for " << id;
                continue;
            }
            EXPECT_EQ(found->second.values, values) << id;
        }
        for (const auto& id : row.absent) EXPECT_FALSE(line->matches.contains(id)) << id;
    }
}

struct Refused {
    std::vector<std::string> words;
    std::string message;  // a part of the error text
};

// Every refusal must exit with status 2 and begin with "error: ", and the given message need only
// appear somewhere in the text.
void expect_refused(const std::vector<Refused>& rows) {
    for (const Refused& row : rows) {
        SCOPED_TRACE(shown(row.words));
        const ParseOutcome outcome = run(row.words);
        const auto* exit = std::get_if<ParseExit>(&outcome);
        if (exit == nullptr) {
            ADD_FAILURE() << "parsed";
            continue;
        }
        EXPECT_EQ(exit->status, 2);
        EXPECT_NE(exit->text.find(row.message), std::string::npos) << exit->text;
        EXPECT_TRUE(exit->text.starts_with("error: ")) << exit->text;
    }
}

// When the line parses, the failed expectation is recorded and {-1, ""} is returned, so the
// caller's comparisons also fail instead of std::get throwing.
ParseExit exit_of(std::vector<std::string> words) {
    const ParseOutcome outcome = run(std::move(words));
    EXPECT_TRUE(std::holds_alternative<ParseExit>(outcome));
    return std::holds_alternative<ParseExit>(outcome) ? std::get<ParseExit>(outcome) : ParseExit{-1, ""};
}

// The first row checks defaults and absences. The last shows that options may come before the
// positionals: "r" still fills repo and "7" fills number.
TEST(ParserTest, AcceptsValuesInEachForm) {
    expect_accepted({
        {{"demo", "r"}, {{"repo", {"r"}}, {"scope_self", {"false"}}, {"fast", {"true"}}, {"lease", {"60"}}},
         {"number", "page", "wait", "status", "days"}},
        {{"demo", "r", "--sort", "-activity"}, {{"sort", {"-activity"}}}},
        {{"demo", "r", "--sort=-activity"}, {{"sort", {"-activity"}}}},
        {{"demo", "r", "--before-id=-5"}, {{"before_id", {"-5"}}}},
        {{"demo", "r", "--search=-x"}, {{"search", {"-x"}}}},
        {{"demo", "r", "--search", "-"}, {{"search", {"-"}}}},
        {{"demo", "-"}, {{"repo", {"-"}}}},
        {{"demo", "r", "--search="}, {{"search", {""}}}},
        {{"demo", "r", "--name", "a=b"}, {{"name", {"a=b"}}}},
        {{"demo", "r", "--file", "\xff\xfe"}, {{"file", {"\xff\xfe"}}}},
        {{"demo", "--page", "2", "r", "7"}, {{"repo", {"r"}}, {"number", {"7"}}, {"page", {"2"}}}},
    });
}

// A separate word starting with '-' is read as an option, not a value. The tip then points to "--"
// or to the attached form, which the accepted rows above take.
TEST(ParserTest, RefusesValuesThatBeginWithHyphenUnlessAttachedOrAllowed) {
    expect_refused({
        {{"demo", "-5"}, "error: unexpected argument '-5' found\n\n  tip: to pass '-5' as a value, use '-- -5'"},
        {{"demo", "r", "--before-id", "-5"},
         "a value is required for '--before-id <BEFORE_ID>' but none was supplied\n\n"
         "  tip: to pass '-5' as a value, use '--before-id=-5'"},
        {{"demo", "r", "--search"}, "a value is required for '--search <SEARCH>' but none was supplied"},
        {{"demo", "r", "--search", "--self"}, "a value is required for '--search <SEARCH>'"},
    });
}

// Only the attached form gets past require_equals, and "false" is a valid boolean there.
TEST(ParserTest, RequireEqualsTakesOnlyTheAttachedForm) {
    expect_accepted({{{"demo", "r", "--enabled=false"}, {{"enabled", {"false"}}}}});
    expect_refused({
        {{"demo", "r", "--enabled", "true"}, "equal sign is needed when assigning values to '--enabled=<ENABLED>'"},
        {{"demo", "r", "--enabled"}, "equal sign is needed when assigning values to '--enabled=<ENABLED>'"},
    });
}

// Appending options repeat freely, while single options and flags are refused on a second use. "s"
// fails the i32 positional, and a third positional word has no place.
TEST(ParserTest, OccurrencesOfFlagsSingleAndRepeatedOptions) {
    expect_accepted({
        {{"demo", "r", "--self", "--fast"}, {{"scope_self", {"true"}}, {"fast", {"true"}}}},
        {{"demo", "r", "--status", "open", "--status", "closed", "--status", "open"},
         {{"status", {"open", "closed", "open"}}}},
        {{"demo", "r", "--lease", "5"}, {{"lease", {"5"}}}},
    });
    expect_refused({
        {{"demo", "r", "--self=true"}, "unexpected value 'true' for '--self' found; no more were expected"},
        {{"demo", "r", "--self", "--self"}, "the argument '--self' cannot be used multiple times"},
        {{"demo", "r", "--page", "1", "--page", "2"}, "the argument '--page <PAGE>' cannot be used multiple times"},
        {{"demo", "r", "s"}, "invalid value 's' for '<NUMBER>'"},
        {{"demo", "r", "1", "extra"}, "unexpected argument 'extra' found"},
    });
}

// Without a delimiter the comma stays inside the one value, which then fails the enumeration as a
// whole.
TEST(ParserTest, DelimiterSplitsEveryValueKeepingEmptyPieces) {
    expect_accepted({
        {{"demo", "r", "--days", ",Mon,,Fri", "--days", "Sat"}, {{"days", {"", "Mon", "", "Fri", "Sat"}}}},
        {{"demo", "r", "--days="}, {{"days", {""}}}},
    });
    // A repeated option without a delimiter keeps a comma inside its one value.
    expect_refused({{{"demo", "r", "--status", "open,closed"}, "invalid value 'open,closed' for '--status <STATUS>'"}});
}

// Each integer type is held to its own exact range. A leading '+' and leading zeros are accepted
// and the stored value is normalised, so "+007" becomes "7". After "--", "-5" is a positional
// number.
TEST(ParserTest, IntegersAreDecimalWithinTheirExactRange) {
    expect_accepted({
        {{"demo", "r", "--page", "0"}, {{"page", {"0"}}}},
        {{"demo", "r", "--page", "4294967295"}, {{"page", {"4294967295"}}}},
        {{"demo", "r", "--page", "+007"}, {{"page", {"7"}}}},
        {{"demo", "r", "--approvals=-32768", "--lease", "2147483647"}, {{"approvals", {"-32768"}}, {"lease", {"2147483647"}}}},
        {{"demo", "r", "--approvals", "32767", "--before-id", "9223372036854775807"},
         {{"approvals", {"32767"}}, {"before_id", {"9223372036854775807"}}}},
        {{"demo", "r", "--before-id=-9223372036854775808"}, {{"before_id", {"-9223372036854775808"}}}},
        {{"demo", "--", "r", "-5"}, {{"number", {"-5"}}}},
    });
    // Anything other than an optional sign and decimal digits is refused, including hex, a leading
    // space, exponents and a bare "+". Digits past the i64 range still get the range message
    // rather than a parse failure.
    expect_refused({
        {{"demo", "r", "--page", "4294967296"},
         "invalid value '4294967296' for '--page <PAGE>': 4294967296 is not in 0..=4294967295"},
        {{"demo", "r", "--page=-1"}, "invalid value '-1' for '--page <PAGE>': -1 is not in 0..=4294967295"},
        {{"demo", "r", "--page="}, "invalid value '' for '--page <PAGE>': expected a decimal integer"},
        {{"demo", "r", "--page", "0x10"}, "'0x10' for '--page <PAGE>': expected a decimal integer"},
        {{"demo", "r", "--page", " 5"}, "' 5' for '--page <PAGE>': expected a decimal integer"},
        {{"demo", "r", "--page", "1e3"}, "expected a decimal integer"},
        {{"demo", "r", "--page", "+"}, "expected a decimal integer"},
        {{"demo", "r", "--approvals", "32768"}, "32768 is not in -32768..=32767"},
        {{"demo", "r", "--approvals=-32769"}, "-32769 is not in -32768..=32767"},
        {{"demo", "r", "--lease", "2147483648"}, "2147483648 is not in -2147483648..=2147483647"},
        {{"demo", "r", "--before-id", "9223372036854775808"}, "is not in -9223372036854775808..=9223372036854775807"},
        {{"demo", "r", "--before-id", "99999999999999999999999"}, "99999999999999999999999 is not in"},
        {{"demo", "r", "--page", "\xff"}, "invalid value '\xEF\xBF\xBD' for '--page <PAGE>'"},
    });
}

// Booleans and enum names match by exact case and spacing. A near miss such as "True" or "opn"
// gets a similar-value tip.
TEST(ParserTest, BooleanValuesAndEnumerationsMatchExactly) {
    expect_accepted({
        {{"demo", "r", "--enabled=true"}, {{"enabled", {"true"}}}},
        {{"demo", "r", "--status", "changes"}, {{"status", {"changes"}}}},
    });
    expect_refused({
        {{"demo", "r", "--enabled=yes"}, "invalid value 'yes' for '--enabled=<ENABLED>'\n  [possible values: true, false]\n"},
        {{"demo", "r", "--enabled=True"}, "tip: a similar value exists: 'true'"},
        {{"demo", "r", "--status", "opn"},
         "invalid value 'opn' for '--status <STATUS>'\n  [possible values: open, approved, changes, closed]\n\n"
         "  tip: a similar value exists: 'open'\n"},
        {{"demo", "r", "--status", "Open"}, "invalid value 'Open' for '--status <STATUS>'"},
        {{"demo", "r", "--status", " open"}, "invalid value ' open'"},
        {{"demo", "r", "--status", "\xff" "open"}, "invalid value '\xEF\xBF\xBDopen' for '--status <STATUS>'"},
    });
}

// For a sort key, the validator's message becomes the cause. Invalid UTF-8 is caught first and
// gets the UTF-8 message instead.
TEST(ParserTest, SortKeysReportTheirMessageAsTheCause) {
    expect_refused({
        {{"demo", "r", "--sort", "Activity"},
         "error: invalid value 'Activity' for '--sort <SORT>': sort must be one of: activity, -activity\n"},
        {{"demo", "r", "--sort="}, "invalid value '' for '--sort <SORT>': sort must be one of"},
        {{"demo", "r", "--sort", "\xff"}, "error: invalid UTF-8 was detected in the value of '--sort <SORT>'\n"},
    });
}

// Text values, positional or not, must be well-formed UTF-8; the refused rows hold malformed
// sequences and the accepted row holds multi-byte text.
TEST(ParserTest, TextMustBeValidUtf8) {
    expect_refused({
        {{"demo", "r", "--search", "a\xc0\xaf"}, "invalid UTF-8 was detected in the value of '--search <SEARCH>'"},
        {{"demo", "\xed\xa0\x80"}, "invalid UTF-8 was detected in the value of '<REPO>'"},
    });
    expect_accepted({{{"demo", "r", "--search", "gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80"},
                      {{"search", {"gr\xc3\xbc\xc3\x9f \xf0\x9f\x98\x80"}}}}});
}

// The default applies only when no value follows; any supplied value, even an empty attached one,
// wins.
TEST(ParserTest, DefaultMissingValueWhenNoValueFollows) {
    expect_accepted({
        {{"demo", "r", "--wait"}, {{"wait", {"forever"}}}},
        {{"demo", "r", "--wait", "120s"}, {{"wait", {"120s"}}}},
        {{"demo", "r", "--wait=120s"}, {{"wait", {"120s"}}}},
        {{"demo", "r", "--wait="}, {{"wait", {""}}}},
        {{"demo", "r", "--wait", "--self"}, {{"wait", {"forever"}}, {"scope_self", {"true"}}}},
        {{"demo", "--wait", "--", "r"}, {{"wait", {"forever"}}, {"repo", {"r"}}}},
    });
}

// Both pairs are accepted together, conflicts are refused in either order, and a missing required
// partner is reported like a missing required argument.
TEST(ParserTest, ConflictsHoldBothWaysAndRequiresOneWay) {
    expect_accepted({
        {{"demo", "r", "--thread", "3", "--reply", "2"}, {{"thread", {"3"}}, {"reply", {"2"}}}},
        {{"demo", "r", "--pull", "4", "--review", "x"}, {{"pull", {"4"}}, {"review", {"x"}}}},
        {{"demo", "r", "--thread", "3"}, {{"thread", {"3"}}}},
    });
    expect_refused({
        {{"demo", "r", "--thread", "3", "--pull", "4"}, "error: the argument '--pull <PULL>' cannot be used with '--thread <THREAD>'\n"},
        {{"demo", "r", "--pull", "4", "--thread", "3"}, "error: the argument '--thread <THREAD>' cannot be used with '--pull <PULL>'\n"},
        {{"demo", "r", "--reply", "2"}, "error: the following required argument was not provided:\n  --thread <THREAD>\n"},
        {{"demo", "r", "--review", "x"}, "not provided:\n  --pull <PULL>\n"},
    });
}

// One missing argument is reported as "argument was", several as "arguments were", listed in
// definition order.
TEST(ParserTest, MissingRequiredArgumentsAreListedInDefinitionOrder) {
    expect_refused({
        {{"demo"}, "error: the following required argument was not provided:\n  <REPO>\n"},
        {{"member"}, "error: the following required arguments were not provided:\n  --role <ROLE>\n  <TEAM>\n"},
    });
    expect_accepted({
        {{"member", "t", "--role", "owner"}, {{"team", {"t"}}, {"username", {"self"}}, {"role", {"owner"}}}, {"note"}},
        {{"member", "t", "alice", "--role=member"}, {{"username", {"alice"}}}},
    });
}

// After "--", every word is positional, even "--self" and "-h". A second "--" after the
// positionals are filled is itself unexpected.
TEST(ParserTest, DoubleDashEndsOptions) {
    expect_accepted({
        {{"demo", "--", "--self"}, {{"repo", {"--self"}}, {"scope_self", {"false"}}}},
        {{"demo", "--", "-h"}, {{"repo", {"-h"}}}},
        {{"demo", "r", "--"}, {{"repo", {"r"}}}},
    });
    expect_refused({{{"demo", "r", "--", "1", "--"}, "unexpected argument '--' found"}});
}

// Unknown long options and subcommands get the closest known name as a tip, and with no close name
// the usage follows directly. A subcommand has no --version.
TEST(ParserTest, UnknownNamesAreRefusedWithTheClosestName) {
    expect_refused({
        {{"demo", "r", "--serach", "x"}, "error: unexpected argument '--serach' found\n\n  tip: a similar argument exists: '--search'\n"},
        {{"demo", "r", "--serach=x"}, "unexpected argument '--serach' found"},
        {{"demo", "r", "-x"}, "unexpected argument '-x' found"},
        {{"get-slef"}, "error: unrecognized subcommand 'get-slef'\n\n  tip: a similar subcommand exists: 'get-self'\n"},
        {{"zzz"}, "error: unrecognized subcommand 'zzz'\n\nUsage:"},
        {{"--evn", "x", "get-self"}, "unexpected argument '--evn' found\n\n  tip: a similar argument exists: '--env'"},
        {{"help", "nosuch"}, "unrecognized subcommand 'nosuch'"},
        {{"demo", "r", "--version"}, "unexpected argument '--version' found"},
    });
}

// All four spellings of the top-level option are accepted before the subcommand, and its match
// keeps the option's value type.
TEST(ParserTest, TopLevelEnvComesBeforeTheSubcommandOnly) {
    const std::vector<std::vector<std::string>> lines = {
        {"-E", "a.env", "get-self"}, {"-Ea.env", "get-self"}, {"--env", "a.env", "get-self"}, {"--env=a.env", "get-self"}};
    for (const auto& words : lines) {
        SCOPED_TRACE(shown(words));
        const ParseOutcome outcome = run(words);
        ASSERT_TRUE(std::holds_alternative<ParsedLine>(outcome));
        const ParsedLine& line = std::get<ParsedLine>(outcome);
        EXPECT_EQ(line.top_level.at("env").values, Values{"a.env"});
        EXPECT_EQ(line.top_level.at("env").type, &kPath);
        EXPECT_EQ(line.subcommand, &kGetSelf);
        EXPECT_TRUE(line.matches.empty());
    }
    // The short form takes the rest of its word as is, so "-E=x.env" yields "=x.env".
    const ParsedLine line = std::get<ParsedLine>(run({"-E=x.env", "demo", "r"}));
    EXPECT_EQ(line.top_level.at("env").values, Values{"=x.env"});
    EXPECT_EQ(line.subcommand, &kDemo);
    EXPECT_FALSE(std::get<ParsedLine>(run({"get-self"})).top_level.contains("env"));

    // Once a subcommand is named, -E and --env are unknown there. A lone top-level option without
    // a subcommand gets the top-level usage, and "--" cannot stand in for a subcommand.
    expect_refused({
        {{"-E", "a.env", "-E", "b.env", "get-self"}, "the argument '--env <ENV>' cannot be used multiple times"},
        {{"--env"}, "a value is required for '--env <ENV>' but none was supplied"},
        {{"-E", "a.env"}, "error: a subcommand is required but one was not provided\n\nUsage: quarnel-cli [OPTIONS] <COMMAND>\n"},
        {{"get-self", "--env", "a.env"}, "unexpected argument '--env' found"},
        {{"demo", "r", "-E", "a.env"}, "unexpected argument '-E' found"},
        {{"--", "get-self"}, "unexpected argument '--' found"},
    });
}

// After a refusal comes the usage of the chosen subcommand, not of the top-level command, and then
// a pointer to --help.
TEST(ParserTest, ErrorLayoutNamesTheProgramAndTheSubcommandUsage) {
    const ParseOutcome outcome = run({"demo", "r", "--status", "opn"});
    EXPECT_EQ(std::get<ParseExit>(outcome).text,
              "error: invalid value 'opn' for '--status <STATUS>'\n"
              "  [possible values: open, approved, changes, closed]\n"
              "\n"
              "  tip: a similar value exists: 'open'\n"
              "\n"
              "Usage: quarnel-cli demo [OPTIONS] <REPO> [NUMBER]\n"
              "\n"
              "For more information, try '--help'.\n");

    // Cuts out the single "Usage: " line of the refusal that appears when member is missing its
    // arguments.
    const auto usage_line = [](std::string program) {
        const std::string text = std::get<ParseExit>(run({"member"}, std::move(program))).text;
        const std::size_t at = text.find("Usage: ");
        return text.substr(at, text.find('\n', at) - at);
    };
    // Only the last part of the program path is shown. When that part is not valid UTF-8 or the
    // path is empty, the command's own name is used.
    EXPECT_EQ(usage_line("/opt/bin/qc"), "Usage: qc member [OPTIONS] --role <ROLE> <TEAM> [USERNAME]");
    EXPECT_EQ(usage_line("qc"), "Usage: qc member [OPTIONS] --role <ROLE> <TEAM> [USERNAME]");
    EXPECT_EQ(usage_line("/opt/bin/q\xff"), "Usage: quarnel-cli member [OPTIONS] --role <ROLE> <TEAM> [USERNAME]");
    EXPECT_EQ(usage_line(""), "Usage: quarnel-cli member [OPTIONS] --role <ROLE> <TEAM> [USERNAME]");
}

TEST(ParserTest, RenderErrorLaysOutLikeATopLevelParseError) {
    // render_error lays out an error given from outside the parser like a top-level parse error,
    // with the given program's last part in the top-level usage.
    EXPECT_EQ(render_error(test_command(), "/usr/bin/qc", CommandLineError("the following required argument was not provided: repo")),
              "error: the following required argument was not provided: repo\n"
              "\n"
              "Usage: qc [OPTIONS] <COMMAND>\n"
              "\n"
              "For more information, try '--help'.\n");
}

// Names are padded to one column, the longest name setting the width.
constexpr std::string_view kCommandsSection =
    "Commands:\n"
    "  get-self  Get the authenticated user\n"
    "  demo      Exercise every option.\n"
    "  member    Add a member.\n"
    "  tripwire  Never built\n"
    "  help      Print this message or the help of the given subcommand(s)\n";

// With no words at all, the short help is printed but the exit status is 2. -h gives the short
// form and --help or "help" the long one, each with status 0.
TEST(ParserTest, TopLevelHelpAndVersion) {
    const std::string short_help = std::string(
        "Test API CLI\n"
        "\n"
        "Usage: quarnel-cli [OPTIONS] <COMMAND>\n"
        "\n") + std::string(kCommandsSection) +
        "\n"
        "Options:\n"
        "  -E, --env <ENV>  Load environment variables from the given dotenv file before parsing\n"
        "  -h, --help       Print help (see more with '--help')\n"
        "  -V, --version    Print version\n";
    const std::string long_help = std::string(
        "Test API CLI.\n"
        "\n"
        "Talks to the test API.\n"
        "  QUARNEL_API_URL  Base URL\n"
        "\n"
        "Usage: quarnel-cli [OPTIONS] <COMMAND>\n"
        "\n") + std::string(kCommandsSection) +
        "\n"
        "Options:\n"
        "  -E, --env <ENV>\n"
        "          Load environment variables from the given dotenv file before parsing\n"
        "\n"
        "  -h, --help\n"
        "          Print help (see a summary with '-h')\n"
        "\n"
        "  -V, --version\n"
        "          Print version\n";

    // An empty list still holds the program word, because run always inserts it.
    const ParseOutcome empty = run({});
    EXPECT_EQ(std::get<ParseExit>(empty).status, 2);
    EXPECT_EQ(std::get<ParseExit>(empty).text, short_help);

    struct Row {
        std::vector<std::string> words;
        std::string text;
    };
    // Words are read left to right: -V exits before reaching "--bogus", while "--bogus" before -V
    // is refused with status 2.
    const std::vector<Row> rows = {
        {{"-h"}, short_help},
        {{"--help"}, long_help},
        {{"-E", "a.env", "-h"}, short_help},
        {{"help"}, long_help},
        {{"-V"}, "quarnel-cli 0.2.0\n"},
        {{"--version"}, "quarnel-cli 0.2.0\n"},
        {{"-V", "--bogus"}, "quarnel-cli 0.2.0\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(shown(row.words));
        const ParseExit exit = exit_of(row.words);
        EXPECT_EQ(exit.status, 0);
        EXPECT_EQ(exit.text, row.text);
    }
    EXPECT_EQ(exit_of({"--bogus", "-V"}).status, 2);
}

// A subcommand's -h prints short help even after valid arguments. "help member" and --help print
// the long form, which puts the long text, each help text and its notes on lines of their own.
TEST(ParserTest, SubcommandHelp) {
    const std::string member_short =
        "Add a member.\n"
        "\n"
        "Usage: quarnel-cli member [OPTIONS] --role <ROLE> <TEAM> [USERNAME]\n"
        "\n"
        "Arguments:\n"
        "  <TEAM>             Team slug\n"
        "  [USERNAME]         Username [default: self]\n"
        "\n"
        "Options:\n"
        "      --role <ROLE>  Member role [possible values: owner, member]\n"
        "      --note <NOTE>\n"
        "  -h, --help         Print help (see more with '--help')\n";
    const std::string member_long =
        "Add a member.\n"
        "\n"
        "Example:\n"
        "\n"
        "  member team alice --role owner\n"
        "\n"
        "Usage: quarnel-cli member [OPTIONS] --role <ROLE> <TEAM> [USERNAME]\n"
        "\n"
        "Arguments:\n"
        "  <TEAM>\n"
        "          Team slug\n"
        "\n"
        "  [USERNAME]\n"
        "          Username\n"
        "\n"
        "          [default: self]\n"
        "\n"
        "Options:\n"
        "      --role <ROLE>\n"
        "          Member role\n"
        "\n"
        "          [possible values: owner, member]\n"
        "\n"
        "      --note <NOTE>\n"
        "\n"
        "  -h, --help\n"
        "          Print help (see a summary with '-h')\n";
    const std::string get_self_help =
        "Get the authenticated user\n"
        "\n"
        "Usage: quarnel-cli get-self [OPTIONS]\n"
        "\n"
        "Options:\n"
        "  -h, --help  Print help\n";
    const std::string get_self_long_help =
        "Get the authenticated user\n"
        "\n"
        "Usage: quarnel-cli get-self [OPTIONS]\n"
        "\n"
        "Options:\n"
        "  -h, --help\n"
        "          Print help\n";

    struct Row {
        std::vector<std::string> words;
        std::string text;
    };
    const std::vector<Row> rows = {
        {{"member", "-h"}, member_short},
        {{"member", "--help"}, member_long},
        {{"member", "x", "--role", "owner", "-h"}, member_short},
        {{"help", "member"}, member_long},
        {{"-E", "a.env", "help", "member"}, member_long},
        {{"get-self", "-h"}, get_self_help},
        {{"get-self", "--help"}, get_self_long_help},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(shown(row.words));
        const ParseExit exit = exit_of(row.words);
        EXPECT_EQ(exit.status, 0);
        EXPECT_EQ(exit.text, row.text);
    }

    // Demo's help is checked only in parts: a default, value-less flags, an optional value shown
    // as "[<WAIT>]", the attached form, and the enum names.
    const ParseExit demo = exit_of({"demo", "--help"});
    EXPECT_EQ(demo.status, 0);
    for (const std::string_view part :
         {"Usage: quarnel-cli demo [OPTIONS] <REPO> [NUMBER]\n", "      --lease <LEASE>\n          [default: 60]\n",
          "      --self\n\n      --fast\n\n", "      --wait [<WAIT>]\n", "      --enabled=<ENABLED>\n",
          "[possible values: open, approved, changes, closed]"}) {
        EXPECT_NE(demo.text.find(part), std::string::npos) << part;
    }
    // Help comes before the missing-argument checks; errors read earlier come before help.
    EXPECT_EQ(exit_of({"demo", "--page", "x", "--help"}).status, 2);
    // An error read before --help wins, and --help itself takes no value.
    EXPECT_EQ(exit_of({"member", "--help=x"}).status, 2);
}

// Neither a full parse of another subcommand, nor help, nor a misspelled name, nor an empty line
// defines the tripwire's arguments. Naming it defines them once.
TEST(ParserTest, OnlyTheChosenSubcommandIsBuilt) {
    tripwire_builds = 0;
    for (const std::vector<std::string>& words :
         std::vector<std::vector<std::string>>{{"demo", "r"}, {"--help"}, {"-h"}, {"help"}, {"get-slef"}, {}}) {
        (void)run(words);
    }
    EXPECT_EQ(tripwire_builds, 0);
    (void)run({"tripwire"});
    EXPECT_EQ(tripwire_builds, 1);
}

}  // namespace
}  // namespace quarnel::cli
