/*
 * Tests UUID parsing and formatting: every accepted spelling must format back to one lowercase
 * hyphenated text, each malformed text must fail with a nonempty reason, and generated UUIDs must
 * carry version four bits, round-trip through text and not repeat.
 */
#include "dispatch/uuid.hpp"

#include <gtest/gtest.h>

#include <set>

#include "support/error_of.hpp"

namespace quarnel::dispatch {
namespace {

using quarnel::testing::error_of;
using quarnel::testing::kNoError;

// Every accepted form, in either case, formats to this text.
constexpr std::string_view kCanonical = "550e8400-e29b-41d4-a716-446655440000";

TEST(Uuid, AcceptsTheFourFormsInEitherCase) {
    for (const std::string_view text : {
             "550e8400-e29b-41d4-a716-446655440000",
             "550E8400-E29B-41D4-A716-446655440000",
             "550e8400e29b41d4a716446655440000",
             "550E8400E29B41D4A716446655440000",
             "{550e8400-e29b-41d4-a716-446655440000}",
             "{550E8400-e29b-41D4-a716-446655440000}",
             "urn:uuid:550e8400-e29b-41d4-a716-446655440000",
             "urn:uuid:550E8400-E29B-41D4-A716-446655440000",
         }) {
        EXPECT_EQ(format_uuid(parse_uuid(text)), kCanonical) << text;
    }
}

// The rejected texts show the rules: an exact digit count, hyphens only at their places, braces
// and the urn:uuid: prefix only around the hyphenated form and never together, a lowercase prefix,
// and no surrounding space.
TEST(Uuid, RefusesOtherTextsWithAReason) {
    for (const std::string_view text : {
             "",
             "a1b2c3d4-...",
             "550e8400-e29b-41d4-a716-44665544000",     // one digit short
             "550e8400-e29b-41d4-a716-4466554400000",   // one digit long
             "550e8400-e29b-41d4-a716-44665544000g",    // not a hex digit
             "550e8400e-29b-41d4-a716-446655440000",    // hyphen out of place
             "550e8400-e29b-41d4-a716-446655440000}",   // one brace
             "{550e8400e29b41d4a716446655440000}",      // braces need the hyphenated form
             "urn:uuid:{550e8400-e29b-41d4-a716-446655440000}",
             "urn:uuid:550e8400e29b41d4a716446655440000",  // the prefix needs the hyphenated form
             "urn:uuid:550E8400E29B41D4A716446655440000",
             "urn:uuid:",
             "URN:UUID:550e8400-e29b-41d4-a716-446655440000",
             " 550e8400-e29b-41d4-a716-446655440000",
         }) {
        const std::string reason = error_of([&] { parse_uuid(text); });
        EXPECT_NE(reason, kNoError) << text;
        EXPECT_FALSE(reason.empty()) << text;
    }
}

TEST(Uuid, NewUuidsAreRandomVersionFour) {
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        const Uuid uuid = new_v4_uuid();
        // The high four bits of byte 6 hold the version, 4, and the top two bits of byte 8 hold
        // the variant, binary 10.
        EXPECT_EQ(uuid[6] >> 4, 4);
        EXPECT_EQ(uuid[8] >> 6, 2);
        const std::string text = format_uuid(uuid);
        EXPECT_EQ(format_uuid(parse_uuid(text)), text);
        seen.insert(text);
    }
    // All 64 texts must differ, so no value was repeated across calls.
    EXPECT_EQ(seen.size(), 64u);
}

}  // namespace
}  // namespace quarnel::dispatch
