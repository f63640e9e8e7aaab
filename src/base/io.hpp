#pragma once
// Reading and writing whole texts through file descriptors. Every call here
// retries a read or write that a signal interrupted (EINTR) and throws any
// other failure as the operating system's error (see os_error).

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace quarnel {

// The message of a text that must be UTF-8 and is not.
inline constexpr std::string_view kNotUtf8Stream = "stream did not contain valid UTF-8";

// One read of at most `size` bytes; 0 at the end of the input.
std::size_t read_some(int fd, char* buffer, std::size_t size);

// Everything `fd` yields until its end. An `expected_size` (a regular file's
// size) lets the text be allocated once instead of grown.
std::string read_all(int fd, std::size_t expected_size = 0);

// As read_all, and the text must be valid UTF-8 (else kNotUtf8Stream).
std::string read_all_utf8(int fd);

// Writes all of `bytes`, looping over partial writes. When it throws,
// `*written` (if given) holds how many bytes went out before the failure.
void write_all(int fd, std::string_view bytes, std::size_t* written = nullptr);

// As write_all, for `bytes` followed by `tail` as one run of bytes written
// with writev, so that a text need not be copied to have a newline appended.
void write_all(int fd, std::string_view bytes, std::string_view tail, std::size_t* written = nullptr);

// Copies everything `from` holds past `offset` to `to`, at `to`'s current
// position. The kernel moves the bytes where it can (copy_file_range between
// files, sendfile into pipes and devices); otherwise they are read and written.
// `from` must be a file that can be read at an offset, such as a regular file.
void copy_all(int from, off_t offset, int to);

}  // namespace quarnel
