// Users: fetching, pinging, creating, updating and deactivating one user, and
// listing a user's event history.

#include "catalogue/catalogue.hpp"
#include "cli/groups.hpp"
#include "cli/values.hpp"

namespace quarnel::catalogue {

// Help strings shared by the user definers. kUsernameOrSelfHelp goes to the two subcommands that
// accept "self", ping-user and list-user-history.
constexpr std::string_view kUsernameHelp = "Username";
constexpr std::string_view kUsernameOrSelfHelp = "Username or 'self'";
constexpr std::string_view kNameHelp = "User name";
constexpr std::string_view kEmailHelp = "User email";
constexpr std::string_view kStaffHelp = "Whether the user is staff";

// A required username value with no flag form; the caller chooses its help, as in "get-user
// alice".
static void add_username_positional(cli::ArgList& args, std::string_view help) {
    args.push_back({.id = "username", .long_name = {}, .value_name = "USERNAME", .required = true, .help = help});
}

// The user fields of create-user (all required) and update-user (all optional).
static void add_user_fields(cli::ArgList& args, bool creating) {
    // The creating parameter feeds .required for all three fields, so create-user passes true and
    // gets three required options, while update-user passes false and gets three optional ones.
    // Here --username is a field value, not the user being targeted; update-user takes the target
    // from target_username.
    args.push_back({.id = "username",
                    .long_name = "username",
                    .value_name = "USERNAME",
                    .required = creating,
                    .help = kUsernameHelp});
    args.push_back({.id = "name", .long_name = "name", .value_name = "NAME", .required = creating, .help = kNameHelp});
    args.push_back(
        {.id = "email", .long_name = "email", .value_name = "EMAIL", .required = creating, .help = kEmailHelp});
}

static void define_get_user(cli::ArgList& args) {
    // get-user and get-user-activity build the same single required username value, each through
    // its own definer.
    add_username_positional(args, kUsernameHelp);
}

static void define_get_user_activity(cli::ArgList& args) {
    add_username_positional(args, kUsernameHelp);
}

static void define_ping_user(cli::ArgList& args) {
    add_username_positional(args, kUsernameOrSelfHelp);
    // Optional. Per the help, "-" means stdin, as in "printf 'Heads up\n' | ping-user alice --body
    // -".
    args.push_back({.id = "body",
                    .long_name = "body",
                    .value_name = "BODY",
                    .help = "Optional ping body. Pass '-' to read from stdin"});
}

static void define_create_user(cli::ArgList& args) {
    add_user_fields(args, true);
    // On create, --staff is a SetTrue switch with no value name and a false default text, so a
    // bare "--staff" marks the new user as staff.
    args.push_back({.id = "staff",
                    .long_name = "staff",
                    .value_name = {},
                    .type = &cli::vt::boolean,
                    .action = cli::Action::SetTrue,
                    .default_value = cli::default_text_false(),
                    .help = kStaffHelp});
}

static void define_update_user(cli::ArgList& args) {
    add_user_fields(args, false);
    // On update, --staff has a value name, a boolean type, no SetTrue action and no default_value.
    // So it takes an explicit value and may be left out.
    args.push_back(
        {.id = "staff", .long_name = "staff", .value_name = "STAFF", .type = &cli::vt::boolean, .help = kStaffHelp});
    // Required and flag-less; it names the existing user whose fields the options change.
    args.push_back({.id = "target_username",
                    .long_name = {},
                    .value_name = "TARGET_USERNAME",
                    .required = true,
                    .help = "Existing username to update"});
}

// Exactly one of --activity and --clear: each conflicts with the other and is
// required unless the other is given.
static void define_update_user_activity(cli::ArgList& args) {
    args.push_back({.id = "activity",
                    .long_name = "activity",
                    .value_name = "ACTIVITY",
                    .conflicts = {"clear"},
                    .required_unless = {"clear"},
                    .help = "Current activity text. Pass '-' to read from stdin"});
    // A SetTrue boolean with no value name, so the clearing form is the bare "update-user-activity
    // --clear".
    args.push_back({.id = "clear",
                    .long_name = "clear",
                    .value_name = {},
                    .type = &cli::vt::boolean,
                    .action = cli::Action::SetTrue,
                    .conflicts = {"activity"},
                    .required_unless = {"activity"},
                    .help = "Clear the current activity"});
    // Not required, unlike update-user's target. Leaving it out aims the update at the
    // authenticated user per the help, as in "update-user-activity --activity \"Working on
    // mentions\"".
    args.push_back({.id = "target_username",
                    .long_name = {},
                    .value_name = "TARGET_USERNAME",
                    .help = "Existing username to update. Defaults to the authenticated user"});
}

static void define_delete_user(cli::ArgList& args) {
    // One required username; the long help calls this a deactivation.
    add_username_positional(args, kUsernameHelp);
}

static void define_list_user_history(cli::ArgList& args) {
    // The cursor paging arguments come first, then the username value that may be "self".
    cli::CursorPagingArgs::define_arguments(args);
    add_username_positional(args, kUsernameOrSelfHelp);
    // Action::Append, so each repeated --kind adds a value; "--kind a --kind b" asks for two
    // kinds. --scope below works the same way.
    args.push_back({.id = "kind",
                    .long_name = "kind",
                    .value_name = "KIND",
                    .action = cli::Action::Append,
                    .help = "Event kind filter. Repeat to include multiple kinds"});
    args.push_back({.id = "scope",
                    .long_name = "scope",
                    .value_name = "SCOPE",
                    .action = cli::Action::Append,
                    .help = "Scope filter. Repeat to include multiple scopes"});
}

// Each SubcommandDef is filled by position: name, one-line about, long help, and the definer that
// fills its ArgList.
const cli::SubcommandDef get_user = {
    "get-user",
    "Fetch a user by username.",
    "Fetch a user by username.\n\n"
    "Returns a single user. The username must match the authenticated\n"
    "user.\n\n"
    "Example:\n\n"
    "  get-user alice",
    define_get_user,
};

const cli::SubcommandDef get_user_activity = {
    "get-user-activity",
    "Fetch a user's public activity record.",
    "Fetch a user's public activity record.\n\n"
    "Returns the narrow activity payload for an active user.\n\n"
    "Example:\n\n"
    "  get-user-activity alice",
    define_get_user_activity,
};

const cli::SubcommandDef ping_user = {
    "ping-user",
    "Send a ping mention to a user.",
    "Send a ping mention to a user.\n\n"
    "Creates a `user-mention` ping event for the target user. The body\n"
    "is optional and can be provided inline or piped from stdin with\n"
    "`--body -`.\n\n"
    "Examples:\n\n"
    "  ping-user alice\n"
    "  ping-user self --body \"Need your eyes on this\"\n"
    "  printf 'Heads up\\n' | ping-user alice --body -",
    define_ping_user,
};

const cli::SubcommandDef create_user = {
    "create-user",
    "Create a user.",
    "Create a user.\n\n"
    "Creates a new user account. Requires staff access.\n\n"
    "Example:\n\n"
    "  create-user --username alice --name \"Alice Smith\" --email alice@example.com\n"
    "  create-user --username bob --name \"Bob Jones\" --email bob@example.com --staff",
    define_create_user,
};

const cli::SubcommandDef update_user = {
    "update-user",
    "Update a user.",
    "Update a user.\n\n"
    "Updates fields on an existing user. Only provided fields are changed.\n"
    "The target must be the authenticated user.\n\n"
    "Example:\n\n"
    "  update-user alice --name \"Alice Johnson\" --email alice.johnson@example.com\n"
    "  update-user self --name \"Alice Johnson\"",
    define_update_user,
};

const cli::SubcommandDef update_user_activity = {
    "update-user-activity",
    "Update a user's current activity.",
    "Update a user's current activity.\n\n"
    "Updates only the activity field on an existing user. The target\n"
    "must be the authenticated user.\n\n"
    "Examples:\n\n"
    "  update-user-activity --activity \"Working on mentions\"\n"
    "  update-user-activity alice --activity \"Reviewing thread 151\"\n"
    "  update-user-activity --activity=-\n"
    "  update-user-activity --clear",
    define_update_user_activity,
};

const cli::SubcommandDef delete_user = {
    "delete-user",
    "Deactivate a user.",
    "Deactivate a user.\n\n"
    "Sets the user as inactive. The target must be the authenticated\n"
    "user.\n\n"
    "Example:\n\n"
    "  delete-user alice",
    define_delete_user,
};

// The --per-page and --before-id flags in the examples are not added by define_list_user_history
// itself; only the paging call ahead of the username can supply them.
const cli::SubcommandDef list_user_history = {
    "list-user-history",
    "List a user's event history.",
    "List a user's event history.\n\n"
    "Returns cursor-paged event history for the specified user.\n"
    "Supports filtering by event kind and scope.\n\n"
    "Examples:\n\n"
    "  list-user-history alice\n"
    "  list-user-history self --kind reply-created\n"
    "  list-user-history alice --per-page 50 --before-id 100",
    define_list_user_history,
};

}  // namespace quarnel::catalogue
