// API token subcommands: fetch, list, create, revoke and delete.

#include "catalogue/catalogue.hpp"
#include "cli/groups.hpp"

namespace quarnel::catalogue {

// Revoke and delete share this one required positional, so both take the token uuid as their only
// argument; the empty long_name keeps it positional, as the examples show with a bare uuid.
static void add_required_uuid(cli::ArgList& args) {
    args.push_back(
        {.id = "uuid", .long_name = {}, .value_name = "UUID", .required = true, .help = "API token uuid"});
}

// The uuid here is neither required nor given a default, so "get-api-token" alone parses with the
// argument absent.
static void define_get_api_token(cli::ArgList& args) {
    // No parser default: the "self" of the help is filled in when the command runs.
    args.push_back({.id = "uuid",
                    .long_name = {},
                    .value_name = "UUID",
                    .help = "API token uuid. Defaults to \"self\""});
}

static void define_list_api_tokens(cli::ArgList& args) {
    // Positional like the uuid above, so "list-api-tokens alice" sets it; without it the list
    // covers the authenticated user's tokens.
    args.push_back({.id = "username",
                    .long_name = {},
                    .value_name = "USERNAME",
                    .help = "Username. Lists tokens for this user (staff only)"});
    // Appends the shared paging options after the username, as used by --page 2 --per-page 50 in
    // the examples.
    cli::PagingArgs::define_arguments(args);
}

static void define_create_api_token(cli::ArgList& args) {
    // The only required argument of create; having a long name, it is given as --name, e.g. --name
    // "CI deploy".
    args.push_back(
        {.id = "name", .long_name = "name", .value_name = "NAME", .required = true, .help = "Token name"});
    // No parser default is set here, so the 30-day default of the help text is not filled in at
    // parse time.
    args.push_back({.id = "expires_at",
                    .long_name = "expires-at",
                    .value_name = "EXPIRES_AT",
                    .help = "Expiration timestamp (ISO 8601). Defaults to 30 days from now"});
    // Given as the long option --username, unlike the positional username of list-api-tokens.
    args.push_back({.id = "username",
                    .long_name = "username",
                    .value_name = "USERNAME",
                    .help = "Create token for another user (staff only)"});
}

static void define_revoke_api_token(cli::ArgList& args) {
    add_required_uuid(args);
}

static void define_delete_api_token(cli::ArgList& args) {
    add_required_uuid(args);
}

// Each definition pairs the command name, its one-line and long help, and the function that
// appends its arguments; the texts repeat those of the matching record in api_tokens.hpp.
const cli::SubcommandDef get_api_token = {
    "get-api-token",
    "Fetch an API token.",
    "Fetch an API token.\n"
    "\n"
    "Returns the API token metadata for the given uuid, or the\n"
    "currently authenticated token when no uuid is provided.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  get-api-token\n"
    "  get-api-token 550e8400-e29b-41d4-a716-446655440000",
    define_get_api_token};

const cli::SubcommandDef list_api_tokens = {
    "list-api-tokens",
    "List API tokens.",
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
    define_list_api_tokens};

const cli::SubcommandDef create_api_token = {
    "create-api-token",
    "Create an API token.",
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
    define_create_api_token};

const cli::SubcommandDef revoke_api_token = {
    "revoke-api-token",
    "Revoke an API token.",
    "Revoke an API token.\n"
    "\n"
    "Transitions an active API token to revoked status.\n"
    "\n"
    "Example:\n"
    "\n"
    "  revoke-api-token 550e8400-e29b-41d4-a716-446655440000",
    define_revoke_api_token};

const cli::SubcommandDef delete_api_token = {
    "delete-api-token",
    "Delete an API token.",
    "Delete an API token.\n"
    "\n"
    "Transitions a revoked API token to deleted status.\n"
    "\n"
    "Example:\n"
    "\n"
    "  delete-api-token 550e8400-e29b-41d4-a716-446655440000",
    define_delete_api_token};

}  // namespace quarnel::catalogue
