#pragma once
// Query records: each turns into an ordered list of name/value pairs that the
// request functions append to the endpoint URL's query.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarnel::api {

// An ordered list of name/value pairs; a name may repeat.
using QueryPairs = std::vector<std::pair<std::string, std::string>>;

struct NoQuery {};

// One fixed key whose pair is sent only when a value is present.
struct OptionalQueryPair {
    std::string_view key;
    std::optional<std::string> value;
};

struct ListPullsQuery {
    std::optional<std::uint32_t> page;
    std::optional<std::uint32_t> per_page;
    std::optional<std::string> status;
    std::optional<std::string> target_ref;
    std::optional<std::string> created_by;
    std::optional<std::string> merged_by;
    std::optional<std::string> closed_by;
    std::optional<std::string> visibility;
};

// Appends the pair `name`=`value` when the value is present.
template <class T>
void add_pair(QueryPairs& pairs, std::string_view name, const std::optional<T>& value) {
    if (!value) return;
    if constexpr (std::is_arithmetic_v<T>) {
        pairs.emplace_back(std::string(name), std::to_string(*value));
    } else {
        pairs.emplace_back(std::string(name), std::string(*value));
    }
}

inline QueryPairs query_pairs(const NoQuery&) { return {}; }

inline QueryPairs query_pairs(const QueryPairs& pairs) { return pairs; }

inline QueryPairs query_pairs(const OptionalQueryPair& query) {
    QueryPairs pairs;
    add_pair(pairs, query.key, query.value);
    return pairs;
}

inline QueryPairs query_pairs(const ListPullsQuery& query) {
    QueryPairs pairs;
    add_pair(pairs, "page", query.page);
    add_pair(pairs, "per_page", query.per_page);
    add_pair(pairs, "status", query.status);
    add_pair(pairs, "target_ref", query.target_ref);
    add_pair(pairs, "created_by", query.created_by);
    add_pair(pairs, "merged_by", query.merged_by);
    add_pair(pairs, "closed_by", query.closed_by);
    add_pair(pairs, "visibility", query.visibility);
    return pairs;
}

}  // namespace quarnel::api
