#include "cli/engine/bind.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/ascii.hpp"

namespace quarnel::cli {

void fail_binding(std::string_view id, std::string_view problem) {
    std::string message = "Definition of `";
    message += id;
    message += "`: ";
    message += problem;
    message += '\n';
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fflush(stderr);
    std::abort();
}

namespace detail {

std::string long_name_of(std::string_view id) {
    std::string name(id);
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

std::string value_name_of(std::string_view id) {
    std::string name(id);
    std::transform(name.begin(), name.end(), name.begin(), to_ascii_upper);
    return name;
}

void check_written(const ArgDef& def) {
    if (!def.value_name.empty()) fail_binding(def.id, "the value name follows from the id");
    if (def.type != nullptr) fail_binding(def.id, "the field decides the value type");
    if (def.action != Action::Set) fail_binding(def.id, "the field or the call decides the action");
    if (def.required) fail_binding(def.id, "the field decides whether it is required");
    if (!def.default_value.empty()) fail_binding(def.id, "the field's initial value is the default");
}

void name_option(ArgDef& def) {
    std::string derived = long_name_of(def.id);
    if (def.long_name == derived) fail_binding(def.id, "the long name follows from the id");
    if (def.long_name.empty()) def.long_name = std::move(derived);
}

}  // namespace detail

}  // namespace quarnel::cli
