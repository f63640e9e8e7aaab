#pragma once
// The C++ types that hold parsed values. Each is tied to the value type the
// parser checks its texts with, and knows how to turn a stored text back into a
// value and a value into the text that stands for it. Text, paths, booleans and
// the integers are set up here; a program adds its own enumerations by
// specialising `ValueTraits` for them.

#include <charconv>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/engine/definition.hpp"

namespace quarnel::cli {

// For a C++ type T: `type`, the value type of its arguments; `convert`, which
// turns one stored text into a T (none when the text is no T, which the
// parser's checks rule out); and `text`, the text a T is typed as (a default
// value is written with it).
template <class T>
struct ValueTraits;

template <>
struct ValueTraits<std::string> {
    static constexpr const ValueType& type = vt::text;
    static std::optional<std::string> convert(std::string& stored) { return std::move(stored); }
    static std::string text(const std::string& value) { return value; }
};

template <>
struct ValueTraits<std::filesystem::path> {
    static constexpr const ValueType& type = vt::path;
    static std::optional<std::filesystem::path> convert(std::string& stored) {
        return std::filesystem::path(std::move(stored));
    }
    static std::string text(const std::filesystem::path& value) { return value.native(); }
};

template <>
struct ValueTraits<bool> {
    static constexpr const ValueType& type = vt::boolean;
    static std::optional<bool> convert(const std::string& stored) {
        if (stored == "true") return true;
        if (stored == "false") return false;
        return std::nullopt;
    }
    static std::string text(bool value) { return value ? "true" : "false"; }
};

namespace detail {

template <class Integer>
std::optional<Integer> convert_integer(const std::string& stored) {
    Integer value{};
    const char* end = stored.data() + stored.size();
    auto [stop, error] = std::from_chars(stored.data(), end, value);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// Decimal, as the parser stores integers.
template <class Integer>
struct IntegerTraits {
    static std::optional<Integer> convert(const std::string& stored) { return convert_integer<Integer>(stored); }
    static std::string text(Integer value) { return std::to_string(value); }
};

}  // namespace detail

template <>
struct ValueTraits<std::int16_t> : detail::IntegerTraits<std::int16_t> {
    static constexpr const ValueType& type = vt::i16;
};

template <>
struct ValueTraits<std::int32_t> : detail::IntegerTraits<std::int32_t> {
    static constexpr const ValueType& type = vt::i32;
};

template <>
struct ValueTraits<std::int64_t> : detail::IntegerTraits<std::int64_t> {
    static constexpr const ValueType& type = vt::i64;
};

template <>
struct ValueTraits<std::uint32_t> : detail::IntegerTraits<std::uint32_t> {
    static constexpr const ValueType& type = vt::u32;
};

// A C++ type that parsed values can be held in.
template <class T>
concept ArgumentValue = requires(std::string& stored, const T& value) {
    { ValueTraits<T>::type } -> std::convertible_to<const ValueType&>;
    { ValueTraits<T>::convert(stored) } -> std::same_as<std::optional<T>>;
    { ValueTraits<T>::text(value) } -> std::same_as<std::string>;
};

}  // namespace quarnel::cli
