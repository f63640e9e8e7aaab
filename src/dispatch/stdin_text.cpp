#include "dispatch/stdin_text.hpp"

#include <unistd.h>

#include <cerrno>

#include "api/error.hpp"
#include "api/utf8.hpp"

namespace quarnel::dispatch {

namespace {

std::string read_all_stdin() {
    std::string text;
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw err_read_pull_body_stdin(os_error(errno));
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    if (!is_valid_utf8(text)) throw err_read_pull_body_stdin(AppError("stream did not contain valid UTF-8"));
    return text;
}

}  // namespace

std::optional<std::string> text_or_stdin(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    if (*value == "-") return read_all_stdin();
    return *value;
}

std::optional<std::string> optional_text_or_stdin(const std::optional<std::string>& value) {
    return text_or_stdin(value);
}

std::string required_text_or_stdin(const std::optional<std::string>& value, std::string_view name) {
    if (!value) throw AppError(std::string(name) + " is required");
    return *text_or_stdin(value);
}

}  // namespace quarnel::dispatch
