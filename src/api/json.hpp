#pragma once
// JSON reading and writing.
//
// Reading goes through nlohmann's SAX parser with a handler of our own, which
// enforces what the API's answers must be: exactly one document, no byte-order
// mark, at most 128 levels of nesting, integers kept exact in the 64-bit
// ranges, no non-finite numbers, the last value of a repeated key.
//
// Writing is our own compact writer: no whitespace, minimal string escapes,
// object members in ascending byte-wise key order, and fixed number forms.
// nlohmann's dump() is never used for output because its number forms differ.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quarnel::json {

// Objects keep their keys in ascending byte-wise order (std::map with std::less<>).
using JsonValue = nlohmann::json;

// The answer of "users/self".
struct SelfUser {
    std::string username;
};

// The answer of create-fork and of a fork's status request.
struct RepoForkResponse {
    std::string uuid;
    std::string status;
    std::string created_at;
};

// Each returns std::nullopt when the bytes are not a document of that shape.
std::optional<JsonValue> read_value(std::string_view bytes);
std::optional<SelfUser> read_self_user(std::string_view bytes);
std::optional<RepoForkResponse> read_repo_fork_response(std::string_view bytes);

void write_string(std::string& out, std::string_view text);
void write_double(std::string& out, double value);
void write_value(std::string& out, const JsonValue& value);
std::string to_compact(const JsonValue& value);
std::string to_compact(const RepoForkResponse& value);  // "uuid", "status", "created_at" in that order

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
