#pragma once
// Small conversions shared by the arms.

#include <optional>
#include <string>

#include "api/query.hpp"
#include "cli/groups.hpp"
#include "cli/values.hpp"

namespace quarnel::dispatch {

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
