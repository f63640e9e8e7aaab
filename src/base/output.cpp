#include "base/output.hpp"

#include <unistd.h>

#include "base/error.hpp"
#include "base/io.hpp"

namespace quarnel {

void write_stdout(std::string_view text) { write_all(STDOUT_FILENO, text); }

void write_stdout_counted(std::string_view text, std::size_t& written) { write_all(STDOUT_FILENO, text, &written); }

// Standard error is the last place a failure can go: a failed write there
// (or running out of memory while describing one) is dropped.
void write_stderr(std::string_view text) {
    try {
        write_all(STDERR_FILENO, text);
    } catch (...) {
    }
}

// The newline goes out with the text in one writev, so that a large text is
// not copied to have it appended.
void print_line_stdout(std::string_view text) { write_all(STDOUT_FILENO, text, "\n"); }

void print_line_stderr(std::string_view text) {
    try {
        write_all(STDERR_FILENO, text, "\n");
    } catch (...) {
    }
}

}  // namespace quarnel
