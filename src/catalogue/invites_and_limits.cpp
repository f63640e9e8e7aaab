// Signup invites and stored rate-limit rules (staff only).

#include "catalogue/catalogue.hpp"
#include "cli/groups.hpp"

namespace quarnel::catalogue {

// Help strings shared by several commands. The uuid help differs between invite and rate-limit
// commands, while the email and expiry help are used by invite commands only.
constexpr std::string_view kInviteUuidHelp = "Signup invite UUID";
constexpr std::string_view kInviteEmailHelp = "Invite email";
constexpr std::string_view kExpiresAtHelp =
    "Invite expiry as a human-readable duration or ISO 8601 timestamp in the future";
constexpr std::string_view kRateLimitUuidHelp = "Rate limit UUID";

static void add_uuid(cli::ArgList& args, std::string_view help) {
    // Required positional named UUID (its long_name is empty). It is the first argument of every
    // get, update and delete command here.
    args.push_back({.id = "uuid", .long_name = {}, .value_name = "UUID", .required = true, .help = help});
}

static void add_invite_email(cli::ArgList& args) {
    // Optional --email, used by both create and update; neither marks it required.
    args.push_back({.id = "email", .long_name = "email", .value_name = "EMAIL", .help = kInviteEmailHelp});
}

static void define_list_signup_invites(cli::ArgList& args) {
    cli::PagingArgs::define_arguments(args);
    // Plain text with no value type, unlike status and sort.
    args.push_back({.id = "search",
                    .long_name = "search",
                    .value_name = "SEARCH",
                    .help = "Search by invite UUID, invite email, accepted user username, name, or email"});
    // Parsed through the SignupInviteStatus value type, e.g. `--status pending`.
    args.push_back({.id = "status",
                    .long_name = "status",
                    .value_name = "STATUS",
                    .type = &cli::value_type_of<cli::SignupInviteStatus>,
                    .help = "Filter by invite status"});
    // allow_hyphen_values lets a descending key such as -created be read as this option's value
    // instead of as another flag, as in `--sort -created`.
    args.push_back({.id = "sort",
                    .long_name = "sort",
                    .value_name = "SORT",
                    .type = &cli::value_type_of<cli::SignupInviteSort>,
                    .allow_hyphen_values = true,
                    .help = "Sort by one of: created, -created, accepted, -accepted, expires, -expires"});
}

static void define_get_signup_invite(cli::ArgList& args) {
    add_uuid(args, kInviteUuidHelp);
}

static void define_create_signup_invite(cli::ArgList& args) {
    add_invite_email(args);
    // Defaults to "1d" when --expires-at is left out, so a bare `create-signup-invite` still gets
    // an expiry value. An ISO 8601 timestamp is also accepted per the help.
    args.push_back({.id = "expires_at",
                    .long_name = "expires-at",
                    .value_name = "EXPIRES_AT",
                    .default_value = "1d",
                    .help = kExpiresAtHelp});
}

static void define_update_signup_invite(cli::ArgList& args) {
    add_uuid(args, kInviteUuidHelp);
    add_invite_email(args);
    // Same option as in create but with no default, so an update without --expires-at leaves it
    // unset.
    args.push_back(
        {.id = "expires_at", .long_name = "expires-at", .value_name = "EXPIRES_AT", .help = kExpiresAtHelp});
}

static void define_delete_signup_invite(cli::ArgList& args) {
    add_uuid(args, kInviteUuidHelp);
}

// No filters, only the page arguments, e.g. `--page 2 --per-page 50`.
static void define_list_rate_limits(cli::ArgList& args) {
    cli::PagingArgs::define_arguments(args);
}

static void define_get_rate_limit(cli::ArgList& args) {
    add_uuid(args, kRateLimitUuidHelp);
}

// The rule fields of create-rate-limit (all but `is_enabled` required) and
// update-rate-limit (all optional). `--is-enabled` only takes `--is-enabled=value`.
static void add_rate_limit_fields(cli::ArgList& args, bool creating) {
    // required follows creating. For create, scope, max-requests and window-seconds must all be
    // given; for update, each may be left out.
    args.push_back(
        {.id = "scope", .long_name = "scope", .value_name = "SCOPE", .required = creating, .help = "Rate limit scope"});
    // Both numeric fields are parsed as 32-bit signed integers, e.g. 10 requests per 60-second
    // window in the create example.
    args.push_back({.id = "max_requests",
                    .long_name = "max-requests",
                    .value_name = "MAX_REQUESTS",
                    .type = &cli::vt::i32,
                    .required = creating,
                    .help = "Maximum requests in the window"});
    args.push_back({.id = "window_seconds",
                    .long_name = "window-seconds",
                    .value_name = "WINDOW_SECONDS",
                    .type = &cli::vt::i32,
                    .required = creating,
                    .help = "Window size in seconds"});
    // Never required, even when creating; the create example turns it off explicitly.
    args.push_back({.id = "is_enabled",
                    .long_name = "is-enabled",
                    .value_name = "IS_ENABLED",
                    .type = &cli::vt::boolean,
                    .require_equals = true,
                    .help = "Whether the stored rule is enabled"});
}

static void define_create_rate_limit(cli::ArgList& args) {
    // Passing true marks the three rule fields required. No uuid is taken, since the rule is new.
    add_rate_limit_fields(args, true);
}

static void define_update_rate_limit(cli::ArgList& args) {
    // The uuid comes first, then the same fields with creating false, so every rule field is
    // optional here.
    add_uuid(args, kRateLimitUuidHelp);
    add_rate_limit_fields(args, false);
}

static void define_delete_rate_limit(cli::ArgList& args) {
    add_uuid(args, kRateLimitUuidHelp);
}

// Each definition below pairs a command name and help with its definer above. Every one of these
// help texts states that the command requires staff access.
const cli::SubcommandDef list_signup_invites = {
    "list-signup-invites",
    "List signup invites.",
    "List signup invites.\n\n"
    "Returns paginated signup invites. Requires staff access.\n\n"
    "Examples:\n\n"
    "  list-signup-invites\n"
    "  list-signup-invites --status pending --sort -created --search alice@example.com",
    define_list_signup_invites,
};

const cli::SubcommandDef get_signup_invite = {
    "get-signup-invite",
    "Get a signup invite by UUID.",
    "Get a signup invite by UUID.\n\n"
    "Returns one signup invite. Requires staff access.\n\n"
    "Example:\n\n"
    "  get-signup-invite 550e8400-e29b-41d4-a716-446655440000",
    define_get_signup_invite,
};

// The first example passes no options at all, so it relies on the 1d expiry default and leaves
// email unset.
const cli::SubcommandDef create_signup_invite = {
    "create-signup-invite",
    "Create a signup invite.",
    "Create a signup invite.\n\n"
    "Creates one signup invite. Requires staff access.\n\n"
    "Examples:\n\n"
    "  create-signup-invite\n"
    "  create-signup-invite --email alice@example.com --expires-at 1d\n"
    "  create-signup-invite --expires-at 2026-04-05T14:00:00Z",
    define_create_signup_invite,
};

const cli::SubcommandDef update_signup_invite = {
    "update-signup-invite",
    "Update a signup invite.",
    "Update a signup invite.\n\n"
    "Updates editable signup invite fields. Requires staff access.\n\n"
    "Example:\n\n"
    "  update-signup-invite 550e8400-e29b-41d4-a716-446655440000 --expires-at 3d",
    define_update_signup_invite,
};

const cli::SubcommandDef delete_signup_invite = {
    "delete-signup-invite",
    "Delete a signup invite.",
    "Delete a signup invite.\n\n"
    "Deletes one signup invite. Requires staff access.\n\n"
    "Example:\n\n"
    "  delete-signup-invite 550e8400-e29b-41d4-a716-446655440000",
    define_delete_signup_invite,
};

const cli::SubcommandDef list_rate_limits = {
    "list-rate-limits",
    "List rate limits.",
    "List rate limits.\n\n"
    "Returns paginated rate limit rules. Requires staff access.\n\n"
    "Examples:\n\n"
    "  list-rate-limits\n"
    "  list-rate-limits --page 2 --per-page 50",
    define_list_rate_limits,
};

const cli::SubcommandDef get_rate_limit = {
    "get-rate-limit",
    "Get a rate limit by UUID.",
    "Get a rate limit by UUID.\n\n"
    "Returns one rate limit rule. Requires staff access.\n\n"
    "Example:\n\n"
    "  get-rate-limit 550e8400-e29b-41d4-a716-446655440000",
    define_get_rate_limit,
};

// Both examples supply all three fields that are marked required for creation.
const cli::SubcommandDef create_rate_limit = {
    "create-rate-limit",
    "Create a rate limit.",
    "Create a rate limit.\n\n"
    "Creates one stored rate limit rule. Requires staff access.\n\n"
    "Examples:\n\n"
    "  create-rate-limit --scope api:ping-user --max-requests 10 --window-seconds 60\n"
    "  create-rate-limit --scope api:update-user-activity --max-requests 30 --window-seconds 300 --is-enabled=false",
    define_create_rate_limit,
};

// Only the uuid is required here; the example changes two fields and leaves scope and is-enabled
// out.
const cli::SubcommandDef update_rate_limit = {
    "update-rate-limit",
    "Update a rate limit.",
    "Update a rate limit.\n\n"
    "Updates editable rate limit fields. Requires staff access.\n\n"
    "Example:\n\n"
    "  update-rate-limit 550e8400-e29b-41d4-a716-446655440000 --max-requests 20 --window-seconds 120",
    define_update_rate_limit,
};

// Like delete-signup-invite, it takes only the positional UUID.
const cli::SubcommandDef delete_rate_limit = {
    "delete-rate-limit",
    "Delete a rate limit.",
    "Delete a rate limit.\n\n"
    "Deletes one stored rate limit rule. Requires staff access.\n\n"
    "Example:\n\n"
    "  delete-rate-limit 550e8400-e29b-41d4-a716-446655440000",
    define_delete_rate_limit,
};

}  // namespace quarnel::catalogue
