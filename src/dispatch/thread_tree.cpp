/*
 * Builds the get-thread-tree answer: a new object into which the thread and replies documents are
 * moved.
 */
#include "dispatch/thread_tree.hpp"

#include <utility>

namespace quarnel::dispatch {

json::JsonValue assemble_thread_tree(json::JsonValue thread, json::JsonValue replies) {
    json::JsonValue tree = json::JsonValue::object();
    tree.set("thread", std::move(thread));
    tree.set("replies", std::move(replies));
    return tree;
}

}  // namespace quarnel::dispatch
