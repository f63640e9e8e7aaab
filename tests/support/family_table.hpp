#pragma once
// Rows of the end-to-end tables of the subcommand families: a command line
// with its standard input and the server's scripted answers, and everything
// that must come out of it: the requests in order, standard output, standard
// error and the exit status. Also what every table shares: test names taken
// from the rows, placeholders for paths made when a row runs, and help rows.
//
// A table is a TEST_P over its rows, instantiated with row_name, so that each
// row is a test of its own (and ctest runs the rows in parallel); each row
// makes its own server and temporary files.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/harness.hpp"

namespace quarnel::testing {

struct ExpectedRequest {
    std::string method;
    std::string target;  // path and query, byte for byte
    std::string body{};  // empty: no body, and no content type either
};

struct Row {
    std::string name{};  // names the test of a parameterized table
    std::vector<std::string> args{};
    std::optional<std::string> stdin_text{};
    std::vector<Answer> answers{};
    std::vector<ExpectedRequest> requests{};
    std::string out{};
    std::string err{};  // for a parser refusal: a text its message must hold
    int status = 0;
};

// The exit status of a command line that does not parse. The parser words its
// own messages, so such rows check only the prefix and the part that names
// what was refused.
inline constexpr int kParserRefusal = 2;

inline Row refused(std::string name, std::vector<std::string> args, std::string err_part = {}) {
    return {.name = std::move(name), .args = std::move(args), .err = std::move(err_part), .status = kParserRefusal};
}

inline ExpectedRequest self_lookup() { return {"GET", "/v1/users/self"}; }

// The answer to the lookup of the authenticated user.
inline Answer self_answer(const std::string& username) {
    return {200, R"({"id":7,"username":")" + username + R"("})"};
}

inline std::string command_line(const std::vector<std::string>& args) {
    std::string line;
    for (const auto& arg : args) line += (line.empty() ? "" : " ") + arg;
    return line;
}

inline void expect_sent(const RecordedRequest& sent, const ExpectedRequest& expected) {
    EXPECT_EQ(sent.method, expected.method);
    EXPECT_EQ(sent.target, expected.target);
    EXPECT_EQ(sent.body, expected.body);
    EXPECT_EQ(sent.header_values("authorization"), std::vector<std::string>{"Bearer secret-token"});
    EXPECT_EQ(sent.header("content-type"),
              expected.body.empty() ? std::nullopt : std::optional<std::string>("application/json"));
}

inline void expect_err(const Row& row, const std::string& err) {
    if (row.status == kParserRefusal) {
        // A fragment that itself starts with "error: " is the message's start.
        const bool is_start = row.err.rfind("error: ", 0) == 0;
        EXPECT_EQ(err.rfind(is_start ? row.err : "error: ", 0), 0u) << err;
        EXPECT_THAT(err, ::testing::HasSubstr(row.err));
    } else {
        EXPECT_EQ(err, row.err);
    }
}

// Runs the row against a fresh mock server, in `working_directory` if one is given.
inline void check_row(const Row& row, const std::string& working_directory = {}) {
    SCOPED_TRACE(row.name + " [" + command_line(row.args) + "]");
    MockServer server;
    server.script(row.answers);
    const RunResult result = run_cli(row.args, {.env = api_env(server.base_url()),
                                                .stdin_text = row.stdin_text,
                                                .working_directory = working_directory});
    EXPECT_EQ(result.out, row.out);
    expect_err(row, result.err);
    EXPECT_EQ(result.status, row.status);
    const std::vector<RecordedRequest> sent = server.requests();
    ASSERT_EQ(sent.size(), row.requests.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE("request " + std::to_string(i));
        expect_sent(sent[i], row.requests[i]);
    }
}

inline void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// Names each test of a parameterized table after its row's `name` (letters,
// digits and underscores), for Row and for the row types of single files.
struct RowName {
    template <class R>
    std::string operator()(const ::testing::TestParamInfo<R>& info) const {
        return info.param.name;
    }
};
inline constexpr RowName row_name;

// `text` with each `placeholder` replaced by `value`. Rows name what exists
// only once the row runs (a temporary folder or file) by a placeholder such as
// "{dir}".
inline std::string substitute(std::string text, const std::string& placeholder, const std::string& value) {
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

inline std::vector<std::string> substitute(std::vector<std::string> args, const std::string& placeholder,
                                           const std::string& value) {
    for (auto& arg : args) arg = substitute(std::move(arg), placeholder, value);
    return args;
}

// The help of one subcommand: `--help` opens with the long help and `-h` with
// the about line, each followed by a blank line and the usage.
struct HelpRow {
    std::string subcommand;
    std::string about;
    std::string long_help;
};

// The help row of a catalogue definition, in the definition's own words.
template <class Definition>
HelpRow help_of(const Definition& definition) {
    return {.subcommand = std::string(definition.name),
            .about = std::string(definition.about),
            .long_help = std::string(definition.long_about)};
}

inline void PrintTo(const HelpRow& row, std::ostream* os) { *os << row.subcommand; }

// The subcommand, with underscores for its hyphens.
inline std::string help_row_name(const ::testing::TestParamInfo<HelpRow>& info) {
    std::string name = info.param.subcommand;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

inline void check_help(const HelpRow& row) {
    SCOPED_TRACE(row.subcommand);
    const RunResult full = run_cli({row.subcommand, "--help"}, {});
    EXPECT_EQ(full.status, 0);
    EXPECT_EQ(full.out.rfind(row.long_help + "\n\nUsage: quarnel-cli " + row.subcommand + " ", 0), 0u) << full.out;
    const RunResult brief = run_cli({row.subcommand, "-h"}, {});
    EXPECT_EQ(brief.status, 0);
    EXPECT_EQ(brief.out.rfind(row.about + "\n\nUsage: quarnel-cli " + row.subcommand + " ", 0), 0u) << brief.out;
}

}  // namespace quarnel::testing
