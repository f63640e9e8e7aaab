#pragma once
// An open file descriptor, closed when it goes out of scope.

#include <utility>

namespace quarnel {

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }

    // The descriptor, no longer closed here.
    int release() { return std::exchange(fd_, -1); }

    // Closes now and throws a failure (a late write error on a network file system).
    void close_checked();

private:
    int fd_ = -1;
};

// open(2) with O_CLOEXEC added; throws the operating system's error.
FileDescriptor open_file(const char* path, int flags, unsigned mode = 0);

}  // namespace quarnel
