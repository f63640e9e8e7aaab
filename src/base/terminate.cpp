/*
 * Ends the process on memory exhaustion (one message, status 1) or as std::terminate's handler,
 * which names the pending exception on standard error and aborts.
 */
#include "base/terminate.hpp"

#include <cstdlib>
#include <exception>
#include <new>

#include "base/output.hpp"

namespace quarnel {

void exit_out_of_memory() {
    write_stderr("memory allocation failed\n");
    // _Exit ends at once, without running atexit handlers or static destructors.
    std::_Exit(1);
}

void terminate_handler() {
    if (const std::exception_ptr error = std::current_exception()) {
        try {
            // Rethrowing lets the catch clauses below sort the pending exception by type.
            std::rethrow_exception(error);
        } catch (const std::bad_alloc&) {
            exit_out_of_memory();
        } catch (const std::exception& exception) {
            write_stderr("internal error: ");
            print_line_stderr(exception.what());
        } catch (...) {
            write_stderr("internal error: an exception of an unknown type\n");
        }
    } else {
        write_stderr("internal error: terminated without an exception\n");
    }
    std::abort();
}

}  // namespace quarnel
