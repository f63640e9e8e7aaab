// The benchmarks' API server: answers every GET below /api/v1/ on 127.0.0.1
// and prints its port on standard output. Runs until it is killed.
//
//   "users/self"                        a small user object
//   ".../repos" (list-repos)            the large array, sent as it is
//   ".../threads/42/replies"            the large array
//   ".../threads/42"                    a small thread object
//   anything else                       a small repo object
//
// The large array (about 92 MB by default; the first argument sets the size
// in MB) is made once at start-up: reply-like objects with their keys out of
// order, escapes, non-ASCII text, integers, fractions, booleans and nulls.
// Large answers are sent from that one buffer with a Content-Length, so the
// server copies nothing per request. With "--write-body FILE" it also writes
// the array to FILE for the tools that read it from a file.

#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace {

constexpr const char* kSelf = R"({"id":1,"username":"bench","display_name":"Bench User","is_staff":false})";
constexpr const char* kRepo =
    R"({"id":7,"slug":"website","owner":"teams/platform","description":"The public website",)"
    R"("visibility":"public","default_branch":"main","size":1048576,"lfs_size":0,)"
    R"("created_at":"2024-01-02T03:04:05Z","updated_at":"2024-06-07T08:09:10Z"})";
constexpr const char* kThread =
    R"({"number":42,"title":"Speed up large answers","status":"open","kind":"task","priority":"now",)"
    R"("created_by":{"username":"bench"},"created_at":"2024-01-02T03:04:05Z","reply_count":250000})";

constexpr std::string_view kBodies[] = {
    "Looks good to me.",
    "I measured it again:\\n\\n- before: 2.1 s\\n- after: 0.4 s\\n\\nThe \\\"hot\\\" path is the copy.",
    "R\xC3\xA9sum\xC3\xA9 of the discussion \xE2\x80\x94 see the linked pull; \xF0\x9F\x9A\x80 shipped.",
    "Tab\\tseparated\\tcolumns and a path C:\\\\work\\\\src, plus \\u00e9 and \\ud83d\\ude00 escaped.",
};
constexpr std::string_view kKinds[] = {"comment", "proposal", "review", "decision", "implementation"};
constexpr std::string_view kStatuses[] = {"open", "accepted", "rejected"};

void append_reply(std::string& out, long n) {
    const std::string number = std::to_string(n);
    out += R"({"reply_number":)" + number;
    out += R"(,"thread_number":42,"parent_reply_number":)";
    out += n % 7 == 0 ? std::string("null") : std::to_string(n / 2);
    out += R"(,"body":")";
    out += kBodies[n % 4];
    out += R"(","kind":")";
    out += kKinds[n % 5];
    out += R"(","status":")";
    out += kStatuses[n % 3];
    out += R"(","author":{"username":"user)" + std::to_string(n % 997);
    out += R"(","display_name":"User )" + std::to_string(n % 997) + R"(","is_staff":)";
    out += n % 11 == 0 ? "true" : "false";
    out += R"(},"score":)" + std::to_string(n % 1000) + "." + std::to_string(n % 97 + 1);
    out += R"(,"links":[{"target":"pull:)" + std::to_string(n % 300) + R"(","kind":"pull"}])";
    out += R"(,"created_at":"2024-03-)" + std::to_string(10 + n % 20) + R"(T12:34:56Z","updated_at":null)";
    out += R"(,"edited":)";
    out += n % 3 == 0 ? "true" : "false";
    out += R"(,"id":)" + std::to_string(1000000000000L + n) + "}";
}

std::string large_array(std::size_t megabytes) {
    const std::size_t target = megabytes * 1000 * 1000;
    std::string out;
    out.reserve(target + 1024);
    out += '[';
    for (long n = 1; out.size() < target; ++n) {
        if (n > 1) out += ',';
        append_reply(out, n);
    }
    out += ']';
    return out;
}

void send_large(const std::string& body, httplib::Response& response) {
    response.set_content_provider(
        body.size(), "application/json", [&body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            constexpr std::size_t kBlock = 1 << 20;
            return sink.write(body.data() + offset, std::min(length, kBlock));
        });
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t megabytes = 92;
    std::string body_file;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--write-body" && i + 1 < argc) {
            body_file = argv[++i];
        } else {
            megabytes = std::strtoul(argv[i], nullptr, 10);
        }
    }
    const std::string large = large_array(megabytes);
    if (!body_file.empty()) {
        std::ofstream(body_file, std::ios::binary) << large;
    }

    httplib::Server server;
    server.Get("/api/v1/users/self", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kSelf, "application/json");
    });
    server.Get(R"(/api/v1/.*/repos)", [&large](const httplib::Request&, httplib::Response& response) {
        send_large(large, response);
    });
    server.Get(R"(/api/v1/.*/threads/42/replies)", [&large](const httplib::Request&, httplib::Response& response) {
        send_large(large, response);
    });
    server.Get(R"(/api/v1/.*/threads/42)", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kThread, "application/json");
    });
    server.Get(R"(/api/v1/.*)", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kRepo, "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return 1;
    std::printf("%d\n", port);
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
