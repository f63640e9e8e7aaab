#pragma once
// Row format of the end-to-end tables of signup invites and rate limits, skills
// and API tokens: a command line with its standard input and scripted answers,
// then every request that must be sent and everything that must come out.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/harness.hpp"

namespace quarnel::testing::rows {

struct ExpectedRequest {
    std::string method;
    std::string target;  // path and query, byte for byte
    std::string body{};  // empty for requests without a body
};

struct Row {
    std::string name;
    std::vector<std::string> args;
    std::optional<std::string> stdin_text{};
    std::vector<Answer> answers{};
    std::vector<ExpectedRequest> requests{};
    std::string out{};
    std::string err{};
    int status = 0;
    // The parser's own refusals are worded by the parser: for them `err` only
    // has to occur in standard error.
    bool err_is_part = false;
};

inline void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

inline std::string row_name(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

inline const std::string kUuid = "550e8400-e29b-41d4-a716-446655440000";

// A scripted answer with a JSON content type.
inline Answer reply(int status, std::string body) {
    Answer answer;
    answer.status = status;
    answer.body = std::move(body);
    return answer;
}

inline ExpectedRequest self_lookup() { return {"GET", "/v1/users/self"}; }
inline Answer self_answer() { return reply(200, R"({"username":"alice"})"); }

// A refusal of the parser: exit status 2, nothing sent, nothing on standard
// output, and standard error naming what was refused.
inline Row refused(std::string name, std::vector<std::string> args, std::string err_part) {
    return Row{.name = std::move(name), .args = std::move(args), .err = std::move(err_part), .status = 2,
               .err_is_part = true};
}

// Runs the row against a fresh mock server and checks each request (method,
// target, body, a JSON content type exactly when a body is sent, the bearer
// token), then both outputs and the exit status.
inline void check_row(const Row& row, const std::string& working_directory = {}) {
    MockServer server;
    server.script(row.answers);
    const RunResult result =
        run_cli(row.args, RunOptions{.env = api_env(server.base_url()),
                                     .stdin_text = row.stdin_text,
                                     .working_directory = working_directory});
    const std::vector<RecordedRequest> sent = server.requests();
    ASSERT_EQ(sent.size(), row.requests.size()) << result.err;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE("request " + std::to_string(i));
        const ExpectedRequest& expected = row.requests[i];
        EXPECT_EQ(sent[i].method, expected.method);
        EXPECT_EQ(sent[i].target, expected.target);
        EXPECT_EQ(sent[i].body, expected.body);
        const bool has_body = expected.method == "POST" || expected.method == "PUT" || expected.method == "PATCH";
        EXPECT_EQ(sent[i].header("content-type"),
                  has_body ? std::optional<std::string>("application/json") : std::nullopt);
        EXPECT_EQ(sent[i].header_values("authorization"), std::vector<std::string>{"Bearer secret-token"});
    }
    EXPECT_EQ(result.out, row.out);
    if (row.err_is_part) {
        EXPECT_NE(result.err.find(row.err), std::string::npos) << result.err;
    } else {
        EXPECT_EQ(result.err, row.err);
    }
    EXPECT_EQ(result.status, row.status);
}

}  // namespace quarnel::testing::rows
