/*
 * Tests ByteBuffer's growth, reservation and moves by filling buffers with a byte pattern that
 * depends on position. Afterwards every byte must still be at its own index, so a relocation that
 * drops, shifts or repeats bytes makes holds_pattern fail.
 */
#include "api/byte_buffer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

namespace quarnel {
namespace {

// Byte i of the pattern; a run of it shows whether content moved intact.
char pattern_byte(std::size_t i) { return static_cast<char>((i * 131 + i / 4096) % 251); }

// Compares each byte with the pattern at its own index, so it holds only for content written from
// index zero; an empty buffer passes.
bool holds_pattern(const ByteBuffer& buffer) {
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        if (buffer.data()[i] != pattern_byte(i)) return false;
    }
    return true;
}

TEST(ByteBuffer, KeepsItsContentWhileGrowingFromSmallToMapped) {
    ByteBuffer buffer;
    std::string chunk;
    std::size_t written = 0;
    // Chunks of uneven size, across the switch from malloc to mapped memory
    // and several moves of the mapping.
    while (written < (std::size_t{9} << 20)) {
        chunk.clear();
        // Each chunk continues the pattern from the absolute position `written`, so the appended
        // bytes line up with their final index.
        for (std::size_t i = 0; i < 7777; ++i) chunk += pattern_byte(written + i);
        buffer.append(chunk);
        written += chunk.size();
    }
    // The loop ends at the first multiple of 7777 not below 9 << 20 = 9437184, which is after 1214
    // chunks and 9441278 bytes.
    EXPECT_EQ(buffer.size(), written);
    EXPECT_GE(buffer.capacity(), written);
    EXPECT_TRUE(holds_pattern(buffer));
}

TEST(ByteBuffer, ReservedRoomIsUsedWithoutMoving) {
    ByteBuffer buffer;
    buffer.reserve(std::size_t{3} << 20);
    const char* start = buffer.data();
    for (std::size_t i = 0; i < (std::size_t{3} << 20); ++i) buffer.push_back(pattern_byte(i));
    // An unchanged data pointer shows that filling exactly the reserved 3 << 20 bytes never
    // reallocated.
    EXPECT_EQ(buffer.data(), start);
    EXPECT_TRUE(holds_pattern(buffer));
}

TEST(ByteBuffer, AnImpossibleReservationLeavesTheBufferAsItWas) {
    ByteBuffer buffer("abc");
    // try_reserve reports a refused size by returning false and reserve reports it by throwing
    // std::bad_alloc; after either, "abc" must still be there.
    EXPECT_FALSE(buffer.try_reserve(SIZE_MAX));
    EXPECT_FALSE(buffer.try_reserve(SIZE_MAX - 4096));
    EXPECT_EQ(buffer.view(), "abc");
    EXPECT_THROW(buffer.reserve(SIZE_MAX), std::bad_alloc);
    EXPECT_EQ(buffer.view(), "abc");
}

TEST(ByteBuffer, MovingHandsOverTheBytes) {
    ByteBuffer source(std::string(std::size_t{2} << 20, 'x'));
    ByteBuffer target("old");
    target = std::move(source);
    EXPECT_EQ(target.size(), std::size_t{2} << 20);
    EXPECT_EQ(target.view().find_first_not_of('x'), std::string_view::npos);
    EXPECT_TRUE(source.empty());  // a moved-from buffer is empty
    ByteBuffer constructed(std::move(target));
    EXPECT_EQ(constructed.size(), std::size_t{2} << 20);
}

}  // namespace
}  // namespace quarnel
