/*
 * Builds the value-type descriptors that argument definitions refer to: plain kinds, enum kinds
 * whose name and accepted texts come from ValueNames, and sort keys that carry a check function. A
 * check returns an empty view when the text is accepted and an error message otherwise. Default
 * texts are built once into function-local statics and handed out as views into them.
 */
#include "cli/values.hpp"

#include <cstdint>
#include <string>

#include "cli/definition.hpp"

namespace quarnel::cli {

namespace {

// constexpr, so every `vt` constant built with it can be set up at compile time; name and possible
// values are both read from ValueNames<E>.
template <class E>
constexpr ValueType enumeration_type() {
    return ValueType{.name = ValueNames<E>::name, .kind = ValueKind::Enum, .possible_values = ValueNames<E>::names};
}

// A sort key accepts exactly its texts; anything else gets the key's own message.
template <class Sort>
std::string_view check_sort(std::string_view text, std::string_view message) {
    // An empty view means the text is accepted; a non-empty one is the message to report. A text
    // outside the listed ones, such as "newest", fails `from_text` and returns the message.
    return from_text<Sort>(text) ? std::string_view{} : message;
}

std::string_view check_thread_sort(std::string_view text) {
    // The message lists the texts by hand, so it has to be kept in step with what
    // `from_text<ThreadSort>` accepts.
    return check_sort<ThreadSort>(text, "sort must be one of: activity, -activity, created, -created");
}

std::string_view check_signup_invite_sort(std::string_view text) {
    return check_sort<SignupInviteSort>(
        text, "sort must be one of: created, -created, accepted, -accepted, expires, -expires");
}

// The check is passed as a plain function pointer so the result can still be constexpr; no
// possible values are set for sort keys.
template <class Sort>
constexpr ValueType sort_key_type(std::string_view (*check)(std::string_view)) {
    return ValueType{.name = ValueNames<Sort>::name, .kind = ValueKind::SortKey, .check = check};
}

// Gives the lowercase spellings used for the bool default texts below.
std::string bool_text(bool value) {
    return value ? "true" : "false";
}

}  // namespace

namespace vt {
// Plain kinds carry only a name and a kind; the kind decides how the text is read.
constexpr ValueType text{.name = "text", .kind = ValueKind::Text};
constexpr ValueType path{.name = "path", .kind = ValueKind::Path};
constexpr ValueType boolean{.name = "bool", .kind = ValueKind::Bool};
// i16 covers -32768 to 32767; the other numeric types name their width and signedness the same
// way.
constexpr ValueType i16{.name = "i16", .kind = ValueKind::I16};
constexpr ValueType i32{.name = "i32", .kind = ValueKind::I32};
constexpr ValueType i64{.name = "i64", .kind = ValueKind::I64};
constexpr ValueType u32{.name = "u32", .kind = ValueKind::U32};
// Enum types; each takes its name and texts from its ValueNames specialisation.
constexpr ValueType pull_status = enumeration_type<PullStatus>();
constexpr ValueType thread_status = enumeration_type<ThreadStatus>();
constexpr ValueType thread_kind = enumeration_type<ThreadKind>();
constexpr ValueType thread_priority = enumeration_type<ThreadPriority>();
constexpr ValueType thread_size = enumeration_type<ThreadSize>();
constexpr ValueType repo_visibility = enumeration_type<RepoVisibility>();
constexpr ValueType pull_visibility = enumeration_type<PullVisibility>();
constexpr ValueType reply_kind = enumeration_type<ReplyKind>();
constexpr ValueType reply_status = enumeration_type<ReplyStatus>();
constexpr ValueType pull_review_status = enumeration_type<PullReviewStatus>();
constexpr ValueType signup_invite_status = enumeration_type<SignupInviteStatus>();
constexpr ValueType member_role = enumeration_type<MemberRole>();
// Sort types carry a check function instead of a list of possible values.
constexpr ValueType thread_sort = sort_key_type<ThreadSort>(&check_thread_sort);
constexpr ValueType signup_invite_sort = sort_key_type<SignupInviteSort>(&check_signup_invite_sort);
}  // namespace vt

// Each cell is filled on first use (thread-safe static initialisation) and then
// only read, so the texts stay valid until the process ends.

std::string_view default_text_require_num_approvals() {
    // `to_string` of a 16-bit zero gives "0".
    static const std::string text = std::to_string(std::int16_t{0});
    return text;
}

std::string_view default_text_require_fastforward() {
    // Gives "true".
    static const std::string text = bool_text(true);
    return text;
}

std::string_view default_text_lease_seconds() {
    // Gives "60".
    static const std::string text = std::to_string(std::int32_t{60});
    return text;
}

std::string_view default_text_wait_seconds() {
    // Gives "0".
    static const std::string text = std::to_string(std::int32_t{0});
    return text;
}

std::string_view default_text_false() {
    static const std::string text = bool_text(false);
    return text;
}

}  // namespace quarnel::cli
