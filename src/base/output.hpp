#pragma once
// Writes to the standard streams. Each call writes its text in one piece
// (looping over partial writes); a failed write to standard output throws the
// operating system's error, since SIGPIPE is ignored and EPIPE comes back here.

#include <cstddef>
#include <string_view>

namespace quarnel {

void write_stdout(std::string_view text);

// As write_stdout; when it throws, `written` holds how many bytes went out
// before the failure (for callers that report which part of a line failed).
void write_stdout_counted(std::string_view text, std::size_t& written);

// Writes to standard error; a failure there cannot be reported anywhere else
// and is ignored.
void write_stderr(std::string_view text);

// Writes `text` followed by one newline, in one piece.
void print_line_stdout(std::string_view text);
void print_line_stderr(std::string_view text);

}  // namespace quarnel
