/*
 * Tests the env_file code in three groups. The first is parse, which turns text into ordered name
 * and value entries, resolving substitutions through a lookup function. The second is
 * find_env_path, which picks the path of the first env option out of argv. The third is load,
 * which reads a file, checks its UTF-8 and size bounds, and sets only variables not already in the
 * process environment. The parse tests resolve substitutions through fake_environment. The
 * LoadTest fixture writes files to a temporary folder and unsets every variable it named once each
 * test ends.
 */
#include "env_file.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/error.hpp"
#include "support/harness.hpp"

namespace quarnel::env_file {
namespace {

using namespace std::string_literals;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Names each parameterised case after its label.
struct CaseLabel {
    // gtest accepts only letters, digits and underscores in a case name, and each label must be
    // unique within its suite.
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& param_info) const {
        return param_info.param.label;
    }
};

// ---------------------------------------------------------------- parse

// The environment that substitutions see in the parse tests.
std::optional<std::string> fake_environment(std::string_view name) {
    // The transparent comparator lets find take a string_view without building a std::string.
    static const std::map<std::string, std::string, std::less<>> variables = {{"X", "env"}, {"X_Y", "braced"}};
    if (auto found = variables.find(name); found != variables.end()) return found->second;
    return std::nullopt;
}

// Flattens parse's entries into pairs, keeping duplicates and file order.
Pairs parse_pairs(std::string_view text) {
    Pairs pairs;
    for (auto& entry : parse(text, fake_environment)) pairs.emplace_back(entry.name, entry.value);
    return pairs;
}

struct ParseCase {
    const char* label;
    std::string text;
    Pairs expected;
};

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, YieldsEntriesInFileOrder) {
    EXPECT_EQ(parse_pairs(GetParam().text), GetParam().expected);
}

// "underscore_ends_substitution" and "braced_substitution" show that an unbraced name stops before
// the underscore, while braces take all of X_Y. In "environment_before_earlier_line", the
// environment is asked before earlier lines are. In "first_earlier_line_value", the first earlier
// line wins. CR LF inside double quotes becomes a single LF.
INSTANTIATE_TEST_SUITE_P(
    Format, ParseTest,
    ::testing::Values(
        ParseCase{"plain", "A=abc", {{"A", "abc"}}},
        ParseCase{"blanks_around_line_and_equals", "  A \t=  abc \t", {{"A", "abc"}}},
        ParseCase{"name_characters", "_a.B9=x", {{"_a.B9", "x"}}},
        ParseCase{"export_prefix", "export A=1\nexport\tB=2", {{"A", "1"}, {"B", "2"}}},
        ParseCase{"export_as_name", "export=1\nexport = 2", {{"export", "1"}, {"export", "2"}}},
        ParseCase{"empty_value", "A=\nB=   ", {{"A", ""}, {"B", ""}}},
        ParseCase{"value_starting_with_hash_is_empty", "A=#x\nB= # it's", {{"A", ""}, {"B", ""}}},
        ParseCase{"comment_after_blank", "A=a #note\nB=b\t# it's", {{"A", "a"}, {"B", "b"}}},
        ParseCase{"hash_after_character_belongs_to_value", "A=a#b", {{"A", "a#b"}}},
        ParseCase{"comments_and_blank_lines_skipped", "# it's\n\n   \n  # d\nA=1\n", {{"A", "1"}}},
        ParseCase{"single_quotes_literal", R"(A='x  $X \n "')", {{"A", R"(x  $X \n ")"}}},
        ParseCase{"double_quote_escapes", R"(A="q\"b\\s\$d\ e\'\n")", {{"A", "q\"b\\s$d e'\n"}}},
        ParseCase{"unquoted_escapes", R"(A=a\ b\'c\"d\nx)", {{"A", "a b'c\"d\nx"}}},
        ParseCase{"pieces_join", R"(A=a"b c"d)", {{"A", "ab cd"}}},
        ParseCase{"multi_line_double_quotes", "A=\"one\n two  \nthree\"\nB=2", {{"A", "one\n two  \nthree"}, {"B", "2"}}},
        ParseCase{"multi_line_single_quotes", "A='x\n# kept\n\ny'  \n", {{"A", "x\n# kept\n\ny"}}},
        ParseCase{"crlf_lines", "A=1\r\nB=\"x\r\ny\"\r\nC=3", {{"A", "1"}, {"B", "x\ny"}, {"C", "3"}}},
        ParseCase{"substitution", "A=$X/bin", {{"A", "env/bin"}}},
        ParseCase{"underscore_ends_substitution", "A=$X_Y", {{"A", "env_Y"}}},
        ParseCase{"braced_substitution", "A=${X_Y}!", {{"A", "braced!"}}},
        ParseCase{"substitution_in_double_quotes", R"(A="<$X>")", {{"A", "<env>"}}},
        ParseCase{"no_substitution_in_single_quotes_or_escaped", R"(A='$X'\$X)", {{"A", "$X$X"}}},
        ParseCase{"substitution_before_comment", "A=$X #c", {{"A", "env"}}},
        ParseCase{"earlier_line_value", "B=1\nA=$B", {{"B", "1"}, {"A", "1"}}},
        ParseCase{"environment_before_earlier_line", "X=file\nA=$X", {{"X", "file"}, {"A", "env"}}},
        ParseCase{"first_earlier_line_value", "B=1\nB=2\nA=${B}", {{"B", "1"}, {"B", "2"}, {"A", "1"}}},
        ParseCase{"later_line_not_seen", "A=$B\nB=1", {{"A", ""}, {"B", "1"}}},
        ParseCase{"unknown_name_is_empty", "A=x${NOPE}y$NOPE", {{"A", "xy"}}},
        ParseCase{"dollar_without_name_is_literal", "A=5$\nB=$-${X}", {{"A", "5$"}, {"B", "$-env"}}},
        ParseCase{"utf8_value", "A=\xC3\xA9t\xC3\xA9", {{"A", "\xC3\xA9t\xC3\xA9"}}}),
    CaseLabel{});

// The shown field is the text quoted in the message, and index is the position it reports. What
// both mean depends on the kind of fault, as the group comments below describe.
struct ErrorCase {
    const char* label;
    std::string text;
    std::string shown;
    std::size_t index;
};

class ParseErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// chain() having one element means the parse error carries no underlying cause.
TEST_P(ParseErrorTest, ReportsTheLineAndIndexWithoutCause) {
    const ErrorCase& c = GetParam();
    try {
        parse(c.text, fake_environment);
        FAIL() << "no error for " << c.text;
    } catch (const AppError& error) {
        EXPECT_EQ(error.full_form(),
                  "Error parsing line: '" + c.shown + "', error at line index: " + std::to_string(c.index));
        EXPECT_EQ(error.chain().size(), 1u);
    }
}

// Name faults point at the offending byte, such as the hyphen at 3 in "  A-B=1", or at the end of
// the line, 6 for "export". Value faults count characters in the trimmed value, so "b" after a
// two-byte character sits at 2. A quote that opens on the line carries the shown value across its
// line breaks. An open brace only runs to the end of the line. An unclosed quote reports the
// text's full length, 9 for "KEY=\"abc\n".
INSTANTIATE_TEST_SUITE_P(
    Format, ParseErrorTest,
    ::testing::Values(
        // Faults in the name or at "=": the whole line and the byte position.
        ErrorCase{"name_starts_with_digit", "1A=x", "1A=x", 0},
        ErrorCase{"bad_name_character", "  A-B=1", "  A-B=1", 3},
        ErrorCase{"blank_inside_name", "A B=1", "A B=1", 2},
        ErrorCase{"no_name", "=x", "=x", 0},
        ErrorCase{"no_equals", "A=1\nB  \r\n", "B  ", 1},
        ErrorCase{"export_alone", "export", "export", 6},
        ErrorCase{"export_then_bad_name", "export A B=1", "export A B=1", 9},
        ErrorCase{"name_position_in_bytes", "\xC3\xA9=1", "\xC3\xA9=1", 0},
        // Faults in the value: the value part and the character position.
        ErrorCase{"blank_inside_value", "KEY=a b", "a b", 2},
        ErrorCase{"blank_inside_value_trailing_blanks", "KEY= a b \t\r\n", "a b", 2},
        ErrorCase{"value_position_in_characters", "KEY=\xC3\xA9 b", "\xC3\xA9 b", 2},
        ErrorCase{"unknown_escape", R"(KEY=a\qb)", R"(a\qb)", 2},
        ErrorCase{"unknown_escape_in_double_quotes", R"(KEY="abc\qd")", R"("abc\qd")", 5},
        ErrorCase{"nul_in_value", "KEY=a\0b"s, "a\0b"s, 1},
        ErrorCase{"fault_inside_multi_line_quote", "KEY=\"a\nb\\q\"\nN=1", "\"a\nb\\q\"", 5},
        ErrorCase{"quote_after_fault_still_joins_lines", "KEY=a b'\nc'\n", "a b'\nc'", 2},
        // Constructs left open at the end: the value's length in bytes minus one.
        ErrorCase{"open_braced_substitution", "KEY=${A", "${A", 2},
        ErrorCase{"open_braced_substitution_in_quotes", R"(KEY="${A")", R"("${A")", 4},
        ErrorCase{"open_braced_substitution_ends_quoted_line", "KEY=\"${A\nB}\"", "\"${A", 3},
        ErrorCase{"open_braced_length_in_bytes", "KEY=\xC3\xA9${A", "\xC3\xA9${A", 4},
        ErrorCase{"trailing_backslash", "KEY=ab\\", "ab\\", 2},
        // The text ends inside a quote: everything read for the line and its length.
        ErrorCase{"end_inside_double_quote", "KEY=\"abc\n", "KEY=\"abc\n", 9},
        ErrorCase{"end_inside_single_quote", "A=1\nKEY='x\r\ny", "KEY='x\r\ny", 9}),
    CaseLabel{});

// Both lines are faulty, but only the first is reported, with its value and position.
TEST(ParseTest, StopsAtTheFirstFaultyLine) {
    try {
        parse("A=1 2\nB=3 4", fake_environment);
        FAIL();
    } catch (const AppError& error) {
        EXPECT_EQ(error.short_form(), "Error parsing line: '1 2', error at line index: 2");
    }
}

// Two copies of 512 KiB make exactly 1 MiB and are allowed, while three exceed it. Parsing text
// rather than a file puts "env text" where load would name the file.
TEST(ParseTest, BoundsTheValuesAfterSubstitution) {
    const std::string half(512 * 1024, 'h');
    EXPECT_EQ(parse_pairs("A=" + half + "\nB=$A$A").back(), std::make_pair("B"s, half + half));
    try {
        parse("A=" + half + "\nB=$A$A$A", fake_environment);
        FAIL();
    } catch (const AppError& error) {
        EXPECT_EQ(error.full_form(), "env text: the value of B on line 2 is longer than 1 MiB after substitution");
    }
}

// ---------------------------------------------------------------- find_env_path

struct ArgsCase {
    // The program path is added by the test as argv[0], and find_env_path skips it.
    const char* label;
    std::vector<std::string> args;  // after the program path
    std::optional<std::string> path;
};

class FindEnvPathTest : public ::testing::TestWithParam<ArgsCase> {};

// argv is built from c_str pointers into the case's strings, which outlive the call because
// GetParam returns a reference.
TEST_P(FindEnvPathTest, FindsTheFirstEnvOption) {
    std::vector<const char*> argv = {"quarnel-cli"};
    for (const auto& arg : GetParam().args) argv.push_back(arg.c_str());
    EXPECT_EQ(find_env_path(static_cast<int>(argv.size()), argv.data()), GetParam().path);
}

// A separate form takes the next element whatever it is, even "-E", "--" or bytes that are not
// UTF-8. Only a standalone "--" ends the scan. Joined forms that are not UTF-8 are skipped, and
// "-E=" keeps the equals sign in the path. A prefix such as --envx.env is not an option.
INSTANTIATE_TEST_SUITE_P(
    Forms, FindEnvPathTest,
    ::testing::Values(
        ArgsCase{"long_separate", {"--env", "a.env", "get-self"}, "a.env"},
        ArgsCase{"short_separate", {"-E", "a.env", "get-self"}, "a.env"},
        ArgsCase{"long_joined", {"--env=a.env"}, "a.env"},
        ArgsCase{"short_joined", {"-Ea.env"}, "a.env"},
        ArgsCase{"short_joined_keeps_equals", {"-E=x.env"}, "=x.env"},
        ArgsCase{"long_joined_empty", {"--env="}, ""},
        ArgsCase{"separate_empty", {"-E", ""}, ""},
        ArgsCase{"separate_value_may_look_like_option", {"--env", "-E", "b.env"}, "-E"},
        ArgsCase{"first_wins", {"-E", "a.env", "--env=b.env"}, "a.env"},
        ArgsCase{"found_after_the_subcommand", {"get-self", "--env", "x.env"}, "x.env"},
        // What follows "--" is a positional value: it never names a file.
        ArgsCase{"double_dash_ends_the_scan", {"get-self", "--", "--env", "x.env"}, std::nullopt},
        ArgsCase{"double_dash_ends_the_scan_before_a_joined_form", {"get-user", "--", "-Ex.env"}, std::nullopt},
        ArgsCase{"found_before_a_double_dash", {"-Ea.env", "--", "-Eb.env"}, "a.env"},
        ArgsCase{"double_dash_taken_as_the_long_forms_path", {"--env", "--", "get-self"}, "--"},
        ArgsCase{"double_dash_taken_as_the_short_forms_path", {"-E", "--", "-Eb.env"}, "--"},
        ArgsCase{"longer_dashes_do_not_end_the_scan", {"---", "--x", "-Ea.env"}, "a.env"},
        ArgsCase{"long_last_gives_none", {"get-self", "--env"}, std::nullopt},
        ArgsCase{"short_last_gives_none", {"-E"}, std::nullopt},
        ArgsCase{"prefix_only_gives_none", {"--envx.env", "--envfile", "x"}, std::nullopt},
        ArgsCase{"nothing_given", {}, std::nullopt},
        ArgsCase{"non_utf8_elements_skipped", {"-E\xFF", "--env=\xFF", "--env=b.env"}, "b.env"},
        ArgsCase{"separate_value_taken_whatever_bytes", {"-E", "\xFF.env"}, "\xFF.env"}),
    CaseLabel{});

// ---------------------------------------------------------------- load

// The files go to a folder of the test's own under /tmp, wherever TMPDIR
// points in the shell that runs the tests.
class LoadTest : public ::testing::Test {
protected:
    // Unsets every name handed out by variable(), so variables set by load do not leak into later
    // tests.
    void TearDown() override {
        for (const auto& name : names_) ::unsetenv(name.c_str());
    }

    // A variable name of this test, removed from the environment afterwards.
    std::string variable(const std::string& suffix) {
        // The name is also unset at once, so a value left behind in the environment cannot make
        // load keep it.
        names_.push_back("QUARNEL_ENVFILE_TEST_" + suffix);
        ::unsetenv(names_.back().c_str());
        return names_.back();
    }

    std::string write_file(const std::string& content) { return dir_.write("test.env", content); }

    // getenv gives null for an unset variable, which becomes nullopt; an empty string stays
    // distinct from that.
    static std::optional<std::string> environment(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    }

    // The full form of the error that loading `path` throws.
    static std::string load_failure(const std::string& path) {
        // "(no error)" makes a missing failure show up as a readable mismatch in EXPECT_EQ.
        try {
            load(path);
        } catch (const AppError& error) {
            return error.full_form();
        }
        return "(no error)";
    }

    const quarnel::testing::TempDir dir_;
    std::vector<std::string> names_;
};

// An empty path fails like a missing file. The full form repeats the system text after ": ".
TEST_F(LoadTest, OpenAndReadFailuresShowTheSystemTextTwice) {
    const std::string missing = "No such file or directory (os error 2)";
    const std::string directory = "Is a directory (os error 21)";
    EXPECT_EQ(load_failure(dir_.path("missing.env")), missing + ": " + missing);
    EXPECT_EQ(load_failure(""), missing + ": " + missing);
    EXPECT_EQ(load_failure(dir_.path()), directory + ": " + directory);
}

TEST_F(LoadTest, TextThatIsNotUtf8FailsBeforeAnythingIsSet) {
    const std::string first = variable("BEFORE_BAD_BYTE");
    const std::string path = write_file(first + "=1\nB=\xFF\n");
    EXPECT_EQ(load_failure(path), "stream did not contain valid UTF-8: stream did not contain valid UTF-8");
    EXPECT_EQ(environment(first), std::nullopt);
}

TEST_F(LoadTest, TheFirstFaultyLineIsReported) {
    const std::string not_utf8 = "stream did not contain valid UTF-8: stream did not contain valid UTF-8";
    const std::string line_one = "Error parsing line: 'a b', error at line index: 2";
    EXPECT_EQ(load_failure(write_file("KEY=a b\n\xFF\n")), line_one);
    EXPECT_EQ(load_failure(write_file("KEY=a b\nB=\"\xFF\n")), line_one);
    EXPECT_EQ(load_failure(write_file("A=\xFF\nKEY=a b\n")), not_utf8);
    // A quote left open draws the next line into the value, so its bytes count.
    EXPECT_EQ(load_failure(write_file("KEY=\"a\n\xFF\"\nB=a b\n")), not_utf8);
}

// content is a function, so the large texts are built only when a case runs, not when the suite is
// instantiated.
struct BoundCase {
    const char* label;
    std::function<std::string()> content;
    std::string message;  // after "env file '<path>'"
};

// Combines the LoadTest fixture, for its folder and helpers, with a parameter of type BoundCase.
class LoadBoundTest : public LoadTest, public ::testing::WithParamInterface<BoundCase> {};

constexpr std::size_t kMiB = 1024 * 1024;

std::string repeated(const std::string& text, std::size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

// Bound errors, unlike parse errors, name the file with its path in quotes.
TEST_P(LoadBoundTest, FailsNamingTheFile) {
    const std::string path = write_file(GetParam().content());
    EXPECT_EQ(load_failure(path), "env file '" + path + "'" + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, LoadBoundTest,
    ::testing::Values(
        BoundCase{"line_beyond_one_mib", [] { return "A=" + std::string(kMiB - 1, 'x') + "\n"; },
                  ": line 1 is longer than 1 MiB"},
        BoundCase{"last_line_beyond_one_mib", [] { return "A=1\n\n# " + std::string(kMiB, 'x'); },
                  ": line 3 is longer than 1 MiB"},
        // The line end and the byte-order mark are not counted, but nothing more.
        BoundCase{"crlf_line_beyond_one_mib", [] { return "A=1\r\nB=" + std::string(kMiB - 1, 'x') + "\r\n"; },
                  ": line 2 is longer than 1 MiB"},
        BoundCase{"first_line_after_byte_order_mark_beyond_one_mib",
                  [] { return "\xEF\xBB\xBF" "A=" + std::string(kMiB - 1, 'x') + "\n"; },
                  ": line 1 is longer than 1 MiB"},
        // A carriage return without a line feed after it belongs to the line.
        BoundCase{"last_line_ending_in_carriage_return_beyond_one_mib",
                  [] { return "A=1\n# " + std::string(kMiB - 2, 'x') + "\r"; }, ": line 2 is longer than 1 MiB"},
        BoundCase{"file_beyond_sixteen_mib", [] { return repeated("# " + std::string(kMiB - 3, '-') + "\n", 17); },
                  " is larger than 16 MiB"},
        BoundCase{"value_beyond_one_mib_after_substitution",
                  [] { return "A=" + std::string(kMiB / 2, 'x') + "\nB=$A${A}x\n"; },
                  ": the value of B on line 2 is longer than 1 MiB after substitution"},
        BoundCase{"many_substitutions_stop_at_the_bound",
                  [] { return "A=" + std::string(kMiB / 2, 'x') + "\nB=" + repeated("$A", 400000) + "\n"; },
                  ": the value of B on line 2 is longer than 1 MiB after substitution"},
        BoundCase{"quoted_value_over_lines_beyond_one_mib",
                  [] { return "\n\nA='" + repeated(std::string(kMiB / 4, 'x') + "\n", 4) + "'\n"; },
                  ": the value of A on line 3 is longer than 1 MiB after substitution"},
        BoundCase{"values_beyond_sixteen_mib_in_all",
                  [] { return "A=" + std::string(kMiB - 2, 'x') + "\n" + repeated("B=$A\n", 16); },
                  ": the values up to line 17 hold more than 16 MiB after substitution"}),
    CaseLabel{});

// Everything here sits exactly at a bound and must load. The first line is 1 MiB before its LF,
// and WHOLE is two halves, exactly 1 MiB.
TEST_F(LoadTest, LinesAndValuesUpToTheBoundsAreRead) {
    const std::string longest = variable("LONGEST_LINE");
    const std::string half_name = variable("HALF");
    const std::string whole_name = variable("WHOLE");
    const std::string value(kMiB - longest.size() - 1, 'v');  // the line holds 1 MiB before its line feed
    const std::string half(kMiB / 2, 'h');
    load(write_file(longest + "=" + value + "\n" + half_name + "=" + half + "\n" + whole_name + "=${" + half_name + "}${" + half_name +
                    "}\n"));
    EXPECT_EQ(environment(longest), value);
    EXPECT_EQ(environment(whole_name), half + half);
}

// A line may hold 1 MiB without its line end (CRLF too) and without the
// byte-order mark of the first line.
TEST_F(LoadTest, LineBoundLeavesOutTheLineEndAndTheByteOrderMark) {
    // The line is exactly 1 MiB before CR LF, so the CR is not counted when a LF follows it.
    const std::string crlf = variable("CRLF_LINE");
    const std::string crlf_value(kMiB - crlf.size() - 1, 'c');
    load(write_file(crlf + "=" + crlf_value + "\r\n"));
    EXPECT_EQ(environment(crlf), crlf_value);

    const std::string marked = variable("MARKED_LINE");
    const std::string marked_value(kMiB - marked.size() - 1, 'm');
    // The mark adds 3 bytes that the first line's bound ignores.
    load(write_file("\xEF\xBB\xBF" + marked + "=" + marked_value + "\r\n"));
    EXPECT_EQ(environment(marked), marked_value);
}

// A file that loads with a parse fault gives the bare parse message, without the file path or a
// cause.
TEST_F(LoadTest, ParseFailureHasNoCause) {
    EXPECT_EQ(load_failure(write_file("GOOD=1\nKEY=a b\n")), "Error parsing line: 'a b', error at line index: 2");
}

// The byte-order mark must not become part of the first variable's name.
TEST_F(LoadTest, SkipsByteOrderMark) {
    const std::string name = variable("BOM");
    load(write_file("\xEF\xBB\xBF" + name + "=yes\n"));
    EXPECT_EQ(environment(name), "yes");
}

// A name that appears twice in the file takes the first value, matching the order parse keeps.
TEST_F(LoadTest, FirstOccurrenceWins) {
    const std::string name = variable("TWICE");
    load(write_file(name + "=1\n" + name + "=2\n"));
    EXPECT_EQ(environment(name), "1");
}

// Being present in the environment, not being non-empty, is what stops the file from overriding a
// variable.
TEST_F(LoadTest, ExistingVariableKeepsItsValueEvenWhenEmpty) {
    const std::string name = variable("EXISTING_EMPTY");
    ::setenv(name.c_str(), "", 1);
    load(write_file(name + "=from-file\n"));
    EXPECT_EQ(environment(name), "");
}

// An existing value that is not UTF-8 counts as absent. The file's value replaces it, and a later
// substitution reads the file's earlier line.
TEST_F(LoadTest, ExistingValueThatIsNotUtf8IsReplacedAndNotSubstituted) {
    const std::string name = variable("NOT_UTF8");
    const std::string copy = variable("COPY");
    ::setenv(name.c_str(), "\xFF", 1);
    load(write_file(name + "=file\n" + copy + "=${" + name + "}\n"));
    EXPECT_EQ(environment(name), "file");
    EXPECT_EQ(environment(copy), "file");
}

// Substitution in load reads the real process environment through getenv.
TEST_F(LoadTest, SubstitutionReadsTheEnvironment) {
    const std::string name = variable("SOURCE");
    const std::string copy = variable("FROM_ENV");
    ::setenv(name.c_str(), "from-env", 1);
    load(write_file(copy + "=\"<${" + name + "}>\"\n"));
    EXPECT_EQ(environment(copy), "<from-env>");
}

// The file is about 29 thousand bytes, a 9000-byte comment line followed by a 20000-byte value, so
// reading must continue across reads that return only part of the file.
TEST_F(LoadTest, ReadsFilesLargerThanOneBuffer) {
    const std::string name = variable("LARGE");
    const std::string value(20000, 'v');
    load(write_file("# " + std::string(9000, '-') + "\n" + name + "=" + value + "\n"));
    EXPECT_EQ(environment(name), value);
}

}  // namespace
}  // namespace quarnel::env_file
