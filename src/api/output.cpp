#include "api/output.hpp"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "api/error.hpp"

namespace quarnel {

namespace {

// Returns 0 on success, or the error number of the failed write; `*total`
// (when given) receives the number of bytes written.
int write_all(int fd, std::string_view text, std::size_t* total = nullptr) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            if (total) *total = done;
            return errno;
        }
        done += static_cast<std::size_t>(written);
    }
    if (total) *total = done;
    return 0;
}

std::string with_newline(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text);
    line.push_back('\n');
    return line;
}

}  // namespace

void write_stdout(std::string_view text) {
    if (const int error = write_all(STDOUT_FILENO, text)) throw os_error(error);
}

void write_stdout_counted(std::string_view text, std::size_t& written) {
    if (const int error = write_all(STDOUT_FILENO, text, &written)) throw os_error(error);
}

void write_stderr(std::string_view text) { (void)write_all(STDERR_FILENO, text); }

void print_line_stdout(std::string_view text) { write_stdout(with_newline(text)); }

void print_line_stderr(std::string_view text) { write_stderr(with_newline(text)); }

}  // namespace quarnel
