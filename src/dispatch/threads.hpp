#pragma once
// Query helpers of the thread family that the reply arms share.

#include <optional>

#include "api/query.hpp"
#include "cli/arguments/values.hpp"

namespace quarnel::dispatch {

// The one pair ("sort", text) of a sort key, or none when no key was given.
std::optional<api::QueryPairs> replies_sort_pairs(const std::optional<cli::ThreadSort>& sort);

}  // namespace quarnel::dispatch
