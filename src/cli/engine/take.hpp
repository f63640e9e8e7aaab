#pragma once
// Typed removal of parsed values from `Matches`. A take removes the argument and
// reports one of three outcomes: absent, its value(s) as the requested type, or a
// type mismatch (the definition recorded another value type). A mismatch can only
// come from a definition that disagrees with the code reading it, so `expect_arg`
// turns it into a fatal stop.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "cli/engine/matches.hpp"
#include "cli/engine/value_traits.hpp"

namespace quarnel::cli {

struct Absent {};

struct TypeMismatch {
    std::string description;  // the requested and the recorded value type
};

template <class T>
using Taken = std::variant<Absent, T, TypeMismatch>;

namespace detail {

std::string describe_mismatch(std::string_view requested, const ValueType* recorded);
std::string describe_unconvertible(std::string_view requested, std::string_view text);

inline bool recorded_as(const MatchedArg& arg, std::string_view requested) {
    return arg.type != nullptr && arg.type->name == requested;
}

// Removes `id` from the matches and returns its values, or none when absent.
inline std::optional<MatchedArg> remove(Matches& matches, std::string_view id) {
    auto found = matches.find(id);
    if (found == matches.end()) return std::nullopt;
    MatchedArg arg = std::move(found->second);
    matches.erase(found);
    return arg;
}

}  // namespace detail

// Removes the argument `id`; gives its first value as `T`.
template <ArgumentValue T>
Taken<T> take_arg(Matches& matches, std::string_view id) {
    constexpr std::string_view requested = ValueTraits<T>::type.name;
    std::optional<MatchedArg> arg = detail::remove(matches, id);
    if (!arg || arg->values.empty()) return Absent{};
    if (!detail::recorded_as(*arg, requested)) return TypeMismatch{detail::describe_mismatch(requested, arg->type)};
    std::optional<T> value = ValueTraits<T>::convert(arg->values.front());
    if (!value) return TypeMismatch{detail::describe_unconvertible(requested, arg->values.front())};
    return Taken<T>{std::in_place_type<T>, std::move(*value)};
}

// Removes the argument `id`; gives all its values as `T`, in command-line order.
template <ArgumentValue T>
Taken<std::vector<T>> take_arg_list(Matches& matches, std::string_view id) {
    constexpr std::string_view requested = ValueTraits<T>::type.name;
    std::optional<MatchedArg> arg = detail::remove(matches, id);
    if (!arg) return Absent{};
    if (!detail::recorded_as(*arg, requested)) return TypeMismatch{detail::describe_mismatch(requested, arg->type)};
    std::vector<T> values;
    values.reserve(arg->values.size());
    for (std::string& text : arg->values) {
        std::optional<T> value = ValueTraits<T>::convert(text);
        if (!value) return TypeMismatch{detail::describe_unconvertible(requested, text)};
        values.push_back(std::move(*value));
    }
    return Taken<std::vector<T>>{std::in_place_type<std::vector<T>>, std::move(values)};
}

// True when the matches hold the argument `id`; removes nothing.
bool has_arg(const Matches& matches, std::string_view id);

// Writes "Mismatch between definition and access of `<id>`. <description>" to
// standard error and aborts.
[[noreturn]] void fail_definition_mismatch(std::string_view id, std::string_view description);

// The value of a take, or none when the argument was absent; a type mismatch stops
// the process. Serves `take_arg_list` outcomes as well (T is then a vector).
template <class T>
std::optional<T> expect_arg(Taken<T>&& outcome, std::string_view id) {
    if (auto* mismatch = std::get_if<TypeMismatch>(&outcome)) fail_definition_mismatch(id, mismatch->description);
    if (auto* value = std::get_if<T>(&outcome)) return std::move(*value);
    return std::nullopt;
}

// "the following required argument was not provided: <id>"
CommandLineError missing_argument(std::string_view id);

// The field-level takes that the extractions are written with.

template <class T>
T take_required(Matches& matches, std::string_view id) {
    std::optional<T> value = expect_arg(take_arg<T>(matches, id), id);
    if (!value) throw missing_argument(id);
    return std::move(*value);
}

template <class T>
std::optional<T> take_optional(Matches& matches, std::string_view id) {
    return expect_arg(take_arg<T>(matches, id), id);
}

template <class T>
std::vector<T> take_list(Matches& matches, std::string_view id) {
    return expect_arg(take_arg_list<T>(matches, id), id).value_or(std::vector<T>{});
}

// None when the argument does not occur at all; otherwise all its values.
template <class T>
std::optional<std::vector<T>> take_optional_list(Matches& matches, std::string_view id) {
    if (!has_arg(matches, id)) return std::nullopt;
    return take_list<T>(matches, id);
}

}  // namespace quarnel::cli
