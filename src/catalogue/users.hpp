/*
 * Declares the user subcommands as records that pair a static SubcommandText with a static bind,
 * which hands member pointers and argument specs to the arguments builder. The helpers in the
 * users namespace reach fixed member names (username, name and email), so records that call them
 * must declare those members. Member types carry what the bind calls do not: CreateUser holds
 * plain strings and a false-initialized bool, while UpdateUser holds optionals so that each absent
 * field stays empty. GetUser, GetUserActivity, PingUser, DeleteUser and ListUserHistory take the
 * username as a positional, while UpdateUser and UpdateUserActivity name their user through
 * target_username.
 */
#pragma once
// Users: fetching, pinging, creating, updating and deactivating one user, and
// listing a user's event history.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments/groups.hpp"
#include "cli/arguments/values.hpp"
#include "cli/engine/bind.hpp"

namespace quarnel::cli {

namespace users {

// Shared help texts. kUsernameOrSelfHelp is passed by PingUser and ListUserHistory, the two
// records whose username may be "self".
inline constexpr std::string_view kUsernameHelp = "Username";
inline constexpr std::string_view kUsernameOrSelfHelp = "Username or 'self'";
inline constexpr std::string_view kStaffHelp = "Whether the user is staff";

// Binds Record::username as a positional with help chosen by the caller. Its five callers all hold
// username as a std::string.
template <class Record>
void bind_username_positional(auto& arguments, std::string_view help) {
    arguments.positional(&Record::username, {.id = "username", .help = help});
}

// The user fields of create-user (required there) and update-user (optional).
template <class Record>
void bind_user_fields(auto& arguments) {
    // These specs set no required field, so required-ness is not decided here. CreateUser and
    // UpdateUser differ in whether these three members are optionals.
    arguments.option(&Record::username, {.id = "username", .help = kUsernameHelp});
    arguments.option(&Record::name, {.id = "name", .help = "User name"});
    arguments.option(&Record::email, {.id = "email", .help = "User email"});
}

}  // namespace users

struct GetUser {
    static constexpr SubcommandText subcommand{
        .name = "get-user",
        .about = "Fetch a user by username.",
        .long_about =
            "Fetch a user by username.\n\n"
            "Returns a single user. The username must match the authenticated\n"
            "user.\n\n"
            "Example:\n\n"
            "  get-user alice",
    };

    std::string username;

    // A single positional, typed as in "get-user alice".
    static void bind(auto& arguments) { users::bind_username_positional<GetUser>(arguments, users::kUsernameHelp); }
};

struct GetUserActivity {
    static constexpr SubcommandText subcommand{
        .name = "get-user-activity",
        .about = "Fetch a user's public activity record.",
        .long_about =
            "Fetch a user's public activity record.\n\n"
            "Returns the narrow activity payload for an active user.\n\n"
            "Example:\n\n"
            "  get-user-activity alice",
    };

    std::string username;

    static void bind(auto& arguments) {
        users::bind_username_positional<GetUserActivity>(arguments, users::kUsernameHelp);
    }
};

struct PingUser {
    static constexpr SubcommandText subcommand{
        .name = "ping-user",
        .about = "Send a ping mention to a user.",
        .long_about =
            "Send a ping mention to a user.\n\n"
            "Creates a `user-mention` ping event for the target user. The body\n"
            "is optional and can be provided inline or piped from stdin with\n"
            "`--body -`.\n\n"
            "Examples:\n\n"
            "  ping-user alice\n"
            "  ping-user self --body \"Need your eyes on this\"\n"
            "  printf 'Heads up\\n' | ping-user alice --body -",
    };

    std::string username;
    // Empty when --body is omitted, which the long help allows. Per the help, "-" is the stdin
    // marker.
    std::optional<std::string> body;

    static void bind(auto& arguments) {
        users::bind_username_positional<PingUser>(arguments, users::kUsernameOrSelfHelp);
        arguments.option(&PingUser::body, {.id = "body", .help = "Optional ping body. Pass '-' to read from stdin"});
    }
};

struct CreateUser {
    static constexpr SubcommandText subcommand{
        .name = "create-user",
        .about = "Create a user.",
        .long_about =
            "Create a user.\n\n"
            "Creates a new user account. Requires staff access.\n\n"
            "Example:\n\n"
            "  create-user --username alice --name \"Alice Smith\" --email alice@example.com\n"
            "  create-user --username bob --name \"Bob Jones\" --email bob@example.com --staff",
    };

    std::string username;
    std::string name;
    std::string email;
    // Starts false and is bound with flag(), so only the presence of --staff turns it on.
    bool staff = false;

    static void bind(auto& arguments) {
        users::bind_user_fields<CreateUser>(arguments);
        arguments.flag(&CreateUser::staff, {.id = "staff", .help = users::kStaffHelp});
    }
};

struct UpdateUser {
    static constexpr SubcommandText subcommand{
        .name = "update-user",
        .about = "Update a user.",
        .long_about =
            "Update a user.\n\n"
            "Updates fields on an existing user. Only provided fields are changed.\n"
            "The target must be the authenticated user.\n\n"
            "Example:\n\n"
            "  update-user alice --name \"Alice Johnson\" --email alice.johnson@example.com\n"
            "  update-user self --name \"Alice Johnson\"",
    };

    // Every field is an optional so update-user can change only what is given, while
    // target_username stays a plain string that picks the user.
    std::optional<std::string> username;
    std::optional<std::string> name;
    std::optional<std::string> email;
    // A std::optional<bool> bound with option() rather than flag(), so --staff takes a value and
    // an absent --staff stays distinct from false.
    std::optional<bool> staff;
    std::string target_username;

    static void bind(auto& arguments) {
        users::bind_user_fields<UpdateUser>(arguments);
        arguments.option(&UpdateUser::staff, {.id = "staff", .help = users::kStaffHelp});
        // Bound after the field options and the only positional here, so the single bare word is
        // always the target username.
        arguments.positional(&UpdateUser::target_username,
                             {.id = "target_username", .help = "Existing username to update"});
    }
};

// Exactly one of --activity and --clear: each conflicts with the other and is
// required unless the other is given.
struct UpdateUserActivity {
    static constexpr SubcommandText subcommand{
        .name = "update-user-activity",
        .about = "Update a user's current activity.",
        .long_about =
            "Update a user's current activity.\n\n"
            "Updates only the activity field on an existing user. The target\n"
            "must be the authenticated user.\n\n"
            "Examples:\n\n"
            "  update-user-activity --activity \"Working on mentions\"\n"
            "  update-user-activity alice --activity \"Reviewing thread 151\"\n"
            "  update-user-activity --activity=-\n"
            "  update-user-activity --clear",
    };

    // An optional string, while clear is a bool that starts false, so each of the two can be
    // checked for absence on its own.
    std::optional<std::string> activity;
    bool clear = false;
    // Optional, and empty when no positional is typed. Per the help, the authenticated user is
    // targeted then.
    std::optional<std::string> target_username;

    static void bind(auto& arguments) {
        using R = UpdateUserActivity;
        arguments.option(&R::activity, {.id = "activity",
                                        .conflicts = {"clear"},
                                        .required_unless = {"clear"},
                                        .help = "Current activity text. Pass '-' to read from stdin"});
        arguments.flag(&R::clear, {.id = "clear",
                                   .conflicts = {"activity"},
                                   .required_unless = {"activity"},
                                   .help = "Clear the current activity"});
        arguments.positional(
            &R::target_username,
            {.id = "target_username", .help = "Existing username to update. Defaults to the authenticated user"});
    }
};

struct DeleteUser {
    static constexpr SubcommandText subcommand{
        .name = "delete-user",
        .about = "Deactivate a user.",
        .long_about =
            "Deactivate a user.\n\n"
            "Sets the user as inactive. The target must be the authenticated\n"
            "user.\n\n"
            "Example:\n\n"
            "  delete-user alice",
    };

    std::string username;

    // Binds one username positional with the plain help, without the "self" wording.
    static void bind(auto& arguments) { users::bind_username_positional<DeleteUser>(arguments, users::kUsernameHelp); }
};

struct ListUserHistory {
    static constexpr SubcommandText subcommand{
        .name = "list-user-history",
        .about = "List a user's event history.",
        .long_about =
            "List a user's event history.\n\n"
            "Returns cursor-paged event history for the specified user.\n"
            "Supports filtering by event kind and scope.\n\n"
            "Examples:\n\n"
            "  list-user-history alice\n"
            "  list-user-history self --kind reply-created\n"
            "  list-user-history alice --per-page 50 --before-id 100",
    };

    CursorPagingArgs paging;
    std::string username;
    // A vector, so each repeated --kind adds one entry; "--kind a --kind b" leaves two. The same
    // holds for scope.
    std::vector<std::string> kind;
    std::vector<std::string> scope;

    static void bind(auto& arguments) {
        // The cursor paging group is bound first; the username that follows is the only
        // positional.
        arguments.group(&ListUserHistory::paging);
        users::bind_username_positional<ListUserHistory>(arguments, users::kUsernameOrSelfHelp);
        arguments.option(&ListUserHistory::kind,
                         {.id = "kind", .help = "Event kind filter. Repeat to include multiple kinds"});
        arguments.option(&ListUserHistory::scope,
                         {.id = "scope", .help = "Scope filter. Repeat to include multiple scopes"});
    }
};

}  // namespace quarnel::cli
