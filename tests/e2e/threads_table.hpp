#pragma once
// Row format of the thread and reply end-to-end tables: a command line with its
// standard input and scripted answers, then everything that must come out of it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/harness.hpp"

namespace quarnel::testing::threads {

struct ExpectedRequest {
    std::string method;
    std::string target;  // path and query, byte for byte
    std::string body;    // empty for requests without a body
};

struct Row {
    std::string name;
    std::vector<std::string> args;
    std::optional<std::string> stdin_text;
    std::vector<Answer> answers;
    std::vector<ExpectedRequest> requests;
    std::string out;
    std::string err;  // for a refusal of the parser (status 2): a text its message must hold
    int status = 0;
};

inline void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

inline std::string row_name(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

// The exit status of a command line that does not parse; the wording of the
// parser's message is the parser's own, so such rows check only a part of it.
inline constexpr int kParserRefusal = 2;

inline const char* const kSelfTarget = "/v1/users/self";
inline const char* const kSelfAnswer = R"({"username":"alice"})";

// A scripted answer with a JSON body (or none when `body` is empty).
inline Answer reply(int status, std::string body) {
    Answer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

inline ExpectedRequest self_lookup() { return {"GET", kSelfTarget, ""}; }

// Runs the row against a fresh mock server and checks the requests (method,
// target, body, and a JSON content type exactly when a body is sent), then the
// outputs and the exit status.
inline void check_row(const Row& row) {
    MockServer server;
    server.script(row.answers);
    RunOptions options;
    options.env = api_env(server.base_url());
    options.stdin_text = row.stdin_text;
    const RunResult result = run_cli(row.args, options);
    const std::vector<RecordedRequest> sent = server.requests();
    ASSERT_EQ(sent.size(), row.requests.size()) << result.err;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE("request " + std::to_string(i));
        EXPECT_EQ(sent[i].method, row.requests[i].method);
        EXPECT_EQ(sent[i].target, row.requests[i].target);
        EXPECT_EQ(sent[i].body, row.requests[i].body);
        const bool has_body = row.requests[i].method == "POST" || row.requests[i].method == "PATCH";
        EXPECT_EQ(sent[i].header("content-type"),
                  has_body ? std::optional<std::string>("application/json") : std::nullopt);
        EXPECT_EQ(sent[i].header("authorization"), std::optional<std::string>("Bearer secret-token"));
    }
    EXPECT_EQ(result.out, row.out);
    if (row.status == kParserRefusal) {
        EXPECT_THAT(result.err, ::testing::HasSubstr(row.err));
    } else {
        EXPECT_EQ(result.err, row.err);
    }
    EXPECT_EQ(result.status, row.status);
}

// Runs a help request: success, no request sent, and standard output opening
// with `text` followed by the parser's usage line.
inline void check_help(const std::vector<std::string>& args, const std::string& text, const std::string& usage) {
    MockServer server;
    RunOptions options;
    options.env = api_env(server.base_url());
    const RunResult result = run_cli(args, options);
    EXPECT_THAT(result.out, ::testing::StartsWith(text + "\n\nUsage: quarnel-cli " + usage + "\n"));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace quarnel::testing::threads
