// The process as a whole: env file, help and version, parse errors, exit
// statuses, and how a failed command is reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/family_table.hpp"
#include "support/harness.hpp"

namespace quarnel::testing {
namespace {

constexpr const char* kMissing = "No such file or directory (os error 2)";

TEST(Entry, HelpAndVersionGoToStandardOutput) {
    const RunResult version = run_cli({"--version"}, {});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quarnel-cli 0.2.0\n");

    const RunResult short_help = run_cli({"-h"}, {});
    EXPECT_EQ(short_help.status, 0);
    EXPECT_EQ(short_help.out.rfind("Quarnel API CLI\n", 0), 0u);
    EXPECT_NE(short_help.out.find("  list-users"), std::string::npos);

    const RunResult long_help = run_cli({"--help"}, {});
    EXPECT_EQ(long_help.status, 0);
    EXPECT_EQ(long_help.out.rfind("Quarnel API CLI.\n\nHTTP API client for quarnel.", 0), 0u);
    EXPECT_NE(long_help.out.find("  quarnel-cli get-repo teams/platform/website\n"), std::string::npos);

    const RunResult subcommand_help = run_cli({"help", "get-self"}, {});
    EXPECT_EQ(subcommand_help.status, 0);
    EXPECT_EQ(subcommand_help.out.rfind("Fetch the authenticated user.\n\nReturns the user associated with the "
                                        "current QUARNEL_API_TOKEN.\n\nExample:\n\n  get-self\n",
                                        0),
              0u);
}

// The libraries the dynamic loader finds for a run, as LD_DEBUG=libs reports
// them on standard error (libraries opened later with dlopen included).
std::vector<std::string> libraries_found(const std::string& loader_log) {
    std::vector<std::string> names;
    const std::string marker = "find library=";
    for (auto at = loader_log.find(marker); at != std::string::npos; at = loader_log.find(marker, at + 1)) {
        const auto start = at + marker.size();
        names.push_back(loader_log.substr(start, loader_log.find(' ', start) - start));
    }
    return names;
}

TEST(Entry, HelpVersionAndParseErrorsLoadTheCLibraryAlone) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitized build loads the sanitizer runtimes too";
#endif
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"--help"}, {"get-repo"}, {"get-slef"}}) {
        const RunResult result = run_cli(args, {.env = {{"LD_DEBUG", "libs"}}});
        EXPECT_EQ(libraries_found(result.err), std::vector<std::string>{"libc.so.6"}) << args[0];
    }
}

TEST(Entry, EmptyOrUnparsableCommandLinesEndWithStatusTwo) {
    const RunResult empty = run_cli({}, {});
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(empty.err.rfind("Quarnel API CLI\n", 0), 0u);

    const RunResult typo = run_cli({"get-slef"}, {});
    EXPECT_EQ(typo.status, 2);
    EXPECT_NE(typo.err.find("error:"), std::string::npos);
    EXPECT_NE(typo.err.find("'get-self'"), std::string::npos);

    const RunResult no_subcommand = run_cli({"-E", "/dev/null"}, {});
    EXPECT_EQ(no_subcommand.status, 2);
}

TEST(Entry, EnvFileIsLoadedBeforeParsingAndDoesNotOverrideTheEnvironment) {
    // A raw server shows the header exactly as sent, trailing blank included.
    RawServer server({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}"});
    TempDir dir;
    dir.write("a.env", "\xEF\xBB\xBFQUARNEL_API_URL=" + server.base_url() + "\nQUARNEL_API_TOKEN=from-file\n");
    const RunResult result =
        run_cli({"--env", dir.path() + "/a.env", "get-self"}, {.env = {{"QUARNEL_API_TOKEN", ""}}});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "{}\n");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find("\r\nAuthorization: Bearer \r\n"), std::string::npos) << requests[0];
}

// Env files that cannot be loaded end the command with status 1 before the
// command line is parsed. In `args`, "{dir}" stands for a folder that holds
// bad.env (a line that does not parse) and bad-then-not-utf8.env (the same,
// then a line that is not UTF-8).
struct EnvFileRow {
    std::string name;
    std::vector<std::string> args;
    std::string err;
};

void PrintTo(const EnvFileRow& row, std::ostream* os) { *os << row.name; }

class EnvFileFailure : public ::testing::TestWithParam<EnvFileRow> {};

TEST_P(EnvFileFailure, EndsWithStatusOneBeforeAnythingIsParsed) {
    const TempDir dir;
    dir.write("bad.env", "KEY=a b\n");
    dir.write("bad-then-not-utf8.env", "KEY=a b\n\xFF\n");
    const RunResult result = run_cli(substitute(GetParam().args, "{dir}", dir.path()), {});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, GetParam().err);
    EXPECT_EQ(result.out, "");
}

const std::string kMissingFile = std::string(kMissing) + ": " + kMissing + "\n";
const std::string kBadLine = "Error parsing line: 'a b', error at line index: 2\n";

INSTANTIATE_TEST_SUITE_P(
    Table, EnvFileFailure,
    ::testing::Values(
        EnvFileRow{.name = "missing_file", .args = {"--env", "{dir}/missing.env", "get-self"}, .err = kMissingFile},
        EnvFileRow{.name = "missing_file_before_help",
                   .args = {"--env", "{dir}/missing.env", "--help"},
                   .err = kMissingFile},
        EnvFileRow{.name = "empty_name", .args = {"--env=", "get-self"}, .err = kMissingFile},
        EnvFileRow{.name = "line_that_does_not_parse", .args = {"-E{dir}/bad.env", "get-self"}, .err = kBadLine},
        // The first faulty line is the one reported, whatever comes after it.
        EnvFileRow{.name = "first_faulty_line_reported",
                   .args = {"--env", "{dir}/bad-then-not-utf8.env", "get-self"},
                   .err = kBadLine},
        // Reading is bounded: an endless line ends with an error at once.
        EnvFileRow{.name = "endless_line",
                   .args = {"--env", "/dev/zero", "get-self"},
                   .err = "env file '/dev/zero': line 1 is longer than 1 MiB\n"}),
    row_name);

// Where the pre-scan finds the env file. The rows run in a folder that holds
// bad.env, a file whose line does not parse: loading it fails the command.
std::vector<Row> env_scan_rows() {
    const std::string user = R"({"username":"alice"})";
    return {
        // Values after "--" are the command's, whatever they look like.
        {.name = "joined_short_form_after_double_dash_is_a_value",
         .args = {"get-user", "--", "-Ebad.env"},
         .answers = {{200, user}},
         .requests = {{"GET", "/v1/users/-Ebad.env"}},
         .out = user + "\n"},
        {.name = "joined_long_form_after_double_dash_is_a_value",
         .args = {"get-user", "--", "--env=bad.env"},
         .answers = {{200, user}},
         .requests = {{"GET", "/v1/users/--env%3Dbad.env"}},
         .out = user + "\n"},
        // "--" as the value of --env is the file's name.
        {.name = "double_dash_after_env_names_the_file",
         .args = {"--env", "--", "get-self"},
         .err = kMissingFile,
         .status = 1},
        // After the subcommand the file is still loaded before the line is parsed.
        {.name = "env_after_the_subcommand_is_loaded",
         .args = {"get-self", "--env", "bad.env"},
         .err = kBadLine,
         .status = 1},
    };
}

class EnvFileScan : public ::testing::TestWithParam<Row> {};

TEST_P(EnvFileScan, Row) {
    const TempDir dir;
    dir.write("bad.env", "KEY=a b\n");
    check_row(GetParam(), dir.path());
}

INSTANTIATE_TEST_SUITE_P(Table, EnvFileScan, ::testing::ValuesIn(env_scan_rows()), row_name);

// Random bytes fail on their first line (not UTF-8, or seldom a line that
// does not parse) instead of being read until memory runs out.
TEST(Entry, EnvFileOfRandomBytesFailsOnItsFirstLine) {
    const RunResult random = run_cli({"--env", "/dev/urandom", "get-self"}, {});
    EXPECT_EQ(random.status, 1);
    EXPECT_EQ(std::count(random.err.begin(), random.err.end(), '\n'), 1) << random.err;
}

// -E=x.env names the file "=x.env"; the parser then refuses --env after the subcommand.
TEST(Entry, EnvOptionAfterTheSubcommandDoesNotParse) {
    const TempDir dir;
    dir.write("=x.env", "QUARNEL_API_URL=http://127.0.0.1:1\n");
    const RunResult late = run_cli({"get-self", "-E=x.env"}, {.working_directory = dir.path()});
    EXPECT_EQ(late.status, 2);
}

TEST(Entry, EnvFileWithAHundredThousandVariablesIsLoaded) {
    RawServer server({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}"});
    TempDir dir;
    std::string content;
    for (int i = 0; i < 100000; ++i) content += "QUARNEL_TEST_VARIABLE_" + std::to_string(i) + "=value" + std::to_string(i) + "\n";
    content += "QUARNEL_API_URL=" + server.base_url() + "\nQUARNEL_API_TOKEN=${QUARNEL_TEST_VARIABLE_99999}\n";
    dir.write("many.env", content);
    const RunResult result = run_cli({"--env", dir.path() + "/many.env", "get-self"}, {});
    EXPECT_EQ(result.status, 0) << result.err;
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find("\r\nAuthorization: Bearer value99999\r\n"), std::string::npos) << requests[0];
}

TEST(Entry, InternationalHostNamesGoOutInAscii) {
    // The server stands in as the proxy, so the request names the host as sent
    // and nothing looks the name up.
    RawServer proxy({"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}"});
    auto env = api_env("http://B\u00fccher.\u2603.example/api");
    env["http_proxy"] = proxy.base_url();
    const RunResult result = run_cli({"get-self"}, {.env = env});
    EXPECT_EQ(result.status, 0) << result.err;
    const auto requests = proxy.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("GET http://xn--bcher-kva.xn--n3h.example/api/v1/users/self HTTP/1.1\r\n", 0), 0u)
        << requests[0];

    const RunResult refused = run_cli({"get-self"}, {.env = api_env("http://a\u200cb.example/api")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "invalid QUARNEL_API_URL: invalid international domain name\n");
}

TEST(Entry, FailedCommandPrintsOnlyItsOutermostMessage) {
    MockServer server;
    server.script({Answer{404, "not found", "text/plain"}});
    const RunResult failed = run_cli({"get-self"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, "not found\nrequest failed with status 404 Not Found\n");

    const RunResult unset = run_cli({"get-self"}, {});
    EXPECT_EQ(unset.status, 1);
    EXPECT_EQ(unset.err, "QUARNEL_API_URL is required\n");
}

TEST(Entry, ClosedStandardOutputFailsTheCommand) {
    MockServer server;
    server.script({Answer{200, std::string(1 << 20, 'x')}});
    const RunResult result =
        run_cli({"get-self"}, {.env = api_env(server.base_url()), .output = Output::ReaderGone});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Broken pipe (os error 32)\n");
}

// Large answers cross the pipe to the reader whole: a printed one with its
// newline, a parsed one written back with sorted keys.
TEST(Entry, LargeAnswersReachAPipeWhole) {
    std::string printed = "[";
    std::string replies = "[";
    std::string sorted = "[";
    for (int i = 0; i < 40000; ++i) {
        const std::string n = std::to_string(i);
        const std::string separator = i > 0 ? "," : "";
        printed += separator + "{\"n\":" + n + ",\"text\":\"caf\xC3\xA9 \xF0\x9F\x9A\x80 " + n + "\"}";
        replies += separator + "{\"reply_number\":" + n + ",\"body\":\"line\\nnext \\u00e9 " + n + "\",\"id\":" + n + "}";
        sorted += separator + "{\"body\":\"line\\nnext \xC3\xA9 " + n + "\",\"id\":" + n + ",\"reply_number\":" + n + "}";
    }
    printed += "]";
    replies += "]";
    sorted += "]";
    MockServer server;
    server.script({Answer{200, printed}, Answer{200, R"({"title":"t","number":42})"}, Answer{200, replies}});
    const RunResult list = run_cli({"list-users"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_TRUE(list.out == printed + "\n") << list.out.size() << " bytes";
    const RunResult tree =
        run_cli({"get-thread-tree", "teams/platform/website", "42"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(tree.status, 0) << tree.err;
    EXPECT_TRUE(tree.out == "{\"replies\":" + sorted + ",\"thread\":{\"number\":42,\"title\":\"t\"}}\n")
        << tree.out.substr(0, 200);
}

}  // namespace
}  // namespace quarnel::testing
