#pragma once
// The message a failing call throws, for tables that compare messages.

#include <string>

#include "base/error.hpp"

namespace quarnel::testing {

inline constexpr const char* kNoError = "(no error)";

// The outermost message of the AppError that `call` throws, or kNoError.
template <class Call>
std::string error_of(Call&& call) {
    try {
        call();
    } catch (const AppError& error) {
        return error.short_form();
    }
    return kNoError;
}

}  // namespace quarnel::testing
