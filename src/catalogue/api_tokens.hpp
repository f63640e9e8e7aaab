/*
 * Declares the five API token subcommands as records. Each record holds the parsed values in its
 * fields, a constant subcommand text with its name and help, and a static bind that names, for
 * each field, the argument that fills it. bind takes its binder as auto, so one record works with
 * any binder that offers positional, option and group. The revoke and delete commands share
 * api_tokens::bind_required_uuid, which needs the record to have a uuid member. The std::optional
 * fields are the ones the ArgList form leaves unrequired; the plain strings have no absent state.
 */
#pragma once
// API token subcommands: fetch, list, create, revoke and delete.

#include <optional>
#include <string>

#include "cli/arguments/groups.hpp"
#include "cli/engine/bind.hpp"

namespace quarnel::cli {

namespace api_tokens {

// Record::uuid must name a member, so this template compiles only for records that have one;
// RevokeApiToken and DeleteApiToken both hold it as a plain std::string.
template <class Record>
void bind_required_uuid(auto& arguments) {
    arguments.positional(&Record::uuid, {.id = "uuid", .help = "API token uuid"});
}

}  // namespace api_tokens

struct GetApiToken {
    static constexpr SubcommandText subcommand{
        .name = "get-api-token",
        .about = "Fetch an API token.",
        .long_about =
            "Fetch an API token.\n"
            "\n"
            "Returns the API token metadata for the given uuid, or the\n"
            "currently authenticated token when no uuid is provided.\n"
            "\n"
            "Examples:\n"
            "\n"
            "  get-api-token\n"
            "  get-api-token 550e8400-e29b-41d4-a716-446655440000",
    };

    // Stays an empty optional when no uuid is typed, as in the bare "get-api-token" example.
    std::optional<std::string> uuid;

    static void bind(auto& arguments) {
        // No parser default: the "self" of the help is filled in when the command runs.
        arguments.positional(&GetApiToken::uuid, {.id = "uuid", .help = "API token uuid. Defaults to \"self\""});
    }
};

struct ListApiTokens {
    static constexpr SubcommandText subcommand{
        .name = "list-api-tokens",
        .about = "List API tokens.",
        .long_about =
            "List API tokens.\n"
            "\n"
            "Lists API tokens for the authenticated user, or for the given\n"
            "username (staff only).\n"
            "\n"
            "Examples:\n"
            "\n"
            "  list-api-tokens\n"
            "  list-api-tokens alice\n"
            "  list-api-tokens --page 2 --per-page 50",
    };

    std::optional<std::string> username;
    // A nested record bound as a whole group below, so its options join this command after the
    // username positional.
    PagingArgs paging;

    static void bind(auto& arguments) {
        arguments.positional(&ListApiTokens::username,
                             {.id = "username", .help = "Username. Lists tokens for this user (staff only)"});
        arguments.group(&ListApiTokens::paging);
    }
};

struct CreateApiToken {
    static constexpr SubcommandText subcommand{
        .name = "create-api-token",
        .about = "Create an API token.",
        .long_about =
            "Create an API token.\n"
            "\n"
            "Creates a new API token. Save the token value immediately -- it\n"
            "will not be shown again.\n"
            "\n"
            "Examples:\n"
            "\n"
            "  create-api-token --name \"CI deploy\"\n"
            "  create-api-token --name \"CI deploy\" --expires-at 2025-12-31T00:00:00Z\n"
            "  create-api-token --name \"Bot token\" --username alice",
    };

    // Plain string with no absent state; the ArgList form of this command marks --name as
    // required.
    std::string name;
    // Stays empty when --expires-at is not given, since nothing here supplies the 30-day default
    // that the help text mentions.
    std::optional<std::string> expires_at;
    std::optional<std::string> username;

    static void bind(auto& arguments) {
        using R = CreateApiToken;
        // The ids spell words with underscores (expires_at below), while the examples type the
        // options with hyphens, as in --expires-at.
        arguments.option(&R::name, {.id = "name", .help = "Token name"});
        arguments.option(&R::expires_at,
                         {.id = "expires_at", .help = "Expiration timestamp (ISO 8601). Defaults to 30 days from now"});
        arguments.option(&R::username, {.id = "username", .help = "Create token for another user (staff only)"});
    }
};

struct RevokeApiToken {
    static constexpr SubcommandText subcommand{
        .name = "revoke-api-token",
        .about = "Revoke an API token.",
        .long_about =
            "Revoke an API token.\n"
            "\n"
            "Transitions an active API token to revoked status.\n"
            "\n"
            "Example:\n"
            "\n"
            "  revoke-api-token 550e8400-e29b-41d4-a716-446655440000",
    };

    std::string uuid;

    static void bind(auto& arguments) { api_tokens::bind_required_uuid<RevokeApiToken>(arguments); }
};

struct DeleteApiToken {
    static constexpr SubcommandText subcommand{
        .name = "delete-api-token",
        .about = "Delete an API token.",
        .long_about =
            "Delete an API token.\n"
            "\n"
            "Transitions a revoked API token to deleted status.\n"
            "\n"
            "Example:\n"
            "\n"
            "  delete-api-token 550e8400-e29b-41d4-a716-446655440000",
    };

    std::string uuid;

    static void bind(auto& arguments) { api_tokens::bind_required_uuid<DeleteApiToken>(arguments); }
};

}  // namespace quarnel::cli
