#pragma once
// The thread tree of get-thread-tree: one object holding the thread and its
// replies exactly as the two answers gave them.

#include "api/json.hpp"

namespace quarnel::dispatch {

// {"replies": replies, "thread": thread}; both documents are taken whole,
// whatever JSON type they are, and moved rather than copied.
json::JsonValue assemble_thread_tree(json::JsonValue thread, json::JsonValue replies);

}  // namespace quarnel::dispatch
