#pragma once
// Value enumerations and sort keys of the command line. Each accepts exactly its
// lower-case texts, in the order declared, and is sent to the API as that text.
// The parser engine learns them through `ValueTraits`, specialised at the end.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.hpp"
#include "cli/engine/definition.hpp"
#include "cli/engine/value_traits.hpp"

namespace quarnel::cli {

enum class PullStatus { Open, Draft, Closed, Merged };
enum class ThreadStatus { Open, Draft, Closed, Done };
enum class ThreadKind { Discussion, Change, Task };
enum class ThreadPriority { Now, Later };
enum class ThreadSize { Small, Large };
enum class RepoVisibility { Public, Private };
enum class PullVisibility { Public, Private };
enum class ReplyKind { Comment, Proposal, Review, Decision, Implementation };
enum class ReplyStatus { Open, Accepted, Rejected };
enum class PullReviewStatus { Open, Approved, Changes, Closed };
enum class SignupInviteStatus { Pending, Accepted, Expired };
enum class MemberRole { Owner, Member };

enum class ThreadSort { Activity, ActivityDesc, Created, CreatedDesc };
enum class SignupInviteSort { Created, CreatedDesc, Accepted, AcceptedDesc, Expires, ExpiresDesc };

// The texts of every enumeration and sort key, in declaration order.
template <class E>
struct ValueNames;

#define QUARNEL_VALUE_NAMES(Type, TypeName, ...)                                   \
    template <>                                                                  \
    struct ValueNames<Type> {                                                    \
        static constexpr std::string_view name = TypeName;                       \
        static constexpr std::array<std::string_view, std::initializer_list<std::string_view>{__VA_ARGS__}.size()> \
            names{__VA_ARGS__};                                                  \
    };

QUARNEL_VALUE_NAMES(PullStatus, "PullStatus", "open", "draft", "closed", "merged")
QUARNEL_VALUE_NAMES(ThreadStatus, "ThreadStatus", "open", "draft", "closed", "done")
QUARNEL_VALUE_NAMES(ThreadKind, "ThreadKind", "discussion", "change", "task")
QUARNEL_VALUE_NAMES(ThreadPriority, "ThreadPriority", "now", "later")
QUARNEL_VALUE_NAMES(ThreadSize, "ThreadSize", "small", "large")
QUARNEL_VALUE_NAMES(RepoVisibility, "RepoVisibility", "public", "private")
QUARNEL_VALUE_NAMES(PullVisibility, "PullVisibility", "public", "private")
QUARNEL_VALUE_NAMES(ReplyKind, "ReplyKind", "comment", "proposal", "review", "decision", "implementation")
QUARNEL_VALUE_NAMES(ReplyStatus, "ReplyStatus", "open", "accepted", "rejected")
QUARNEL_VALUE_NAMES(PullReviewStatus, "PullReviewStatus", "open", "approved", "changes", "closed")
QUARNEL_VALUE_NAMES(SignupInviteStatus, "SignupInviteStatus", "pending", "accepted", "expired")
QUARNEL_VALUE_NAMES(MemberRole, "MemberRole", "owner", "member")
QUARNEL_VALUE_NAMES(ThreadSort, "ThreadSort", "activity", "-activity", "created", "-created")
QUARNEL_VALUE_NAMES(SignupInviteSort, "SignupInviteSort", "created", "-created", "accepted", "-accepted",
                    "expires", "-expires")

#undef QUARNEL_VALUE_NAMES

// The text of a value, as the command line accepts it and the API receives it.
template <class E>
constexpr std::string_view to_text(E value) {
    return ValueNames<E>::names[static_cast<std::size_t>(value)];
}

// The value whose text is exactly `text`, byte for byte.
template <class E>
constexpr std::optional<E> from_text(std::string_view text) {
    const auto& names = ValueNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) return static_cast<E>(i);
    }
    return std::nullopt;
}

// Sort keys give the parser no list of values; a text that is none of their
// keys is refused with the key's own message.
template <class E>
struct SortKeyRefusal;

template <>
struct SortKeyRefusal<ThreadSort> {
    static constexpr std::string_view message = "sort must be one of: activity, -activity, created, -created";
};

template <>
struct SortKeyRefusal<SignupInviteSort> {
    static constexpr std::string_view message =
        "sort must be one of: created, -created, accepted, -accepted, expires, -expires";
};

template <class E>
concept ValueEnumeration = requires { ValueNames<E>::names; };

template <class E>
concept SortKey = ValueEnumeration<E> && requires { SortKeyRefusal<E>::message; };

namespace detail {

template <SortKey E>
void check_sort_key(std::string_view text) {
    if (!from_text<E>(text)) throw AppError(std::string(SortKeyRefusal<E>::message));
}

template <ValueEnumeration E>
constexpr ValueType make_value_type() {
    if constexpr (SortKey<E>) {
        return ValueType{.name = ValueNames<E>::name, .kind = ValueKind::SortKey, .check = &check_sort_key<E>};
    } else {
        return ValueType{.name = ValueNames<E>::name, .kind = ValueKind::Enum, .possible_values = ValueNames<E>::names};
    }
}

}  // namespace detail

// The value type of an enumeration or sort key.
template <ValueEnumeration E>
inline constexpr ValueType value_type_of = detail::make_value_type<E>();

template <ValueEnumeration E>
struct ValueTraits<E> {
    static constexpr const ValueType& type = value_type_of<E>;
    static std::optional<E> convert(const std::string& stored) { return from_text<E>(stored); }
    static std::string text(E value) { return std::string(to_text(value)); }
};

}  // namespace quarnel::cli
