/*
 * Out-of-line helpers for the typed takes. They build the texts that go into a TypeMismatch,
 * provide the abort that expect_arg uses for a mismatch, and create the error that take_required
 * throws.
 */
#include "cli/engine/take.hpp"

#include <cstdio>
#include <cstdlib>

namespace quarnel::cli {

namespace detail {

std::string describe_mismatch(std::string_view requested, const ValueType* recorded) {
    std::string text = "Requested `";
    text += requested;
    text += "`, but the definition records ";
    // recorded_as counts a null recorded type as no match, so the message has to name that case as
    // well.
    if (recorded == nullptr) {
        text += "no value type";
    } else {
        text += '`';
        text += recorded->name;
        text += '`';
    }
    return text;
}

std::string describe_unconvertible(std::string_view requested, std::string_view text) {
    std::string description = "The stored value \"";
    description += text;
    description += "\" is not a `";
    description += requested;
    description += '`';
    return description;
}

}  // namespace detail

bool has_arg(const Matches& matches, std::string_view id) {
    return matches.find(id) != matches.end();
}

void fail_definition_mismatch(std::string_view id, std::string_view description) {
    std::string message = "Mismatch between definition and access of `";
    message += id;
    message += "`. ";
    message += description;
    message += '\n';
    std::fwrite(message.data(), 1, message.size(), stderr);
    // The stream is flushed explicitly because abort is not guaranteed to flush open streams.
    std::fflush(stderr);
    std::abort();
}

// take_required throws this when a take finds the id either absent or present with no values.
CommandLineError missing_argument(std::string_view id) {
    return CommandLineError("the following required argument was not provided: " + std::string(id));
}

}  // namespace quarnel::cli
