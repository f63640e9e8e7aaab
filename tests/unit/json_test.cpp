/*
 * Tests the quarnel::json reader and writers: read_value against a directory conformance suite and
 * framing limits, how numbers keep their kind and are written back, and minimal string escaping.
 * It also covers object keys written in byte order with the last repeated key kept, building a
 * JsonValue with set, read_text_record for fixed field lists, and ObjectWriter. Most cases read a
 * document and compare its to_compact text, so reading and writing are checked together.
 */
#include "api/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::json {
namespace {

using namespace std::string_literals;

// Binary mode and byte iterators pass every byte through, including \r and any byte order mark.
std::string read_file_bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Depth 2 gives "[[]]", a valid document nested that deep.
std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// --- Conformance suite -----------------------------------------------------

TEST(JsonConformance, AcceptsYRejectsNAndSurvivesI) {
    const std::filesystem::path suite = QUARNEL_TESTDATA_DIR "/json/test_parsing/";
    ASSERT_TRUE(std::filesystem::is_directory(suite)) << suite;
    int accepted = 0, rejected = 0, i_accepted = 0, i_rejected = 0;
    std::string i_accepted_names;
    for (const auto& entry : std::filesystem::directory_iterator(suite)) {
        const std::string name = entry.path().filename().string();
        // Rejection shows as an empty result; a throw would end the whole test instead of marking
        // one file.
        const bool parsed = read_value(read_file_bytes(entry.path())).has_value();
        if (name.starts_with("y_")) {
            EXPECT_TRUE(parsed) << name;
            ++accepted;
        } else if (name.starts_with("n_")) {
            EXPECT_FALSE(parsed) << name;
            ++rejected;
        } else if (name.starts_with("i_")) {
            (parsed ? i_accepted : i_rejected)++;
            // i_ files may go either way. Their outcomes are only recorded and printed, together
            // with the names of the accepted ones.
            if (parsed) i_accepted_names += " " + name;
        }
    }
    // Fixed counts make any change in the suite's contents fail, instead of quietly changing how
    // many checks run.
    EXPECT_EQ(accepted, 95);
    EXPECT_EQ(rejected, 188);
    EXPECT_EQ(i_accepted + i_rejected, 35);
    RecordProperty("i_accepted", i_accepted);
    RecordProperty("i_rejected", i_rejected);
    std::printf("i_ files: %d accepted, %d rejected; accepted:%s\n", i_accepted, i_rejected,
                i_accepted_names.c_str());
}

// --- Document framing -------------------------------------------------------

struct FramingCase {
    // Used as the test name suffix by the name generator below.
    const char* name;
    std::string bytes;
    bool accepted;
};

class JsonFraming : public testing::TestWithParam<FramingCase> {};

TEST_P(JsonFraming, AcceptsExactlyOneDocument) {
    EXPECT_EQ(read_value(GetParam().bytes).has_value(), GetParam().accepted);
}

// One document with JSON whitespace around it is accepted. A byte order mark or anything after the
// value is rejected, including a NUL kept in the text by the "s literal. Depth counts arrays and
// objects alike, so an object holding 127 nested arrays reaches the limit of 128. Numbers beyond
// the double range are rejected rather than turned into infinity.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonFraming,
    testing::Values(FramingCase{"Empty", "", false}, FramingCase{"OnlyWhitespace", " \n", false},
                    FramingCase{"WhitespaceAround", " \t\r\n{} \n", true},
                    FramingCase{"ByteOrderMark", "\xEF\xBB\xBF{}", false},
                    FramingCase{"TrailingGarbage", "{} x", false}, FramingCase{"TwoDocuments", "{}{}", false},
                    FramingCase{"TwoNumbers", "1 2", false}, FramingCase{"ExtraBracket", "[]]", false},
                    FramingCase{"TrailingNul", "{}\0"s, false},
                    FramingCase{"Depth128", nested_arrays(128), true},
                    FramingCase{"Depth129", nested_arrays(129), false},
                    FramingCase{"Depth128Mixed", "{\"a\":" + nested_arrays(127) + "}", true},
                    FramingCase{"Depth129Mixed", "{\"a\":" + nested_arrays(128) + "}", false},
                    FramingCase{"HugeExponent", "[1e400]", false},
                    FramingCase{"HugeNegativeExponent", "[-1e400]", false}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// --- Number forms -----------------------------------------------------------

struct NumberCase {
    const char* input;
    const char* written;
};

class JsonNumberForms : public testing::TestWithParam<NumberCase> {};

TEST_P(JsonNumberForms, ReadAndWrittenBack) {
    const std::optional<JsonValue> value = read_value(GetParam().input);
    ASSERT_TRUE(value.has_value()) << GetParam().input;
    EXPECT_EQ(to_compact(*value), GetParam().written) << GetParam().input;
}

// Integers in range keep their digits. Every double is written with a fraction or an exponent so
// it reads back as a double: "10e2" becomes "1000.0" and "-0" becomes "-0.0". The exponent form is
// used from 1e16 up and below 0.00001. An integer past uint64 becomes a double, and an underflow
// like 1e-400 becomes 0.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonNumberForms,
    testing::Values(NumberCase{"1.50", "1.5"}, NumberCase{"10e2", "1000.0"},
                    NumberCase{"10000000000000000000000", "1e+22"}, NumberCase{"-0", "-0.0"},
                    NumberCase{"0", "0"}, NumberCase{"0.0", "0.0"}, NumberCase{"-0.0", "-0.0"},
                    NumberCase{"100", "100"}, NumberCase{"-17", "-17"}, NumberCase{"100.0", "100.0"},
                    NumberCase{"18446744073709551615", "18446744073709551615"},
                    NumberCase{"-9223372036854775808", "-9223372036854775808"},
                    NumberCase{"18446744073709551616", "1.8446744073709552e+19"},
                    NumberCase{"-9223372036854775809", "-9.223372036854776e+18"},
                    NumberCase{"1e15", "1000000000000000.0"}, NumberCase{"1e16", "1e+16"},
                    NumberCase{"123456789012345.6", "123456789012345.6"},
                    NumberCase{"0.00001", "0.00001"}, NumberCase{"0.00012", "0.00012"},
                    NumberCase{"0.000001", "1e-6"}, NumberCase{"1.5e-7", "1.5e-7"},
                    NumberCase{"-2.5E+20", "-2.5e+20"}, NumberCase{"0.1", "0.1"},
                    NumberCase{"1e-400", "0.0"}));

// The largest uint64 reads as Unsigned and INT64_MIN as Integer, both with exact values. One past
// the top becomes Double, and "-0" is a Double, so its sign survives.
TEST(JsonNumbers, IntegersStayExactInTheirRanges) {
    EXPECT_EQ(read_value("18446744073709551615")->kind(), Kind::Unsigned);
    EXPECT_EQ(read_value("18446744073709551615")->root().as_unsigned(), 18446744073709551615u);
    EXPECT_EQ(read_value("-9223372036854775808")->kind(), Kind::Integer);
    EXPECT_EQ(read_value("18446744073709551616")->kind(), Kind::Double);
    const JsonValue negative_zero = *read_value("-0");
    ASSERT_EQ(negative_zero.kind(), Kind::Double);
    EXPECT_TRUE(std::signbit(negative_zero.root().as_double()));
}

// NaN has no JSON form, so it is written as null rather than failing.
TEST(JsonNumbers, NonFiniteDoubleBuiltInCodeIsWrittenAsNull) {
    std::string out;
    write_double(out, std::nan(""));
    EXPECT_EQ(out, "null");
}

// --- Strings ----------------------------------------------------------------

struct EscapeCase {
    std::string text;
    const char* written;
};

class JsonStringEscapes : public testing::TestWithParam<EscapeCase> {};

TEST_P(JsonStringEscapes, MinimalEscapes) {
    std::string out;
    write_string(out, GetParam().text);
    EXPECT_EQ(out, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonStringEscapes,
    testing::Values(EscapeCase{"a\"b\\c\nd\te", R"("a\"b\\c\nd\te")"}, EscapeCase{"\b\f\r", R"("\b\f\r")"},
                    EscapeCase{"\x1f", R"("\u001f")"}, EscapeCase{"\x1b", R"("\u001b")"},
                    EscapeCase{"\0x"s, R"("\u0000x")"}, EscapeCase{"a/b\x7f\xC3\xA9", "\"a/b\x7f\xC3\xA9\""},
                    EscapeCase{"", R"("")"}));

TEST(JsonStrings, EscapedInputIsWrittenInMinimalForm) {
    EXPECT_EQ(to_compact(*read_value(R"(["\/\u00e9\u001F\u0022\ud83d\ude00"])")),
              "[\"/\xC3\xA9\\u001f\\\"\xF0\x9F\x98\x80\"]");
}

// --- Objects ----------------------------------------------------------------

TEST(JsonObjects, KeysAreWrittenInByteOrder) {
    // Keys sort by their bytes at every level: "a" before "ab" before "b". The UTF-8 key comes
    // after "z" because its first byte is above 0x7f.
    const auto value = read_value(R"({"b":[1,{"d":null,"c":true}],"\u00e9":3,"z":false,"ab":"x","a":{}})");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(to_compact(*value), "{\"a\":{},\"ab\":\"x\",\"b\":[1,{\"c\":true,\"d\":null}],\"z\":false,"
                                  "\"\xC3\xA9\":3}");
}

TEST(JsonObjects, EmptyContainersAsTheWholeDocumentOrNested) {
    // A fresh reader holds no members yet, so an empty object comes first
    // with nothing behind its pointers.
    for (const std::string document : {"{}", "[]", "[{}]", "{\"a\":{},\"b\":[]}", "[[],{}]"}) {
        const auto value = read_value(document);
        ASSERT_TRUE(value.has_value()) << document;
        EXPECT_EQ(to_compact(*value), document);
    }
}

TEST(JsonObjects, RepeatedKeyKeepsItsLastValue) {
    // The later value replaces the earlier one whole; objects are not merged, and the key keeps
    // its sorted place.
    EXPECT_EQ(to_compact(*read_value(R"({"a":1,"b":2,"a":[3]})")), R"({"a":[3],"b":2})");
    EXPECT_EQ(to_compact(*read_value(R"({"a":{"x":1},"a":{"y":2}})")), R"({"a":{"y":2}})");
}

TEST(JsonObjects, LargeObjectIsSortedAndKeepsTheLastOfARepeatedKey) {
    // 40 keys in descending order, each written twice; the second value wins.
    std::string document = "{";
    for (int round = 0; round < 2; ++round) {
        for (int k = 39; k >= 0; --k) {
            // The document starts as "{", so every member except the first gets a comma.
            if (document.size() > 1) document += ',';
            // Round 0 writes k139 down to k100 with values 39 down to 0, and round 1 repeats them
            // with 1000 added, so k100 ends as 1000.
            document += "\"k" + std::to_string(100 + k) + "\":" + std::to_string(round * 1000 + k);
        }
    }
    document += "}";
    std::string expected = "{";
    for (int k = 0; k < 40; ++k) {
        if (k > 0) expected += ',';
        expected += "\"k" + std::to_string(100 + k) + "\":" + std::to_string(1000 + k);
    }
    expected += "}";
    EXPECT_EQ(to_compact(*read_value(document)), expected);
}

TEST(JsonObjects, ManyDistinctKeysAcrossADocumentStayExact) {
    // More distinct member names than the reader stores only once.
    std::string document = "[";
    for (int i = 0; i < 6000; ++i) {
        if (i > 0) document += ',';
        // Each object has a unique member name plus the shared "a", 12000 members in all.
        document += "{\"name" + std::to_string(i) + "\":" + std::to_string(i) + ",\"a\":\"" + std::to_string(i) + "\"}";
    }
    document += "]";
    const std::optional<JsonValue> value = read_value(document);
    ASSERT_TRUE(value.has_value());
    std::string expected = "[";
    for (int i = 0; i < 6000; ++i) {
        if (i > 0) expected += ',';
        // "a" sorts before every "name" key, so each object comes back with its two members
        // swapped.
        expected += "{\"a\":\"" + std::to_string(i) + "\",\"name" + std::to_string(i) + "\":" + std::to_string(i) + "}";
    }
    expected += "]";
    EXPECT_EQ(to_compact(*value), expected);
}

TEST(JsonObjects, FindLooksUpMembersByKey) {
    const JsonValue value = *read_value(R"({"b":1,"a":"x","c":null})");
    ASSERT_TRUE(value.is_object());
    // find returns a pointer or nullptr. A member holding null is found and has kind Null, while
    // "ab" and "" are absent, since keys must match exactly.
    ASSERT_NE(value.members().find("a"), nullptr);
    EXPECT_EQ(value.members().find("a")->as_string(), "x");
    EXPECT_EQ(value.members().find("c")->kind(), Kind::Null);
    EXPECT_EQ(value.members().find("ab"), nullptr);
    EXPECT_EQ(value.members().find(""), nullptr);
}

TEST(JsonValues, SetInsertsInKeyOrderReplacesAndTakesOverTheValue) {
    // set on an object inserts in key order whatever the call order, and it replaces "m" in place.
    // It accepts numbers, strings, null, booleans and whole JsonValues; on a non-object it throws
    // std::logic_error.
    JsonValue object = JsonValue::object();
    object.set("m", 1);
    object.set("b", "text");
    object.set("z", JsonValue::object());
    object.set("a", *read_value(R"({"y":[1,2],"x":-0})"));
    object.set("m", false);
    object.set("n", nullptr);
    object.set("d", -5);
    object.set("e", 0.5);
    EXPECT_EQ(to_compact(object),
              R"({"a":{"x":-0.0,"y":[1,2]},"b":"text","d":-5,"e":0.5,"m":false,"n":null,"z":{}})");
    EXPECT_THROW(JsonValue(3).set("a", 1), std::logic_error);
}

TEST(JsonValues, MovedDocumentStaysIntact) {
    std::optional<JsonValue> read = read_value(R"({"list":["one","two"],"nested":{"key":"value"}})");
    ASSERT_TRUE(read.has_value());
    std::vector<JsonValue> values;
    // The value is moved out, its source is reset, and it is moved again as the vector grows; it
    // must still print the same.
    values.push_back(std::move(*read));
    read.reset();
    for (int i = 0; i < 100; ++i) values.push_back(JsonValue(std::to_string(i)));  // moves the first element
    EXPECT_EQ(to_compact(values.front()), R"({"list":["one","two"],"nested":{"key":"value"}})");
}

// --- Records ----------------------------------------------------------------

// The record of one text field (the username of "users/self") and of three
// (a fork: uuid, status, created_at).
constexpr std::array<std::string_view, 1> kUserFields{"username"};
constexpr std::array<std::string_view, 3> kForkFields{"uuid", "status", "created_at"};

struct OneFieldCase {
    const char* name;
    const char* body;
    // nullopt means the body must be rejected.
    std::optional<std::string> username;
};

class JsonTextRecordOfOneField : public testing::TestWithParam<OneFieldCase> {};

TEST_P(JsonTextRecordOfOneField, ReadsTheText) {
    const auto texts = read_text_record(GetParam().body, kUserFields);
    // An accepted record holds one text per field, in field order.
    const auto username = texts ? std::optional<std::string>(texts->at(0)) : std::nullopt;
    EXPECT_EQ(username, GetParam().username) << GetParam().body;
}

// For an object, each field must appear once at the top level as a string. Other members, whether
// repeated or not, and nested members with the same name are ignored. An array must hold exactly
// one string per field, in order. A bare string, or text that is not JSON, is rejected.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonTextRecordOfOneField,
    testing::Values(OneFieldCase{"WithOtherMembers", R"({"id":1,"username":"ann","extra":[{"x":null}]})", "ann"},
                    OneFieldCase{"OtherMemberRepeated", R"({"id":1,"id":true,"username":"ann"})", "ann"},
                    OneFieldCase{"NestedUsernameIgnored", R"({"p":{"username":"x","username":"y"},"username":"ann"})",
                                 "ann"},
                    OneFieldCase{"OnlyNestedUsername", R"({"p":{"username":"x"}})", std::nullopt},
                    OneFieldCase{"Missing", R"({"id":1})", std::nullopt},
                    OneFieldCase{"Repeated", R"({"username":"ann","username":"bob"})", std::nullopt},
                    OneFieldCase{"NotAString", R"({"username":1})", std::nullopt},
                    OneFieldCase{"ArrayOfOne", R"(["ann"])", "ann"},
                    OneFieldCase{"ArrayOfTwo", R"(["ann","bob"])", std::nullopt},
                    OneFieldCase{"ArrayOfNumber", R"([1])", std::nullopt},
                    OneFieldCase{"BareString", R"("ann")", std::nullopt},
                    OneFieldCase{"NotJson", R"({"username":"ann")", std::nullopt}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

struct ThreeFieldCase {
    const char* name;
    const char* body;
    bool accepted;
};

class JsonTextRecordOfThreeFields : public testing::TestWithParam<ThreeFieldCase> {};

TEST_P(JsonTextRecordOfThreeFields, ReadsTheTextsInFieldOrder) {
    const auto texts = read_text_record(GetParam().body, kForkFields);
    ASSERT_EQ(texts.has_value(), GetParam().accepted) << GetParam().body;
    if (texts) {
        // The texts come in kForkFields order, uuid, status, created_at, even when the object
        // lists them in another order.
        EXPECT_EQ(*texts, (std::vector<std::string>{"u-1", "ready", "2024-01-02"}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonTextRecordOfThreeFields,
    testing::Values(
        ThreeFieldCase{"ObjectWithMore", R"({"status":"ready","id":7,"created_at":"2024-01-02","uuid":"u-1","x":{}})",
                       true},
        ThreeFieldCase{"MemberMissing", R"({"uuid":"u-1","status":"ready"})", false},
        ThreeFieldCase{"MemberRepeated", R"({"uuid":"u-1","status":"ready","created_at":"2024-01-02","uuid":"u-1"})",
                       false},
        ThreeFieldCase{"MemberNotAString", R"({"uuid":"u-1","status":null,"created_at":"2024-01-02"})", false},
        ThreeFieldCase{"ArrayOfThree", R"(["u-1","ready","2024-01-02"])", true},
        ThreeFieldCase{"ArrayOfTwo", R"(["u-1","ready"])", false},
        ThreeFieldCase{"ArrayOfFour", R"(["u-1","ready","2024-01-02","x"])", false},
        ThreeFieldCase{"ArrayWithNumber", R"(["u-1",2,"2024-01-02"])", false}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// --- ObjectWriter -----------------------------------------------------------

struct TimerLikeBody {
    // Each absent field must be left out of the written object.
    std::optional<std::string> message = std::nullopt;
    std::optional<std::string> status = std::nullopt;
    std::optional<std::int32_t> every_seconds = std::nullopt;
    std::optional<std::vector<std::string>> days_of_week = std::nullopt;
    std::optional<bool> enabled = std::nullopt;
};

std::string write_timer_like(const TimerLikeBody& body) {
    std::string out;
    // Fields are written in call order. finish ends the object, which yields "{}" when no field
    // was present.
    ObjectWriter(out)
        .field("message", body.message)
        .field("status", body.status)
        .field("every_seconds", body.every_seconds)
        .field("days_of_week", body.days_of_week)
        .field("enabled", body.enabled)
        .finish();
    return out;
}

TEST(JsonObjectWriter, LeavesOutAbsentFields) {
    EXPECT_EQ(write_timer_like({}), "{}");
    // Values that are present but empty or falsy, such as "", -30, false and an empty list, are
    // written; only nullopt is left out.
    EXPECT_EQ(write_timer_like({.status = "", .every_seconds = -30, .enabled = false}),
              R"({"status":"","every_seconds":-30,"enabled":false})");
    EXPECT_EQ(write_timer_like({.message = "hi", .days_of_week = std::vector<std::string>{}}),
              R"({"message":"hi","days_of_week":[]})");
}

TEST(JsonObjectWriter, WritesEveryValueTypeInCallOrder) {
    std::string out;
    std::vector<JsonValue> links;
    links.push_back(JsonValue::object());
    links.back().set("target", "t1");
    links.back().set("kind", "k1");
    links.push_back(JsonValue::object());
    // Unlike JsonValue objects, ObjectWriter keeps call order, so "z" comes first. A JsonValue
    // inside it is still written with sorted keys, kind before target.
    ObjectWriter(out)
        .field("z", "text")
        .field("a", std::string("a\"b"))
        .field("flag", true)
        .field("i16", std::int16_t{-1})
        .field("i32", std::int32_t{2147483647})
        .field("i64", std::int64_t{-9223372036854775807 - 1})
        .field("days", std::vector<std::string>{"mon", "tue"})
        .field("links", links)
        .finish();
    EXPECT_EQ(out, R"({"z":"text","a":"a\"b","flag":true,"i16":-1,"i32":2147483647,)"
                   R"("i64":-9223372036854775808,"days":["mon","tue"],)"
                   R"("links":[{"kind":"k1","target":"t1"},{}]})");
}

}  // namespace
}  // namespace quarnel::json
