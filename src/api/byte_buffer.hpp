#pragma once
// A growable run of bytes for what may be large: answer bodies and the JSON
// text the program writes.
//
// Large capacities are mapped from the system directly, with transparent huge
// pages asked for: where every fresh page costs a fault (virtual machines
// above all), a 100 MB body otherwise spends more time faulting pages in than
// arriving. Growing such a region moves its pages (mremap) instead of copying
// them, and capacity that is never written costs no memory. Small capacities
// come from malloc.

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace quarnel {

class ByteBuffer {
public:
    ByteBuffer() noexcept = default;
    // Copies the bytes. Implicit, so that a body kept as a std::string can
    // stand where a buffer is expected.
    template <class Bytes>
        requires std::is_convertible_v<const Bytes&, std::string_view>
    ByteBuffer(const Bytes& bytes) {
        append(std::string_view(bytes));
    }
    ~ByteBuffer();
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;

    char* data() noexcept { return data_; }
    const char* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    std::size_t capacity() const noexcept { return capacity_; }
    std::string_view view() const noexcept { return {data_, size_}; }

    // Makes room for `capacity` bytes in all; throws std::bad_alloc.
    void reserve(std::size_t capacity);
    // As reserve, but only a hint: false, and the buffer unchanged, when the
    // memory cannot be had (a length announced by a server is not trusted).
    bool try_reserve(std::size_t capacity) noexcept;

    void append(std::string_view bytes) {
        if (bytes.empty()) return;
        make_room(bytes.size());
        std::memcpy(data_ + size_, bytes.data(), bytes.size());
        size_ += bytes.size();
    }
    void append(std::size_t count, char byte) {
        if (count == 0) return;
        make_room(count);
        std::memset(data_ + size_, byte, count);
        size_ += count;
    }
    ByteBuffer& operator+=(std::string_view bytes) {
        append(bytes);
        return *this;
    }
    ByteBuffer& operator+=(char byte) {
        push_back(byte);
        return *this;
    }

    // Lengthens the buffer by `count` bytes that the caller writes, and
    // returns where they start.
    char* extend(std::size_t count) {
        make_room(count);
        char* start = data_ + size_;
        size_ += count;
        return start;
    }
    void push_back(char byte) {
        make_room(1);
        data_[size_++] = byte;
    }

private:
    void make_room(std::size_t more) {
        if (capacity_ - size_ < more) grow(more);
    }
    void grow(std::size_t more);  // at least doubles the capacity
    void release() noexcept;

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool mapped_ = false;  // mmap'ed rather than malloc'ed
};

}  // namespace quarnel
