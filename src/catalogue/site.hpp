/*
 * Declares the argument records for the user listing, the authenticated user and the site settings
 * subcommands, each carrying SubcommandText with the same name and help as the matching catalogue
 * definition. ListUsers binds only a paging group, GetSelf and GetSiteSettings have neither
 * members nor a bind, and UpdateSiteSettings binds six optional members, each with require_equals
 * set.
 */
#pragma once
// User listing, the authenticated user and the site-wide settings.

#include <cstdint>
#include <optional>
#include <string>

#include "cli/arguments/groups.hpp"
#include "cli/engine/bind.hpp"

namespace quarnel::cli {

// Record for list-users, which per its help needs staff access.
struct ListUsers {
    static constexpr SubcommandText subcommand{
        .name = "list-users",
        .about = "List users.",
        .long_about =
            "List users.\n\n"
            "Lists all users. Requires staff access. Returns paginated JSON.\n\n"
            "Examples:\n\n"
            "  list-users\n"
            "  list-users --page 2 --per-page 50",
    };

    PagingArgs paging;

    // Binds the paging group and nothing else.
    static void bind(auto& arguments) { arguments.group(&ListUsers::paging); }
};

// No members and no bind function, so get-self reads no arguments.
struct GetSelf {
    static constexpr SubcommandText subcommand{
        .name = "get-self",
        .about = "Fetch the authenticated user.",
        .long_about =
            "Fetch the authenticated user.\n\n"
            "Returns the user associated with the current QUARNEL_API_TOKEN.\n\n"
            "Example:\n\n"
            "  get-self",
    };
};

// Same shape as GetSelf: subcommand text only.
struct GetSiteSettings {
    static constexpr SubcommandText subcommand{
        .name = "get-site-settings",
        .about = "Get site-wide settings. Requires staff access.",
        .long_about =
            "Get site-wide settings. Requires staff access.\n\n"
            "Example:\n\n"
            "  get-site-settings",
    };
};

// Every site setting is optional and only accepted in the `--name=value` form.
struct UpdateSiteSettings {
    static constexpr SubcommandText subcommand{
        .name = "update-site-settings",
        .about = "Update site-wide settings. Requires staff access.",
        .long_about =
            "Update site-wide settings. Requires staff access.\n\n"
            "Examples:\n\n"
            "  update-site-settings --signups-enabled=true\n"
            "  update-site-settings --signups-enabled=false\n"
            "  update-site-settings --signups-require-invite=true\n"
            "  update-site-settings --rate-limits-enabled=true\n"
            "  update-site-settings --signup-invite-min-account-age=1w\n"
            "  update-site-settings --signup-invite-max-per-24h=3\n"
            "  update-site-settings --signup-invite-creators=anyone",
    };

    // std::optional<bool> keeps an absent flag distinct from an explicit `=false`.
    std::optional<bool> signups_enabled;
    std::optional<bool> signups_require_invite;
    std::optional<bool> rate_limits_enabled;
    // Held as text, e.g. `1w` from the examples, with no parsing into a duration here.
    std::optional<std::string> signup_invite_min_account_age;
    // A signed 32-bit count; per its help `0` means no limit.
    std::optional<std::int32_t> signup_invite_max_per_24h;
    // Text rather than an enum, so the type does not restrict it to `staff` or `anyone`.
    std::optional<std::string> signup_invite_creators;

    // The alias R only shortens the member pointers below.
    static void bind(auto& arguments) {
        using R = UpdateSiteSettings;
        // Every option here sets require_equals, as the catalogue definitions do for the same ids.
        arguments.option(&R::signups_enabled,
                         {.id = "signups_enabled",
                          .require_equals = true,
                          .help = "Enable or disable new user signups. Pass `=true` or `=false` explicitly"});
        arguments.option(&R::signups_require_invite,
                         {.id = "signups_require_invite",
                          .require_equals = true,
                          .help = "Require a valid invite for new signups. Pass `=true` or `=false` explicitly"});
        arguments.option(&R::rate_limits_enabled,
                         {.id = "rate_limits_enabled",
                          .require_equals = true,
                          .help = "Enable or disable rate limit enforcement. Pass `=true` or `=false` explicitly"});
        arguments.option(&R::signup_invite_min_account_age,
                         {.id = "signup_invite_min_account_age",
                          .require_equals = true,
                          .help = "Minimum account age required before a non-staff user can create signup invites"});
        arguments.option(
            &R::signup_invite_max_per_24h,
            {.id = "signup_invite_max_per_24h",
             .require_equals = true,
             .help = "Maximum number of signup invites a user may create per 24 hours. `0` means no limit"});
        // The last setting bound; the ids match the member names one for one.
        arguments.option(&R::signup_invite_creators, {.id = "signup_invite_creators",
                                                      .require_equals = true,
                                                      .help = "Who can create signup invites: `staff` or `anyone`"});
    }
};

}  // namespace quarnel::cli
