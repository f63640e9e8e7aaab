#pragma once
// Row format of the pull, pull review and branch protection end-to-end tables:
// a command line with its standard input and scripted answers, then the exact
// requests that must reach the server and everything that must come out.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/harness.hpp"

namespace quarnel::testing::pulls {

struct ExpectedRequest {
    std::string method;
    std::string target;  // path and query, byte for byte
    std::string body;    // empty for requests without a body
};

// A scripted answer: status and JSON body.
struct Reply {
    int status = 200;
    std::string body;
};

struct Row {
    std::string name;
    std::vector<std::string> args;
    std::optional<std::string> stdin_text;
    std::vector<Reply> answers;
    std::vector<ExpectedRequest> requests;
    std::string out;
    std::string err;  // for a refusal of the parser: a text its message must hold
    int status = 0;
};

inline void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

inline std::string row_name(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

// The exit status of a command line that does not parse. The parser words its
// own messages, so such rows check only the part that names the argument.
inline constexpr int kParserRefusal = 2;

inline const std::string kSelfAnswer = R"({"username":"alice"})";

inline ExpectedRequest self_lookup() { return {"GET", "/v1/users/self", ""}; }

inline bool sends_body(const std::string& method) { return method == "POST" || method == "PUT"; }

// Runs the row against a fresh mock server and checks every request (method,
// target, body, bearer token, and a JSON content type exactly when a body is
// sent), then standard output, standard error and the exit status.
inline void check_row(const Row& row) {
    MockServer server;
    std::vector<Answer> answers;
    for (const Reply& reply : row.answers) {
        answers.push_back(Answer{.status = reply.status, .body = reply.body, .content_type = "application/json",
                                 .headers = {}});
    }
    server.script(std::move(answers));
    const RunResult result = run_cli(row.args, RunOptions{.env = api_env(server.base_url()),
                                                          .stdin_text = row.stdin_text,
                                                          .working_directory = {},
                                                          .close_stdout = false});
    const std::vector<RecordedRequest> sent = server.requests();
    ASSERT_EQ(sent.size(), row.requests.size()) << result.err;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE("request " + std::to_string(i));
        const ExpectedRequest& expected = row.requests[i];
        EXPECT_EQ(sent[i].method, expected.method);
        EXPECT_EQ(sent[i].target, expected.target);
        EXPECT_EQ(sent[i].body, expected.body);
        EXPECT_EQ(sent[i].header("content-type"),
                  sends_body(expected.method) ? std::optional<std::string>("application/json") : std::nullopt);
        EXPECT_EQ(sent[i].header_values("authorization"), std::vector<std::string>{"Bearer secret-token"});
    }
    EXPECT_EQ(result.out, row.out);
    if (row.status == kParserRefusal) {
        EXPECT_THAT(result.err, ::testing::HasSubstr(row.err));
    } else {
        EXPECT_EQ(result.err, row.err);
    }
    EXPECT_EQ(result.status, row.status);
}

}  // namespace quarnel::testing::pulls
