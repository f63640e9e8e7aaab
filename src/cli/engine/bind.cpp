/*
 * Holds the non-template half of binding: it checks what a record's `bind` call wrote into each
 * `ArgDef`, fills in what follows from the id, and keeps the derived texts alive. `complete`
 * always runs `check_written` before deriving the names for the chosen form. `write_default_text`
 * stores a field's initial value as text. A broken rule reaches `fail_binding`, which aborts
 * instead of throwing, so no definition that breaks the rules is ever used.
 */
#include "cli/engine/bind.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "base/ascii.hpp"

namespace quarnel::cli {

void fail_binding(std::string_view id, std::string_view problem) {
    std::string message = "Definition of `";
    message += id;
    message += "`: ";
    message += problem;
    message += '\n';
    // The flush comes before `abort`, since abort ends the process without flushing stdio streams.
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fflush(stderr);
    std::abort();
}

namespace detail {

namespace {

// Keeps `text` until the process ends and gives a view of it: a definition
// holds views, and the texts the binding makes must outlive every definition.
// Each distinct text is kept once, however often definitions are built.
std::string_view kept(std::string text) {
    // Set nodes never move, so views handed out stay valid after later inserts. Inserting a
    // duplicate returns the text already kept.
    static std::set<std::string, std::less<>> texts;
    return *texts.insert(std::move(text)).first;
}

// These fields are the binding's to fill, so any of them being set already means the `bind` call
// wrote them itself, and that aborts.
void check_written(const ArgDef& def) {
    if (!def.value_name.empty()) fail_binding(def.id, "the value name follows from the id");
    if (def.type != nullptr) fail_binding(def.id, "the field decides the value type");
    if (def.action != Action::Set) fail_binding(def.id, "the field or the call decides the action");
    if (def.required) fail_binding(def.id, "the field decides whether it is required");
    if (!def.default_value.empty()) fail_binding(def.id, "the field's initial value is the default");
}

// An option's long name: the one written, else the id's.
void name_option(ArgDef& def) {
    std::string derived = long_name_of(def.id);
    // For id "per_page", writing "per-page" aborts as redundant. An empty long name gets
    // "per-page", and any other written name is kept as it stands.
    if (def.long_name == derived) fail_binding(def.id, "the long name follows from the id");
    if (def.long_name.empty()) def.long_name = kept(std::move(derived));
}

}  // namespace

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

void complete(ArgDef& def, Form form) {
    check_written(def);
    switch (form) {
        case Form::Positional:
            if (!def.long_name.empty()) fail_binding(def.id, "a positional argument has no long name");
            // A positional argument gets only the upper-case value name, and a long name written
            // on it aborts.
            def.value_name = kept(value_name_of(def.id));
            break;
        case Form::Option:
            name_option(def);
            def.value_name = kept(value_name_of(def.id));
            break;
        case Form::Flag:
            // A flag has no written default, because its default is always false.
            if (def.has_default) fail_binding(def.id, "a flag is false unless given");
            name_option(def);
            // A flag takes no value, so it gets no value name, only the bool type and the set-true
            // action.
            def.type = &vt::boolean;
            def.action = Action::SetTrue;
            break;
    }
}

void write_default_text(ArgDef& def, std::string text) {
    // An empty `default_value` means "no default" to `check_written`, so an empty text could not
    // be told apart from none.
    if (text.empty()) fail_binding(def.id, "an empty default cannot be told from none");
    def.default_value = kept(std::move(text));
}

}  // namespace detail

}  // namespace quarnel::cli
