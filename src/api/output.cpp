#include "api/output.hpp"

#include <unistd.h>

#include <string>

#include "base/error.hpp"
#include "base/io.hpp"

namespace quarnel {

namespace {

std::string with_newline(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text);
    line.push_back('\n');
    return line;
}

}  // namespace

void write_stdout(std::string_view text) { write_all(STDOUT_FILENO, text); }

void write_stdout_counted(std::string_view text, std::size_t& written) { write_all(STDOUT_FILENO, text, &written); }

void write_stderr(std::string_view text) {
    try {
        write_all(STDERR_FILENO, text);
    } catch (const AppError&) {
    }
}

void print_line_stdout(std::string_view text) { write_stdout(with_newline(text)); }

void print_line_stderr(std::string_view text) { write_stderr(with_newline(text)); }

}  // namespace quarnel
