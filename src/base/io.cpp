#include "base/io.hpp"

#include <unistd.h>

#include <cerrno>

#include "base/error.hpp"
#include "base/utf8.hpp"

namespace quarnel {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

}  // namespace

std::size_t read_some(int fd, char* buffer, std::size_t size) {
    while (true) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw os_error(errno);
    }
}

std::string read_all(int fd) {
    std::string bytes;
    std::size_t filled = 0;
    while (true) {
        if (bytes.size() - filled < kReadChunk) bytes.resize(filled + kReadChunk);
        const std::size_t got = read_some(fd, bytes.data() + filled, bytes.size() - filled);
        if (got == 0) break;
        filled += got;
    }
    bytes.resize(filled);
    return bytes;
}

std::string read_all_utf8(int fd) {
    std::string text = read_all(fd);
    if (!is_valid_utf8(text)) throw AppError(std::string(kNotUtf8Stream));
    return text;
}

void write_all(int fd, std::string_view bytes, std::size_t* written) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0) {
            if (errno == EINTR) continue;
            if (written) *written = done;
            throw os_error(errno);
        }
        done += static_cast<std::size_t>(count);
    }
    if (written) *written = done;
}

}  // namespace quarnel
