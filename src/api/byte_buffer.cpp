/*
 * Backs ByteBuffer's storage. Capacities under 1 MiB come from malloc and realloc. Larger ones
 * come from anonymous mappings, rounded up to 2 MiB and grown with mremap. The inline appenders in
 * the header call grow when room runs out: grow picks a target, and reserve turns a false
 * try_reserve into std::bad_alloc. mapped_ records which allocator owns data_, and release frees
 * through the matching one.
 */
#include "api/byte_buffer.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace quarnel {

namespace {

// From this capacity on, memory is mapped rather than malloc'ed.
constexpr std::size_t kMappedFrom = std::size_t{1} << 20;
// The size of a huge page; mapped capacities are whole multiples of it, so
// that the kernel places them on huge page boundaries.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// For example, 3 MiB in units of 2 MiB gives 4 MiB. Near SIZE_MAX the sum wraps, which try_reserve
// catches as a result smaller than its input.
std::size_t round_up(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

char* map_pages(std::size_t bytes) {
    void* pages = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) return nullptr;
    // Only a request: without transparent huge pages the mapping still works.
    (void)::madvise(pages, bytes, MADV_HUGEPAGE);
    return static_cast<char*>(pages);
}

}  // namespace

ByteBuffer::~ByteBuffer() { release(); }

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      mapped_(std::exchange(other.mapped_, false)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
    // Without this check, a self-move would release the storage and then take it back from itself.
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
}

void ByteBuffer::release() noexcept {
    if (mapped_) {
        ::munmap(data_, capacity_);
    } else {
        std::free(data_);
    }
}

bool ByteBuffer::try_reserve(std::size_t capacity) noexcept {
    if (capacity <= capacity_) return true;
    // Once mapped, a buffer stays mapped, so a later request under 1 MiB still goes through the
    // rounding path below.
    if (!mapped_ && capacity < kMappedFrom) {
        void* grown = std::realloc(data_, capacity);
        if (!grown) return false;
        data_ = static_cast<char*>(grown);
        capacity_ = capacity;
        return true;
    }
    // Example: a malloc'ed buffer asked for 1 MiB + 1 byte maps 2 MiB, copies its size_ bytes
    // across and frees the old block. A mapped one asked for 5 MiB moves to 6 MiB.
    const std::size_t mapped_capacity = round_up(capacity, kHugePage);
    if (mapped_capacity < capacity) return false;  // the rounding overflowed
    if (mapped_) {
        void* moved = ::mremap(data_, capacity_, mapped_capacity, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) return false;
        data_ = static_cast<char*>(moved);
    } else {
        char* pages = map_pages(mapped_capacity);
        if (!pages) return false;
        if (size_ > 0) std::memcpy(pages, data_, size_);
        std::free(data_);
        data_ = pages;
        mapped_ = true;
    }
    capacity_ = mapped_capacity;
    return true;
}

void ByteBuffer::reserve(std::size_t capacity) {
    if (!try_reserve(capacity)) throw std::bad_alloc();
}

void ByteBuffer::grow(std::size_t more) {
    constexpr std::size_t kSmallest = 128;
    if (more > SIZE_MAX - size_) throw std::bad_alloc();
    const std::size_t needed = size_ + more;
    // Example: size 100, capacity 128, more 50 gives needed 150 and doubled 256, so reserve(256).
    // An empty buffer asking for 1 byte gets 128. The doubling saturates at SIZE_MAX instead of
    // wrapping.
    const std::size_t doubled = capacity_ > SIZE_MAX / 2 ? SIZE_MAX : capacity_ * 2;
    reserve(std::max({needed, doubled, kSmallest}));
}

}  // namespace quarnel
