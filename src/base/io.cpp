#include "base/io.hpp"

#include <sys/sendfile.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <initializer_list>
#include <vector>

#include "base/error.hpp"
#include "base/utf8.hpp"

namespace quarnel {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kCopyChunk = 256 * 1024;        // read and write, when the kernel cannot copy
constexpr std::size_t kKernelCopyChunk = 1 << 30;     // one copy_file_range or sendfile call

// One kernel copy from `from` at `*offset` (advanced by the bytes moved) to
// `to` at its position: the bytes moved, 0 at the end, or -1 with errno.
using KernelCopy = ssize_t (*)(int from, off_t* offset, int to);

ssize_t copy_file_range_call(int from, off_t* offset, int to) {
    return ::copy_file_range(from, offset, to, nullptr, kKernelCopyChunk, 0);
}

ssize_t sendfile_call(int from, off_t* offset, int to) { return ::sendfile(to, from, offset, kKernelCopyChunk); }

// The errors with which a kernel copy says it cannot serve this pair of files
// (another file system, a pipe or device, an O_APPEND target, an old kernel).
bool is_unsupported_pair(int error_number) {
    return error_number == EXDEV || error_number == EINVAL || error_number == EBADF || error_number == EOPNOTSUPP ||
           error_number == ENOSYS;
}

// Copies to the end with `copy`; false when it cannot serve these files, with
// `offset` at the first byte not yet copied.
bool kernel_copy_all(KernelCopy copy, int from, off_t& offset, int to) {
    while (true) {
        const ssize_t moved = copy(from, &offset, to);
        if (moved > 0) continue;
        if (moved == 0) return true;
        if (errno == EINTR) continue;
        if (is_unsupported_pair(errno)) return false;
        throw os_error(errno);
    }
}

}  // namespace

std::size_t read_some(int fd, char* buffer, std::size_t size) {
    while (true) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw os_error(errno);
    }
}

std::string read_all(int fd, std::size_t expected_size) {
    std::string bytes;
    bytes.reserve(expected_size + kReadChunk);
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

void write_all(int fd, std::string_view bytes, std::size_t* written) { write_all(fd, bytes, {}, written); }

void write_all(int fd, std::string_view bytes, std::string_view tail, std::size_t* written) {
    std::array<iovec, 2> pieces{};
    std::size_t count = 0;
    for (const std::string_view piece : {bytes, tail}) {
        if (!piece.empty()) pieces[count++] = {const_cast<char*>(piece.data()), piece.size()};
    }
    std::size_t done = 0;
    std::size_t first = 0;  // the first piece not yet written whole
    while (first < count) {
        const ssize_t sent = ::writev(fd, pieces.data() + first, static_cast<int>(count - first));
        if (sent < 0) {
            if (errno == EINTR) continue;
            if (written) *written = done;
            throw os_error(errno);
        }
        done += static_cast<std::size_t>(sent);
        for (auto left = static_cast<std::size_t>(sent); left > 0 && first < count;) {
            iovec& piece = pieces[first];
            const std::size_t taken = std::min(left, piece.iov_len);
            piece.iov_base = static_cast<char*>(piece.iov_base) + taken;
            piece.iov_len -= taken;
            left -= taken;
            if (piece.iov_len == 0) ++first;
        }
    }
    if (written) *written = done;
}

void copy_all(int from, off_t offset, int to) {
    if (kernel_copy_all(copy_file_range_call, from, offset, to)) return;
    if (kernel_copy_all(sendfile_call, from, offset, to)) return;
    if (::lseek(from, offset, SEEK_SET) < 0) throw os_error(errno);
    std::vector<char> buffer(kCopyChunk);
    while (const std::size_t got = read_some(from, buffer.data(), buffer.size())) {
        write_all(to, std::string_view(buffer.data(), got));
    }
}

}  // namespace quarnel
