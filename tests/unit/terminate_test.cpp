// How the process ends when an exception reaches std::terminate: each case
// runs in a child process (a death test) with the program's handler installed.

#include <gtest/gtest.h>

#include <csignal>
#include <exception>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "base/error.hpp"
#include "base/terminate.hpp"

namespace quarnel {
namespace {

// Calls std::terminate while `thrower`'s exception is being handled, as the
// runtime does when an exception leaves a noexcept function; with no thrower,
// while none is.
[[noreturn]] void terminate_after(const std::function<void()>& thrower) {
    std::set_terminate(terminate_handler);
    if (!thrower) std::terminate();
    try {
        thrower();
    } catch (...) {
        std::terminate();
    }
    std::abort();  // the thrower did not throw
}

struct TerminateRow {
    std::string name;
    std::function<void()> thrower;
    std::string err;  // standard error, exactly
};

void PrintTo(const TerminateRow& row, std::ostream* os) { *os << row.name; }

class Terminate : public ::testing::TestWithParam<TerminateRow> {};

TEST_P(Terminate, NamesTheExceptionThenAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(terminate_after(GetParam().thrower), ::testing::KilledBySignal(SIGABRT),
                "^" + GetParam().err + "$");
}

INSTANTIATE_TEST_SUITE_P(
    Table, Terminate,
    ::testing::Values(
        TerminateRow{.name = "standard_exception_by_its_message",
                     .thrower = [] { throw std::length_error("basic_string::_M_create"); },
                     .err = "internal error: basic_string::_M_create\n"},
        // Only the outermost message, as for a failed command.
        TerminateRow{.name = "app_error_by_its_outermost_message",
                     .thrower = [] { throw AppError("outer", AppError("cause")); },
                     .err = "internal error: outer\n"},
        TerminateRow{.name = "exception_of_another_type",
                     .thrower = [] { throw 42; },
                     .err = "internal error: an exception of an unknown type\n"},
        TerminateRow{.name = "no_exception", .err = "internal error: terminated without an exception\n"}),
    [](const ::testing::TestParamInfo<TerminateRow>& row) { return row.param.name; });

// Running out of memory is not a fault of the program: it ends as a failed
// command does, whether main catches it or it escapes to std::terminate.
TEST(TerminateOutOfMemory, EndsWithStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(terminate_after([] { throw std::bad_alloc(); }), ::testing::ExitedWithCode(1),
                "^memory allocation failed\n$");
    EXPECT_EXIT(exit_out_of_memory(), ::testing::ExitedWithCode(1), "^memory allocation failed\n$");
}

}  // namespace
}  // namespace quarnel
