#include "base/terminate.hpp"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "base/io.hpp"

namespace quarnel {

namespace {

// Standard error is the last place a failure can go: a failed write is dropped.
void write_stderr_if_possible(std::string_view text, std::string_view tail = {}) {
    try {
        write_all(STDERR_FILENO, text, tail);
    } catch (...) {
    }
}

}  // namespace

void exit_out_of_memory() {
    write_stderr_if_possible("memory allocation failed\n");
    std::_Exit(1);
}

void terminate_handler() {
    if (const std::exception_ptr error = std::current_exception()) {
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc&) {
            exit_out_of_memory();
        } catch (const std::exception& exception) {
            write_stderr_if_possible(std::string("internal error: ") + exception.what(), "\n");
        } catch (...) {
            write_stderr_if_possible("internal error: an exception of an unknown type\n");
        }
    } else {
        write_stderr_if_possible("internal error: terminated without an exception\n");
    }
    std::abort();
}

}  // namespace quarnel
