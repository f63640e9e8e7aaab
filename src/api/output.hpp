#pragma once
// Writes to the standard streams. Each call writes its text in one piece
// (looping over partial writes); a failed write to standard output throws the
// operating system's error, since SIGPIPE is ignored and EPIPE comes back here.

#include <string_view>

namespace quarnel {

void write_stdout(std::string_view text);

// Writes to standard error; a failure there cannot be reported anywhere else
// and is ignored.
void write_stderr(std::string_view text);

// Writes `text` followed by one newline, in one piece.
void print_line_stdout(std::string_view text);
void print_line_stderr(std::string_view text);

}  // namespace quarnel
