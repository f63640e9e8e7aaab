// The benchmarks' API server: answers every GET below /api/v1/ on 127.0.0.1
// with a small JSON body ("users/self" with the user, anything else with a
// repo) and prints its port on standard output. Runs until it is killed.

#include <httplib.h>

#include <cstdio>

namespace {

constexpr const char* kSelf = R"({"id":1,"username":"bench","display_name":"Bench User","is_staff":false})";
constexpr const char* kRepo =
    R"({"id":7,"slug":"website","owner":"teams/platform","description":"The public website",)"
    R"("visibility":"public","default_branch":"main","size":1048576,"lfs_size":0,)"
    R"("created_at":"2024-01-02T03:04:05Z","updated_at":"2024-06-07T08:09:10Z"})";

}  // namespace

int main() {
    httplib::Server server;
    server.Get("/api/v1/users/self", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kSelf, "application/json");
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
