#pragma once
// Table rows for the subcommand families: a command line with its standard
// input and the server's scripted answers, and everything that must come out
// of it: the requests in order, standard output, standard error, exit status.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/harness.hpp"

// Kept in a namespace of their own so that other tables' helpers cannot clash.
namespace quarnel::testing::family {

struct SentRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::string body;    // empty: no body, and no content-type header either
};

struct FamilyRow {
    std::vector<std::string> args;
    std::optional<std::string> stdin_text;
    std::vector<Answer> answers;
    std::vector<SentRequest> sent;
    std::string out;
    std::string err;
    int status;
};

inline Answer json_answer(std::string body, int status = 200) {
    return Answer{status, std::move(body), "application/json", {}};
}

// The answer of "users/self" in every table: the authenticated user is ann.
inline Answer self_answer() { return json_answer(R"({"id":7,"username":"ann"})"); }

inline SentRequest self_lookup() { return {"GET", "/v1/users/self", ""}; }

inline std::string command_line(const std::vector<std::string>& args) {
    std::string line;
    for (const auto& arg : args) line += (line.empty() ? "" : " ") + arg;
    return line;
}

inline void expect_row(const FamilyRow& row) {
    SCOPED_TRACE(command_line(row.args));
    MockServer server;
    server.script(row.answers);
    const RunResult result = run_cli(row.args, RunOptions{api_env(server.base_url()), row.stdin_text, {}, false});
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.out, row.out);
    EXPECT_EQ(result.err, row.err);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), row.sent.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].method, row.sent[i].method) << "request " << i;
        EXPECT_EQ(requests[i].target, row.sent[i].target) << "request " << i;
        EXPECT_EQ(requests[i].body, row.sent[i].body) << "request " << i;
        EXPECT_EQ(requests[i].header("authorization"), "Bearer secret-token") << "request " << i;
        const auto content_type = requests[i].header("content-type");
        if (row.sent[i].body.empty()) {
            EXPECT_EQ(content_type, std::nullopt) << "request " << i;
        } else {
            EXPECT_EQ(content_type, "application/json") << "request " << i;
        }
    }
}

// A command line that the parser refuses: exit status 2, its error on
// standard error, and nothing sent.
inline void expect_refused(const std::vector<std::string>& args) {
    SCOPED_TRACE(command_line(args));
    MockServer server;
    const RunResult result = run_cli(args, RunOptions{api_env(server.base_url()), std::nullopt, {}, false});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("error: ", 0), 0u) << result.err;
    EXPECT_TRUE(server.requests().empty());
}

// `--help` opens with the long help and `-h` with the about line, each
// followed by a blank line and the usage.
inline void expect_help(const std::string& name, const std::string& about, const std::string& long_help) {
    SCOPED_TRACE(name);
    const RunOptions no_env{{}, std::nullopt, {}, false};
    const RunResult full = run_cli({name, "--help"}, no_env);
    EXPECT_EQ(full.status, 0);
    EXPECT_EQ(full.out.rfind(long_help + "\n\nUsage: quarnel-cli " + name + " ", 0), 0u) << full.out;
    const RunResult brief = run_cli({name, "-h"}, no_env);
    EXPECT_EQ(brief.status, 0);
    EXPECT_EQ(brief.out.rfind(about + "\n\nUsage: quarnel-cli " + name + " ", 0), 0u) << brief.out;
}

}  // namespace quarnel::testing::family
