/*
 * Lets a text argument whose value is exactly "-" take the whole of standard input instead.
 * text_or_stdin holds the logic, and optional_text_or_stdin forwards to it unchanged.
 * required_text_or_stdin first fails when the value is absent, then calls it.
 */
#include "dispatch/stdin_text.hpp"

#include <unistd.h>

#include "api/error.hpp"
#include "base/io.hpp"

namespace quarnel::dispatch {

namespace {

AppError err_read_pull_body_stdin(AppError cause) {
    return AppError("failed to read pull body from stdin", std::move(cause));
}

std::string read_all_stdin() {
    try {
        return read_all_utf8(STDIN_FILENO);
    } catch (AppError& cause) {
        throw err_read_pull_body_stdin(std::move(cause));
    }
}

}  // namespace

std::optional<std::string> text_or_stdin(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    // Only an exact match reads input; " -" or "--" is returned as text.
    if (*value == "-") return read_all_stdin();
    return *value;
}

std::optional<std::string> optional_text_or_stdin(const std::optional<std::string>& value) {
    return text_or_stdin(value);
}

std::string required_text_or_stdin(const std::optional<std::string>& value, std::string_view name) {
    if (!value) throw AppError(std::string(name) + " is required");
    // The value is known present here, so dereferencing the result is sound.
    return *text_or_stdin(value);
}

}  // namespace quarnel::dispatch
