/*
 * Declares the staff-only subcommands that manage signup invites and stored rate-limit rules, each
 * as a record struct whose fields receive the parsed values. Every struct pairs a constexpr
 * SubcommandText, holding its name and help, with a static bind that registers its members by
 * member pointer on whatever arguments builder it is given. Members are registered as positionals,
 * options or groups. The helper templates in invites_and_limits take the record type as a
 * parameter, so several commands register a shared field under one id and help text. Fields a user
 * may leave out are std::optional members, and update commands make every editable field optional.
 */
#pragma once
// Signup invites and stored rate-limit rules (staff only).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/arguments/groups.hpp"
#include "cli/arguments/values.hpp"
#include "cli/engine/bind.hpp"

namespace quarnel::cli {

namespace invites_and_limits {

// Shared by get, update and delete signup invite, so all three describe their UUID positional with
// the same wording.
inline constexpr std::string_view kInviteUuidHelp = "Signup invite UUID";
// Used by create and update. The create binding adds has_default with an initializer of 1d, while
// the update binding has neither.
inline constexpr std::string_view kExpiresAtHelp =
    "Invite expiry as a human-readable duration or ISO 8601 timestamp in the future";
// Shared by get, update and delete rate limit, kept apart from kInviteUuidHelp so the two kinds of
// UUID are described differently.
inline constexpr std::string_view kRateLimitUuidHelp = "Rate limit UUID";

// Registers Record::uuid as a positional with id uuid. Record must have a member named uuid. The
// help is a parameter because invites and rate limits word it differently.
template <class Record>
void bind_uuid(auto& arguments, std::string_view help) {
    arguments.positional(&Record::uuid, {.id = "uuid", .help = help});
}

// Registers the --email option on any record with an email member. CreateSignupInvite and
// UpdateSignupInvite both call it, and both hold email as std::optional<std::string>.
template <class Record>
void bind_invite_email(auto& arguments) {
    arguments.option(&Record::email, {.id = "email", .help = "Invite email"});
}

// The rule fields of create-rate-limit (all but `is_enabled` required there) and
// update-rate-limit (all optional). `--is-enabled` only takes `--is-enabled=value`.
template <class Record>
void bind_rate_limit_fields(auto& arguments) {
    arguments.option(&Record::scope, {.id = "scope", .help = "Rate limit scope"});
    // Ids are written with underscores, while the command examples spell these flags with hyphens,
    // as in --max-requests 10 --window-seconds 60.
    arguments.option(&Record::max_requests, {.id = "max_requests", .help = "Maximum requests in the window"});
    arguments.option(&Record::window_seconds, {.id = "window_seconds", .help = "Window size in seconds"});
    // In both CreateRateLimit and UpdateRateLimit the member is std::optional<bool>, so leaving
    // the flag out leaves it empty rather than false.
    arguments.option(&Record::is_enabled,
                     {.id = "is_enabled", .require_equals = true, .help = "Whether the stored rule is enabled"});
}

}  // namespace invites_and_limits

// Record for list-signup-invites: a paging group plus three optional filters, each empty unless
// its flag is given.
struct ListSignupInvites {
    static constexpr SubcommandText subcommand{
        .name = "list-signup-invites",
        .about = "List signup invites.",
        .long_about =
            "List signup invites.\n\n"
            "Returns paginated signup invites. Requires staff access.\n\n"
            "Examples:\n\n"
            "  list-signup-invites\n"
            "  list-signup-invites --status pending --sort -created --search alice@example.com",
    };

    PagingArgs paging;
    std::optional<std::string> search;
    std::optional<SignupInviteStatus> status;
    std::optional<SignupInviteSort> sort;

    static void bind(auto& arguments) {
        using R = ListSignupInvites;
        // The paging group is bound before the filters. PagingArgs brings its own flags, which
        // list-rate-limits shows as --page and --per-page.
        arguments.group(&R::paging);
        arguments.option(
            &R::search,
            {.id = "search", .help = "Search by invite UUID, invite email, accepted user username, name, or email"});
        arguments.option(&R::status, {.id = "status", .help = "Filter by invite status"});
        // allow_hyphen_values lets a descending key such as -created, which starts with a hyphen,
        // be taken as the sort value instead of being read as a flag.
        arguments.option(&R::sort,
                         {.id = "sort",
                          .allow_hyphen_values = true,
                          .help = "Sort by one of: created, -created, accepted, -accepted, expires, -expires"});
    }
};

// Record for get-signup-invite. uuid is its only field and its sole positional.
struct GetSignupInvite {
    static constexpr SubcommandText subcommand{
        .name = "get-signup-invite",
        .about = "Get a signup invite by UUID.",
        .long_about =
            "Get a signup invite by UUID.\n\n"
            "Returns one signup invite. Requires staff access.\n\n"
            "Example:\n\n"
            "  get-signup-invite 550e8400-e29b-41d4-a716-446655440000",
    };

    std::string uuid;

    static void bind(auto& arguments) {
        invites_and_limits::bind_uuid<GetSignupInvite>(arguments, invites_and_limits::kInviteUuidHelp);
    }
};

// Record for create-signup-invite. It has no positional and no plain-string field without an
// initializer, so the command can run with no arguments, as the first example shows.
struct CreateSignupInvite {
    static constexpr SubcommandText subcommand{
        .name = "create-signup-invite",
        .about = "Create a signup invite.",
        .long_about =
            "Create a signup invite.\n\n"
            "Creates one signup invite. Requires staff access.\n\n"
            "Examples:\n\n"
            "  create-signup-invite\n"
            "  create-signup-invite --email alice@example.com --expires-at 1d\n"
            "  create-signup-invite --expires-at 2026-04-05T14:00:00Z",
    };

    std::optional<std::string> email;
    // Starts at 1d, so an invite created without --expires-at gets a one-day duration. The
    // has_default flag in bind marks this initializer as the fallback value.
    std::string expires_at = "1d";

    static void bind(auto& arguments) {
        invites_and_limits::bind_invite_email<CreateSignupInvite>(arguments);
        // expires_at is a plain std::string here, but std::optional in UpdateSignupInvite, so only
        // create has a fallback expiry.
        arguments.option(&CreateSignupInvite::expires_at,
                         {.id = "expires_at", .has_default = true, .help = invites_and_limits::kExpiresAtHelp});
    }
};

// Record for update-signup-invite. The invite is named by uuid, and email and expires_at stay
// empty unless their flags are given.
struct UpdateSignupInvite {
    static constexpr SubcommandText subcommand{
        .name = "update-signup-invite",
        .about = "Update a signup invite.",
        .long_about =
            "Update a signup invite.\n\n"
            "Updates editable signup invite fields. Requires staff access.\n\n"
            "Example:\n\n"
            "  update-signup-invite 550e8400-e29b-41d4-a716-446655440000 --expires-at 3d",
    };

    std::string uuid;
    std::optional<std::string> email;
    std::optional<std::string> expires_at;

    // uuid is bound before the options, which matches the example where the UUID comes right after
    // the command name.
    static void bind(auto& arguments) {
        invites_and_limits::bind_uuid<UpdateSignupInvite>(arguments, invites_and_limits::kInviteUuidHelp);
        invites_and_limits::bind_invite_email<UpdateSignupInvite>(arguments);
        arguments.option(&UpdateSignupInvite::expires_at,
                         {.id = "expires_at", .help = invites_and_limits::kExpiresAtHelp});
    }
};

// Record for delete-signup-invite, with the same single-positional shape as GetSignupInvite.
struct DeleteSignupInvite {
    static constexpr SubcommandText subcommand{
        .name = "delete-signup-invite",
        .about = "Delete a signup invite.",
        .long_about =
            "Delete a signup invite.\n\n"
            "Deletes one signup invite. Requires staff access.\n\n"
            "Example:\n\n"
            "  delete-signup-invite 550e8400-e29b-41d4-a716-446655440000",
    };

    std::string uuid;

    static void bind(auto& arguments) {
        invites_and_limits::bind_uuid<DeleteSignupInvite>(arguments, invites_and_limits::kInviteUuidHelp);
    }
};

// Record for list-rate-limits. Unlike list-signup-invites, it takes no search, filter or sort.
struct ListRateLimits {
    static constexpr SubcommandText subcommand{
        .name = "list-rate-limits",
        .about = "List rate limits.",
        .long_about =
            "List rate limits.\n\n"
            "Returns paginated rate limit rules. Requires staff access.\n\n"
            "Examples:\n\n"
            "  list-rate-limits\n"
            "  list-rate-limits --page 2 --per-page 50",
    };

    PagingArgs paging;

    // Binds nothing but the paging group, so --page and --per-page are its only inputs.
    static void bind(auto& arguments) { arguments.group(&ListRateLimits::paging); }
};

struct GetRateLimit {
    static constexpr SubcommandText subcommand{
        .name = "get-rate-limit",
        .about = "Get a rate limit by UUID.",
        .long_about =
            "Get a rate limit by UUID.\n\n"
            "Returns one rate limit rule. Requires staff access.\n\n"
            "Example:\n\n"
            "  get-rate-limit 550e8400-e29b-41d4-a716-446655440000",
    };

    std::string uuid;

    static void bind(auto& arguments) {
        invites_and_limits::bind_uuid<GetRateLimit>(arguments, invites_and_limits::kRateLimitUuidHelp);
    }
};

// Record for create-rate-limit. It has no uuid: the rule is described entirely through the shared
// rule flags.
struct CreateRateLimit {
    static constexpr SubcommandText subcommand{
        .name = "create-rate-limit",
        .about = "Create a rate limit.",
        .long_about =
            "Create a rate limit.\n\n"
            "Creates one stored rate limit rule. Requires staff access.\n\n"
            "Examples:\n\n"
            "  create-rate-limit --scope api:ping-user --max-requests 10 --window-seconds 60\n"
            "  create-rate-limit --scope api:update-user-activity --max-requests 30 --window-seconds 300 "
            "--is-enabled=false",
    };

    std::string scope;
    // Both limits are 32-bit signed ints starting at 0. For example, --max-requests 10
    // --window-seconds 60 describes at most ten requests in a sixty-second window.
    std::int32_t max_requests = 0;
    std::int32_t window_seconds = 0;
    std::optional<bool> is_enabled;

    static void bind(auto& arguments) { invites_and_limits::bind_rate_limit_fields<CreateRateLimit>(arguments); }
};

// Record for update-rate-limit. uuid is its only plain member. Every rule field is std::optional,
// so a field is filled only when its flag is given.
struct UpdateRateLimit {
    static constexpr SubcommandText subcommand{
        .name = "update-rate-limit",
        .about = "Update a rate limit.",
        .long_about =
            "Update a rate limit.\n\n"
            "Updates editable rate limit fields. Requires staff access.\n\n"
            "Example:\n\n"
            "  update-rate-limit 550e8400-e29b-41d4-a716-446655440000 --max-requests 20 --window-seconds 120",
    };

    std::string uuid;
    std::optional<std::string> scope;
    std::optional<std::int32_t> max_requests;
    std::optional<std::int32_t> window_seconds;
    std::optional<bool> is_enabled;

    static void bind(auto& arguments) {
        invites_and_limits::bind_uuid<UpdateRateLimit>(arguments, invites_and_limits::kRateLimitUuidHelp);
        // uuid is bound first so it leads the positionals, and the same rule-field helper as
        // create follows.
        invites_and_limits::bind_rate_limit_fields<UpdateRateLimit>(arguments);
    }
};

// Record for delete-rate-limit, which takes only the rule's UUID.
struct DeleteRateLimit {
    static constexpr SubcommandText subcommand{
        .name = "delete-rate-limit",
        .about = "Delete a rate limit.",
        .long_about =
            "Delete a rate limit.\n\n"
            "Deletes one stored rate limit rule. Requires staff access.\n\n"
            "Example:\n\n"
            "  delete-rate-limit 550e8400-e29b-41d4-a716-446655440000",
    };

    std::string uuid;

    static void bind(auto& arguments) {
        invites_and_limits::bind_uuid<DeleteRateLimit>(arguments, invites_and_limits::kRateLimitUuidHelp);
    }
};

}  // namespace quarnel::cli
