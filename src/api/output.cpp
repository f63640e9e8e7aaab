#include "api/output.hpp"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <initializer_list>

#include "api/error.hpp"

namespace quarnel {

namespace {

// Writes `text` and then `tail` as one run of bytes (looping over partial
// writes), so that a line's newline needs no copy of the text. Returns 0 on
// success, or the error number of the failed write; `*total` (when given)
// receives the number of bytes written.
int write_all(int fd, std::string_view text, std::string_view tail, std::size_t* total = nullptr) {
    std::array<iovec, 2> vectors{};
    std::size_t count = 0;
    for (const std::string_view piece : {text, tail}) {
        if (!piece.empty()) vectors[count++] = {const_cast<char*>(piece.data()), piece.size()};
    }
    std::size_t done = 0;
    std::size_t first = 0;
    while (first < count) {
        const ssize_t written = ::writev(fd, vectors.data() + first, static_cast<int>(count - first));
        if (written < 0) {
            if (errno == EINTR) continue;
            if (total) *total = done;
            return errno;
        }
        done += static_cast<std::size_t>(written);
        for (auto left = static_cast<std::size_t>(written); left > 0 && first < count;) {
            iovec& vector = vectors[first];
            const std::size_t taken = std::min(left, vector.iov_len);
            vector.iov_base = static_cast<char*>(vector.iov_base) + taken;
            vector.iov_len -= taken;
            left -= taken;
            if (vector.iov_len == 0) ++first;
        }
    }
    if (total) *total = done;
    return 0;
}

}  // namespace

void write_stdout(std::string_view text) {
    if (const int error = write_all(STDOUT_FILENO, text, {})) throw os_error(error);
}

void write_stdout_counted(std::string_view text, std::size_t& written) {
    if (const int error = write_all(STDOUT_FILENO, text, {}, &written)) throw os_error(error);
}

void write_stderr(std::string_view text) { (void)write_all(STDERR_FILENO, text, {}); }

void print_line_stdout(std::string_view text) {
    if (const int error = write_all(STDOUT_FILENO, text, "\n")) throw os_error(error);
}

void print_line_stderr(std::string_view text) { (void)write_all(STDERR_FILENO, text, "\n"); }

}  // namespace quarnel
