#pragma once
// Small conversions shared by the arms, and what their request bodies are made of.

#include <optional>
#include <string>
#include <string_view>

#include "api/json.hpp"
#include "api/query.hpp"
#include "cli/arguments/groups.hpp"
#include "cli/arguments/values.hpp"

namespace quarnel::dispatch {

// A request body is a record with a `write(json::ObjectWriter&)` that writes
// its fields in the order of the keys on the wire; an absent optional field is
// left out. Bodies borrow their texts from the command for the one request.
using Text = std::string_view;
using OptText = std::optional<std::string_view>;

// "page", then "per_page", each only when given.
inline api::QueryPairs query_pairs(const cli::PagingArgs& paging) {
    api::QueryPairs pairs;
    api::add_pair(pairs, "page", paging.page);
    api::add_pair(pairs, "per_page", paging.per_page);
    return pairs;
}

// The request text of an optional enumeration value.
template <class E>
std::optional<std::string_view> optional_text(const std::optional<E>& value) {
    if (!value) return std::nullopt;
    return cli::to_text(*value);
}

}  // namespace quarnel::dispatch
