#pragma once
// The C++ types that hold parsed values. Each is tied to the value type the
// parser checks its texts with, and knows how to turn a stored text back into a
// value. Text, paths, booleans and the integers are set up here; a program adds
// its own enumerations by specialising `ValueTraits` for them.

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

// For a C++ type T: `type`, the value type of its arguments, and `convert`,
// which turns one stored text into a T (none when the text is no T, which the
// parser's checks rule out).
template <class T>
struct ValueTraits;

template <>
struct ValueTraits<std::string> {
    static constexpr const ValueType& type = vt::text;
    static std::optional<std::string> convert(std::string& stored) { return std::move(stored); }
};

template <>
struct ValueTraits<std::filesystem::path> {
    static constexpr const ValueType& type = vt::path;
    static std::optional<std::filesystem::path> convert(std::string& stored) {
        return std::filesystem::path(std::move(stored));
    }
};

template <>
struct ValueTraits<bool> {
    static constexpr const ValueType& type = vt::boolean;
    static std::optional<bool> convert(const std::string& stored) {
        if (stored == "true") return true;
        if (stored == "false") return false;
        return std::nullopt;
    }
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

}  // namespace detail

template <>
struct ValueTraits<std::int16_t> {
    static constexpr const ValueType& type = vt::i16;
    static std::optional<std::int16_t> convert(const std::string& stored) {
        return detail::convert_integer<std::int16_t>(stored);
    }
};

template <>
struct ValueTraits<std::int32_t> {
    static constexpr const ValueType& type = vt::i32;
    static std::optional<std::int32_t> convert(const std::string& stored) {
        return detail::convert_integer<std::int32_t>(stored);
    }
};

template <>
struct ValueTraits<std::int64_t> {
    static constexpr const ValueType& type = vt::i64;
    static std::optional<std::int64_t> convert(const std::string& stored) {
        return detail::convert_integer<std::int64_t>(stored);
    }
};

template <>
struct ValueTraits<std::uint32_t> {
    static constexpr const ValueType& type = vt::u32;
    static std::optional<std::uint32_t> convert(const std::string& stored) {
        return detail::convert_integer<std::uint32_t>(stored);
    }
};

// A C++ type that parsed values can be held in.
template <class T>
concept ArgumentValue = requires(std::string& stored) {
    { ValueTraits<T>::type } -> std::convertible_to<const ValueType&>;
    { ValueTraits<T>::convert(stored) } -> std::same_as<std::optional<T>>;
};

}  // namespace quarnel::cli
