#pragma once
// How the process ends when it cannot go on: memory running out, or an
// exception that escaped where none may (through a noexcept function or a
// destructor), which ends in std::terminate.

namespace quarnel {

// Running out of memory ends the run like any failed command: one line on
// standard error, written without allocating, and status 1.
[[noreturn]] void exit_out_of_memory();

// The handler of std::terminate. A std::bad_alloc ends as exit_out_of_memory
// does. Any other exception is named on standard error first (by its what()
// for a std::exception) and the process aborts, as it does when terminate is
// called without an exception.
[[noreturn]] void terminate_handler();

}  // namespace quarnel
