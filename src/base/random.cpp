/*
 * Fills a caller's buffer with bytes from the kernel's getrandom source.
 */
#include "base/random.hpp"

#include <sys/random.h>

#include <cerrno>

#include "base/error.hpp"

namespace quarnel {

void fill_random(void* buffer, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t filled = 0;
    // getrandom may return fewer bytes than asked, so the loop resumes at `filled`; EINTR retries,
    // and any other errno throws.
    while (filled < size) {
        const ssize_t got = ::getrandom(bytes + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw AppError("cannot read random bytes from the system: " + os_error_text(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
}

}  // namespace quarnel
