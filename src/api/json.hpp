#pragma once
// JSON reading and writing.
//
// Reading goes through nlohmann's SAX parser with a handler of our own, which
// enforces what the API's answers must be: exactly one document, no byte-order
// mark, at most 128 levels of nesting, integers kept exact in the 64-bit
// ranges, no non-finite numbers, the last value of a repeated key.
//
// The document it builds is compact, since answers can be large: every value
// is a 16-byte JsonNode; texts, element arrays and member arrays live in the
// document's arena and are freed with it. An object's members are stored once,
// sorted by key (a JsonObject is searched by bisection), and a key that recurs
// throughout a document, as member names of list elements do, is stored once.
//
// Writing is our own compact writer: no whitespace, minimal string escapes,
// object members in ascending byte-wise key order, and fixed number forms.

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "api/byte_buffer.hpp"

namespace quarnel::json {

enum class Kind : std::uint8_t {
    Null,
    Boolean,
    Unsigned,  // an integer from 0 to 2^64 - 1
    Integer,   // a negative integer from -2^63
    Double,
    String,
    Array,
    Object,
};

struct JsonMember;
class JsonObject;

// One value of a document. A string, array or object points into the storage
// of the JsonValue it belongs to and is valid as long as that value is.
class JsonNode {
public:
    JsonNode() noexcept = default;  // null

    static JsonNode boolean(bool value) noexcept;
    static JsonNode unsigned_integer(std::uint64_t value) noexcept;
    static JsonNode integer(std::int64_t value) noexcept;  // a non-negative one becomes Unsigned
    static JsonNode number(double value) noexcept;
    static JsonNode string(std::string_view stored_text) noexcept;
    static JsonNode array(std::span<JsonNode> stored_elements) noexcept;
    static JsonNode object(std::span<JsonMember> stored_members) noexcept;

    Kind kind() const noexcept { return static_cast<Kind>(head_ & 0xff); }
    bool is_object() const noexcept { return kind() == Kind::Object; }

    // Each reads the value of its kind; calling one for another kind is a fault.
    bool as_boolean() const noexcept { return payload_.boolean; }
    std::uint64_t as_unsigned() const noexcept { return payload_.unsigned_integer; }
    std::int64_t as_integer() const noexcept { return payload_.integer; }
    double as_double() const noexcept { return payload_.number; }
    std::string_view as_string() const noexcept { return {payload_.chars, count()}; }
    std::span<const JsonNode> elements() const noexcept { return {payload_.elements, count()}; }
    JsonObject members() const noexcept;

private:
    friend class JsonValue;

    JsonNode(Kind kind, std::size_t count) noexcept : head_(static_cast<std::uint64_t>(kind) | (count << 8)) {}
    std::size_t count() const noexcept { return static_cast<std::size_t>(head_ >> 8); }
    JsonMember* stored_members() const noexcept { return payload_.members; }

    std::uint64_t head_ = 0;  // the kind in the low byte; a length or count above it
    union {
        std::uint64_t unsigned_integer;  // first, so that {} clears all eight bytes
        bool boolean;
        std::int64_t integer;
        double number;
        const char* chars;
        JsonNode* elements;
        JsonMember* members;
    } payload_{};
};

struct JsonMember {
    JsonNode key;  // a string
    JsonNode value;

    std::string_view name() const noexcept { return key.as_string(); }
};

// The members of an object, in ascending byte-wise order of their keys, each
// key once.
class JsonObject {
public:
    explicit JsonObject(std::span<const JsonMember> members) noexcept : members_(members) {}

    const JsonMember* begin() const noexcept { return members_.data(); }
    const JsonMember* end() const noexcept { return members_.data() + members_.size(); }
    std::size_t size() const noexcept { return members_.size(); }

    // The value of the member `key`, or nullptr.
    const JsonNode* find(std::string_view key) const noexcept;

private:
    std::span<const JsonMember> members_;
};

inline JsonObject JsonNode::members() const noexcept { return JsonObject({payload_.members, count()}); }

// Memory that the texts and arrays of one document live in, freed together.
// Blocks never move, so what was allocated stays where it is.
class Arena {
public:
    explicit Arena(std::size_t first_block = 0) noexcept : next_block_(first_block) {}

    void* allocate(std::size_t bytes, std::size_t alignment);
    template <class T>
    std::span<T> allocate_array(std::size_t count) {
        return {static_cast<T*>(allocate(count * sizeof(T), alignof(T))), count};
    }
    std::string_view store(std::string_view text);

    // Takes over the blocks of `other`, which is left empty.
    void adopt(Arena&& other);

private:
    std::vector<ByteBuffer> blocks_;
    std::size_t next_block_;
};

// A JSON document, or a value the program builds: owns its storage. Moving
// keeps every node where it is; there is no copy.
class JsonValue {
public:
    JsonValue() noexcept = default;  // null
    JsonValue(std::nullptr_t) noexcept {}
    JsonValue(bool value) noexcept : root_(JsonNode::boolean(value)) {}
    template <std::integral Integer>
        requires(!std::same_as<Integer, bool>)
    JsonValue(Integer value) noexcept
        : root_(std::is_signed_v<Integer> ? JsonNode::integer(static_cast<std::int64_t>(value))
                                          : JsonNode::unsigned_integer(static_cast<std::uint64_t>(value))) {}
    JsonValue(double value) noexcept : root_(JsonNode::number(value)) {}
    JsonValue(std::string_view text);
    JsonValue(const char* text) : JsonValue(std::string_view(text)) {}
    JsonValue(const std::string& text) : JsonValue(std::string_view(text)) {}
    // The value `root` whose storage is `arena` (the reader's result).
    JsonValue(JsonNode root, Arena arena) noexcept;

    JsonValue(JsonValue&&) noexcept = default;
    JsonValue& operator=(JsonValue&&) noexcept = default;
    JsonValue(const JsonValue&) = delete;
    JsonValue& operator=(const JsonValue&) = delete;

    static JsonValue object();  // {}

    const JsonNode& root() const noexcept { return root_; }
    Kind kind() const noexcept { return root_.kind(); }
    bool is_object() const noexcept { return root_.is_object(); }
    JsonObject members() const noexcept { return root_.members(); }

    // Sets the member `key` of this object, replacing the value of a member
    // of that key; `value`'s storage is taken over, not copied.
    void set(std::string_view key, JsonValue value);

private:
    JsonNode root_;
    Arena arena_;
};

// Reads one JSON document; std::nullopt when the bytes are not one.
std::optional<JsonValue> read_value(std::string_view bytes);

// Reads a record of text fields, the texts in the order of `names`: an object
// holding each name exactly once as a top-level member with a string value
// (other members are skipped, whatever they hold), or an array of exactly one
// string per name, in that order. std::nullopt for any other document.
std::optional<std::vector<std::string>> read_text_record(std::string_view bytes,
                                                         std::span<const std::string_view> names);

// The writer, into a std::string (request bodies, short texts) or a
// ByteBuffer (printed documents, which may be large).
void write_string(std::string& out, std::string_view text);
void write_double(std::string& out, double value);
void write_value(std::string& out, const JsonValue& value);
void write_value(ByteBuffer& out, const JsonValue& value);
std::string to_compact(const JsonValue& value);

// Writes one JSON object member by member, in call order: {"a":1,"b":"x"}.
// An absent optional field writes nothing, so a record without any present
// field comes out as "{}".
class ObjectWriter {
public:
    explicit ObjectWriter(std::string& out);  // writes "{"

    ObjectWriter& field(std::string_view key, std::string_view text);
    ObjectWriter& field(std::string_view key, const char* text);
    ObjectWriter& field(std::string_view key, bool value);
    ObjectWriter& field(std::string_view key, std::int64_t value);
    ObjectWriter& field(std::string_view key, const std::vector<std::string>& texts);
    ObjectWriter& field(std::string_view key, const std::vector<JsonValue>& values);

    // Narrower signed integers (i16, i32) take this exact match instead of
    // being ambiguous between the bool and std::int64_t overloads.
    template <std::signed_integral T>
        requires(!std::same_as<T, std::int64_t>)
    ObjectWriter& field(std::string_view key, T value) {
        return field(key, static_cast<std::int64_t>(value));
    }

    template <class T>
    ObjectWriter& field(std::string_view key, const std::optional<T>& value) {
        if (value) field(key, *value);
        return *this;
    }

    void finish();  // writes "}"

private:
    void begin_member(std::string_view key);

    std::string& out_;
    bool first_ = true;
};

}  // namespace quarnel::json
