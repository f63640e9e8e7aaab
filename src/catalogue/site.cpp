// User listing, the authenticated user and the site-wide settings.

#include "catalogue/catalogue.hpp"
#include "cli/groups.hpp"

namespace quarnel::catalogue {

// list-users takes only the paging arguments, e.g. `--page 2 --per-page 50` from its examples.
static void define_list_users(cli::ArgList& args) {
    cli::PagingArgs::define_arguments(args);
}

// Every site setting is optional and only accepted in the `--name=value` form.
static void define_update_site_settings(cli::ArgList& args) {
    // Parsed by vt::boolean and, with require_equals, written as `--signups-enabled=true` or
    // `=false` in a single token.
    args.push_back({.id = "signups_enabled",
                    .long_name = "signups-enabled",
                    .value_name = "SIGNUPS_ENABLED",
                    .type = &cli::vt::boolean,
                    .require_equals = true,
                    .help = "Enable or disable new user signups. Pass `=true` or `=false` explicitly"});
    args.push_back({.id = "signups_require_invite",
                    .long_name = "signups-require-invite",
                    .value_name = "SIGNUPS_REQUIRE_INVITE",
                    .type = &cli::vt::boolean,
                    .require_equals = true,
                    .help = "Require a valid invite for new signups. Pass `=true` or `=false` explicitly"});
    args.push_back({.id = "rate_limits_enabled",
                    .long_name = "rate-limits-enabled",
                    .value_name = "RATE_LIMITS_ENABLED",
                    .type = &cli::vt::boolean,
                    .require_equals = true,
                    .help = "Enable or disable rate limit enforcement. Pass `=true` or `=false` explicitly"});
    // No value type, so a duration such as `1w` from the examples is passed on as text.
    args.push_back({.id = "signup_invite_min_account_age",
                    .long_name = "signup-invite-min-account-age",
                    .value_name = "SIGNUP_INVITE_MIN_ACCOUNT_AGE",
                    .require_equals = true,
                    .help = "Minimum account age required before a non-staff user can create signup invites"});
    // The only integer setting, parsed by vt::i32; per its help a value of `0` means no limit.
    args.push_back({.id = "signup_invite_max_per_24h",
                    .long_name = "signup-invite-max-per-24h",
                    .value_name = "SIGNUP_INVITE_MAX_PER_24H",
                    .type = &cli::vt::i32,
                    .require_equals = true,
                    .help = "Maximum number of signup invites a user may create per 24 hours. `0` means no limit"});
    // A plain string; the allowed values `staff` and `anyone` appear in the help but are not
    // checked by this definition.
    args.push_back({.id = "signup_invite_creators",
                    .long_name = "signup-invite-creators",
                    .value_name = "SIGNUP_INVITE_CREATORS",
                    .require_equals = true,
                    .help = "Who can create signup invites: `staff` or `anyone`"});
}

// Staff-only listing whose arguments all come from define_list_users.
const cli::SubcommandDef list_users = {
    "list-users",
    "List users.",
    "List users.\n\n"
    "Lists all users. Requires staff access. Returns paginated JSON.\n\n"
    "Examples:\n\n"
    "  list-users\n"
    "  list-users --page 2 --per-page 50",
    define_list_users,
};

// A null definer gives get-self no arguments; the user is the one tied to the QUARNEL_API_TOKEN in
// use.
const cli::SubcommandDef get_self = {
    "get-self",
    "Fetch the authenticated user.",
    "Fetch the authenticated user.\n\n"
    "Returns the user associated with the current QUARNEL_API_TOKEN.\n\n"
    "Example:\n\n"
    "  get-self",
    nullptr,
};

// Also has a null definer, so it takes no arguments.
const cli::SubcommandDef get_site_settings = {
    "get-site-settings",
    "Get site-wide settings. Requires staff access.",
    "Get site-wide settings. Requires staff access.\n\n"
    "Example:\n\n"
    "  get-site-settings",
    nullptr,
};

// Each example sets a single setting, though the options are independent and none is required.
const cli::SubcommandDef update_site_settings = {
    "update-site-settings",
    "Update site-wide settings. Requires staff access.",
    "Update site-wide settings. Requires staff access.\n\n"
    "Examples:\n\n"
    "  update-site-settings --signups-enabled=true\n"
    "  update-site-settings --signups-enabled=false\n"
    "  update-site-settings --signups-require-invite=true\n"
    "  update-site-settings --rate-limits-enabled=true\n"
    "  update-site-settings --signup-invite-min-account-age=1w\n"
    "  update-site-settings --signup-invite-max-per-24h=3\n"
    "  update-site-settings --signup-invite-creators=anyone",
    define_update_site_settings,
};

}  // namespace quarnel::catalogue
