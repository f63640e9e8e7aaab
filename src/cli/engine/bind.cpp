#include "cli/engine/bind.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quarnel::cli {

void fail_binding(std::string_view id, std::string_view problem) {
    std::string message = "Definition of `";
    message += id;
    message += "`: ";
    message += problem;
    message += '\n';
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace quarnel::cli
