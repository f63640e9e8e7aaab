#include "base/fd.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/error.hpp"

namespace quarnel {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

void FileDescriptor::close_checked() {
    // After EINTR the descriptor is gone all the same on Linux; nothing to retry.
    if (::close(release()) != 0 && errno != EINTR) throw os_error(errno);
}

FileDescriptor open_file(const char* path, int flags, unsigned mode) {
    FileDescriptor file(::open(path, flags | O_CLOEXEC, mode));
    if (!file.is_open()) throw os_error(errno);
    return file;
}

}  // namespace quarnel
