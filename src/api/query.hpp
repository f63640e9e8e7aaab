#pragma once
// Query records: each turns into an ordered list of name/value pairs that the
// request functions append to the endpoint URL's query.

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

}  // namespace quarnel::api
