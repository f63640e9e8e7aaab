#pragma once
// For tests that run the API client inside the test process: the proxy
// variables of the shell that runs the tests would take its requests
// elsewhere.

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace quarnel::testing {

// Unsets every proxy variable that libcurl reads, for as long as it lives,
// and then sets back those it unset.
class WithoutProxyVariables {
public:
    WithoutProxyVariables() {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                                 "no_proxy", "NO_PROXY"}) {
            if (const char* value = std::getenv(name)) {
                unset_.emplace_back(name, value);
                ::unsetenv(name);
            }
        }
    }
    ~WithoutProxyVariables() {
        for (const auto& [name, value] : unset_) ::setenv(name.c_str(), value.c_str(), 1);
    }
    WithoutProxyVariables(const WithoutProxyVariables&) = delete;
    WithoutProxyVariables& operator=(const WithoutProxyVariables&) = delete;

private:
    std::vector<std::pair<std::string, std::string>> unset_;
};

}  // namespace quarnel::testing
