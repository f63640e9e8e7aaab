// Faults around a command: servers that break off, reset, send odd status
// codes or redirect badly, and standard streams that are closed or full. Each
// ends with one exact message and status, and nothing printed twice.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <unicode/uvernum.h>

#include "support/harness.hpp"

namespace quarnel::testing {
namespace {

constexpr const char* kSelfPath = "/v1/users/self";
const std::string kBodyBrokeOff = "failed to read response body: error decoding response body\n";
const std::string kNotJson = "failed to parse JSON response: error decoding response body\n";

std::string send_failed(const std::string& base_url) {
    return "error sending request for url (" + base_url + kSelfPath + ")\n";
}

std::string redirect_failed(const std::string& base_url) {
    return "error following redirect for url (" + base_url + kSelfPath + ")\n";
}

enum class Input { Closed, Directory };
enum class Output { Pipe, Closed, Full };

std::string read_to_end(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

// Runs quarnel-cli with standard input and output set up as given; standard
// error (and standard output for Output::Pipe) is captured. Both stay far
// below a pipe's capacity here, so they are read one after the other.
RunResult run_with_streams(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                           Input input, Output output) {
    int out_pipe[2], err_pipe[2];
    if (::pipe2(out_pipe, O_CLOEXEC) != 0 || ::pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input == Input::Closed) posix_spawn_file_actions_addclose(&actions, 0);
    if (input == Input::Directory) posix_spawn_file_actions_addopen(&actions, 0, "/", O_RDONLY | O_DIRECTORY, 0);
    if (output == Output::Pipe) posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    if (output == Output::Closed) posix_spawn_file_actions_addclose(&actions, 1);
    if (output == Output::Full) posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);

    std::vector<std::string> words{QUARNEL_CLI_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> entries;
    for (const auto& [name, value] : env) entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, QUARNEL_CLI_PATH, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (spawned != 0) throw std::runtime_error("cannot start " QUARNEL_CLI_PATH);
    RunResult result;
    result.out = read_to_end(out_pipe[0]);
    result.err = read_to_end(err_pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

struct RawRow {
    std::string name;
    std::string reply;  // the whole answer; the connection closes after it
    int status;
    std::string out;
    std::string err;  // "{send}" stands for the send failure of the row's URL
};

TEST(Faults, AnswersThatBreakOffOrCarryOddStatusCodes) {
    const std::vector<RawRow> rows = {
        {"closed before the answer", "", 1, "", "{send}"},
        {"closed inside the status line", "HTTP/1.1 200", 1, "", "{send}"},
        {"closed inside the head", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n", 1, "", "{send}"},
        {"closed after the status line", "HTTP/1.1 200 OK\r\n", 1, "", "{send}"},
        {"closed before the blank line", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n", 1, "", "{send}"},
        {"closed after an interim answer's status line", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n", 1, "",
         "{send}"},
        {"closed inside a sized body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n{\"a\"", 1, "", kBodyBrokeOff},
        {"closed inside a chunked body", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n{\"a\"", 1, "",
         kBodyBrokeOff},
        {"closed inside a failure's body", "HTTP/1.1 500 Oops\r\nContent-Length: 10\r\n\r\nbro", 1, "",
         "request failed with status 500 Internal Server Error\n"},
        {"body ended by the close", "HTTP/1.1 200 OK\r\n\r\n{\"a\":1}", 0, "{\"a\":1}\n", ""},
        {"interim answer only", "HTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\n", 1, "", "{send}"},
        {"interim answer, then the final one", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 204 No Content\r\n\r\n", 0, "",
         ""},
        {"redirect without a target", "HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n", 1, "",
         "request failed with status 302 Found\n"},
        {"not modified", "HTTP/1.1 304 Not Modified\r\n\r\n", 1, "", "request failed with status 304 Not Modified\n"},
        {"server error without a body", "HTTP/1.1 503 Try Later\r\nContent-Length: 0\r\n\r\n", 1, "",
         "request failed with status 503 Service Unavailable\n"},
        {"server error with a body", "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 4\r\n\r\ndown", 1, "",
         "down\nrequest failed with status 502 Bad Gateway\n"},
        {"unknown status code", "HTTP/1.1 799 Whatever\r\nContent-Length: 0\r\n\r\n", 1, "",
         "request failed with status 799 <unknown status code>\n"},
        {"unknown 5xx code", "HTTP/1.1 599 Network Error\r\nContent-Length: 0\r\n\r\n", 1, "",
         "request failed with status 599 <unknown status code>\n"},
    };
    for (const auto& row : rows) {
        RawServer server({row.reply});
        const RunResult result = run_cli({"get-self"}, {.env = api_env(server.base_url())});
        const std::string err = row.err == "{send}" ? send_failed(server.base_url()) : row.err;
        EXPECT_EQ(result.status, row.status) << row.name;
        EXPECT_EQ(result.out, row.out) << row.name;
        EXPECT_EQ(result.err, err) << row.name;
        EXPECT_EQ(server.requests().size(), 1u) << row.name;
    }
}

TEST(Faults, ConnectionResetBeforeOrDuringTheAnswer) {
    const std::vector<RawRow> rows = {
        {"reset before the answer", "", 1, "", "{send}"},
        {"reset inside the body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"a\"", 1, "", kBodyBrokeOff},
    };
    for (const auto& row : rows) {
        RawServer server({{row.reply, Then::Reset}});
        const RunResult result = run_cli({"get-self"}, {.env = api_env(server.base_url())});
        const std::string err = row.err == "{send}" ? send_failed(server.base_url()) : row.err;
        EXPECT_EQ(result.status, row.status) << row.name;
        EXPECT_EQ(result.out, row.out) << row.name;
        EXPECT_EQ(result.err, err) << row.name;
    }
}

TEST(Faults, NothingListensAtTheApiUrl) {
    std::string base_url;
    {
        RawServer gone({});
        base_url = gone.base_url();
    }
    const RunResult result = run_cli({"get-self"}, {.env = api_env(base_url)});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, send_failed(base_url));
}

TEST(Faults, UserLookupAnsweredWithSomethingElseThanJson) {
    for (const std::string& body : {std::string("<html>sign in</html>"), std::string(R"({"username":"ann")"),
                                    std::string(R"({"username":"ann"} {})"), std::string("")}) {
        MockServer server;
        server.script({Answer{200, body, "text/html"}});
        const RunResult result = run_cli({"list-pulls", "website"}, {.env = api_env(server.base_url())});
        EXPECT_EQ(result.status, 1) << body;
        EXPECT_EQ(result.out, "") << body;
        EXPECT_EQ(result.err, kNotJson) << body;
        ASSERT_EQ(server.requests().size(), 1u) << body;
        EXPECT_EQ(server.requests()[0].target, kSelfPath);
    }
}

TEST(Faults, RepoAnsweredWithSomethingElseThanJson) {
    const std::vector<std::string> bodies = {"<html>maintenance</html>", R"({"slug":"website")",
                                             R"({"slug":"website"}])", std::string(129, '[') + std::string(129, ']'),
                                             "[1e400]", ""};
    for (const std::string& body : bodies) {
        MockServer server;
        server.script({Answer{200, body}});
        const RunResult result = run_cli({"get-repo", "teams/platform/website"}, {.env = api_env(server.base_url())});
        EXPECT_EQ(result.status, 1) << body;
        EXPECT_EQ(result.out, "") << body;
        EXPECT_EQ(result.err, kNotJson) << body;
        ASSERT_EQ(server.requests().size(), 1u) << body;
        EXPECT_EQ(server.requests()[0].target, "/v1/teams/platform/repos/website");
    }
}

TEST(Faults, RepoAnswerThatBreaksOff) {
    RawServer server({"HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"slug\":\"website\"}"});
    const RunResult result = run_cli({"get-repo", "teams/platform/website"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, kNotJson);
}

TEST(Faults, UserLookupWhoseBodyBreaksOff) {
    RawServer server({"HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n{\"username\":\"ann\"}"});
    const RunResult result = run_cli({"list-pulls", "website"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, kNotJson);
}

Answer redirect_to(const std::string& location, int status = 302) {
    return Answer{status, "", "text/plain", {{"Location", location}}};
}

TEST(Faults, RedirectLoopStopsAfterTenRedirects) {
    MockServer server;
    server.script(std::vector<Answer>(12, redirect_to(kSelfPath)));
    const RunResult result = run_cli({"get-self"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, redirect_failed(server.base_url()));
    EXPECT_EQ(server.requests().size(), 11u);  // the request and ten redirects followed
}

void expect_redirect_refused(const std::string& location) {
    MockServer server;
    server.script({redirect_to(location)});
    const RunResult result = run_cli({"get-self"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1) << location;
    EXPECT_EQ(result.out, "") << location;
    EXPECT_EQ(result.err, redirect_failed(server.base_url())) << location;
    EXPECT_EQ(server.requests().size(), 1u) << location;
}

TEST(Faults, RedirectToAnotherScheme) { expect_redirect_refused("ftp://127.0.0.1/x"); }

TEST(Faults, RedirectToATargetThatIsNoUrl) { expect_redirect_refused("http://[::1/"); }

TEST(Faults, TokenFollowsARedirectOnlyToTheSameHostAndPort) {
    MockServer other;
    other.script({Answer{200, R"({"moved":true})"}});
    MockServer server;
    server.script({redirect_to("/v1/elsewhere", 307), redirect_to(other.base_url() + "/v1/moved", 301)});
    const RunResult result = run_cli({"get-self"}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "{\"moved\":true}\n");
    EXPECT_EQ(result.err, "");

    const auto same_port = server.requests();
    ASSERT_EQ(same_port.size(), 2u);
    EXPECT_EQ(same_port[1].target, "/v1/elsewhere");
    EXPECT_EQ(same_port[1].header("authorization"), "Bearer secret-token");
    const auto moved = other.requests();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].target, "/v1/moved");
    EXPECT_EQ(moved[0].header("authorization"), std::nullopt);
    EXPECT_EQ(moved[0].header("referer"), server.base_url() + "/v1/elsewhere");
}

TEST(Faults, InternationalHostNameWithoutIcu) {
    MockServer server;
    std::map<std::string, std::string> env = api_env("http://b\u00fccher.example/api");
    env["LD_PRELOAD"] = QUARNEL_HIDE_ICU_PATH;
    env["ASAN_OPTIONS"] = "verify_asan_link_order=0";  // the preloaded library comes before the sanitizer's
    const RunResult result = run_cli({"get-self"}, {.env = env});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "invalid QUARNEL_API_URL: cannot load ICU for international domain names: libicuuc.so." +
                              std::string(U_ICU_VERSION_SHORT) +
                              ": cannot open shared object file: No such file or directory\n");

    // A name in ASCII does not need it.
    env["QUARNEL_API_URL"] = server.base_url();
    server.script({Answer{200, R"({"username":"ann"})"}});
    const RunResult ascii = run_cli({"get-self"}, {.env = env});
    EXPECT_EQ(ascii.status, 0) << ascii.err;
    EXPECT_EQ(ascii.out, "{\"username\":\"ann\"}\n");
}

TEST(Faults, StandardOutputFullOrClosed) {
    MockServer server;
    server.script({Answer{200, R"({"id":1})"}});
    const RunResult full = run_with_streams({"get-self"}, api_env(server.base_url()), Input::Closed, Output::Full);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "No space left on device (os error 28)\n");

    // A closed standard output is opened on /dev/null: the answer is discarded, not an error.
    server.script({Answer{200, R"({"id":1})"}});
    const RunResult closed = run_with_streams({"get-self"}, api_env(server.base_url()), Input::Closed, Output::Closed);
    EXPECT_EQ(closed.status, 0);
    EXPECT_EQ(closed.err, "");
    EXPECT_EQ(server.requests().size(), 1u);

    // Help and version text that cannot be written still end with status 0, silently.
    const RunResult version = run_with_streams({"--version"}, {}, Input::Closed, Output::Full);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
}

TEST(Faults, StandardInputClosedOrUnreadable) {
    const std::vector<std::string> args = {"create-timer", "--team", "platform", "--run-in", "1h"};
    MockServer server;
    server.script({Answer{200, R"({"id":1})"}});
    const RunResult closed = run_with_streams(args, api_env(server.base_url()), Input::Closed, Output::Pipe);
    EXPECT_EQ(closed.status, 0) << closed.err;
    EXPECT_EQ(closed.out, "{\"id\":1}\n");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].body, R"({"message":"","run_in":"1h"})");

    server.script({Answer{200, R"({"id":1})"}});
    const RunResult unreadable = run_with_streams(args, api_env(server.base_url()), Input::Directory, Output::Pipe);
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_EQ(unreadable.out, "");
    EXPECT_EQ(unreadable.err, "failed to read pull body from stdin\n");
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace quarnel::testing

namespace quarnel::testing {
namespace {

const std::string kUploadUuid = "67e55044-10b1-426f-9247-bb680e5fe0c8";

// Files the command cannot read or write: the exact message, nothing sent
// that should not be, and no file left behind.
TEST(Faults, UnreadableUploadFileSendsNothing) {
    MockServer server;
    const RunResult result = run_cli({"create-file-upload", "alice/site", "--file", "/proc/self/mem"},
                                     {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "failed to read upload file '/proc/self/mem'\n");
    EXPECT_TRUE(server.requests().empty());
}

TEST(Faults, DownloadWhoseHeadBreaksOffLeavesTheTargetAlone) {
    char directory_template[] = "/tmp/quarnel-faults-XXXXXX";
    const std::string directory = ::mkdtemp(directory_template);
    const std::string target = directory + "/out.bin";
    {
        std::ofstream(target) << "old content";
    }
    for (const std::string& reply : {std::string("HTTP/1.1 200 OK\r\n"), std::string("HTTP/1.1 200 OK\r\nA: b\r\n")}) {
        RawServer server({reply});
        const std::string url = server.base_url() + "/v1/users/alice/repos/site/uploads/" + kUploadUuid + "/content";
        const RunResult result = run_cli(
            {"download-file-upload-content", "alice/site", kUploadUuid, "--output", target},
            {.env = api_env(server.base_url())});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "error sending request for url (" + url + ")\n");
        std::ifstream file(target);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "old content");
    }
    ::unlink(target.c_str());
    ::rmdir(directory.c_str());
}

TEST(Faults, DownloadIntoADirectoryThatCannotTakeTheFileLeavesNothing) {
    MockServer server;
    server.script({Answer{200, "content", "application/octet-stream"}});
    const RunResult result =
        run_cli({"download-file-upload-content", "alice/site", "67e55044-10b1-426f-9247-bb680e5fe0c8", "--output",
                 "/proc/no-such-directory/out.bin"},
                {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "No such file or directory (os error 2)\n");
    EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
}  // namespace quarnel::testing
