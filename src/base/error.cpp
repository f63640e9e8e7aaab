/*
 * Formats an errno value as strerror's text plus its number, and wraps that as a causeless
 * AppError.
 */
#include "base/error.hpp"

#include <cstring>

namespace quarnel {

std::string os_error_text(int error_number) {
    return std::string(std::strerror(error_number)) + " (os error " + std::to_string(error_number) + ")";
}

AppError os_error(int error_number) { return AppError(os_error_text(error_number)); }

}  // namespace quarnel
