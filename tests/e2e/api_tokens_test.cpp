// End-to-end table of the API-token subcommands, and a check that a created
// token reaches standard output only.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "support/family_table.hpp"

namespace quarnel::testing {
namespace {

// The token UUID used by the get, revoke and delete rows. kMetadata embeds the same value, so each
// answer names the token that the request path named.
const std::string kUuid = "550e8400-e29b-41d4-a716-446655440000";

// Path of one token. Revoke appends "/revoke" to it, and the rows expect the UUID to be placed
// here as given when it holds no slash.
const std::string kTokenPath = "/v1/api-tokens/" + kUuid;
// Answer body for get and revoke. The rows expect it printed unchanged, followed by exactly one
// newline.
const std::string kMetadata = R"({"uuid":"550e8400-e29b-41d4-a716-446655440000","name":"CI deploy"})";
// Answer to a create, which carries the token value. The secret test below checks that this value
// reaches standard output and no file in the working directory.
const std::string kCreated = R"({"name":"CI deploy","token":"qrn_s3cr3t-value"})";

// Expected output of create-api-token --help. It is compared whole, so any change to the command's
// texts, examples or option order must be made here too.
const std::string kCreateApiTokenHelp =
    "Create an API token.\n"
    "\n"
    "Creates a new API token. Save the token value immediately -- it\n"
    "will not be shown again.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  create-api-token --name \"CI deploy\"\n"
    "  create-api-token --name \"CI deploy\" --expires-at 2025-12-31T00:00:00Z\n"
    "  create-api-token --name \"Bot token\" --username alice\n"
    "\n"
    "Usage: quarnel-cli create-api-token [OPTIONS] --name <NAME>\n"
    "\n"
    "Options:\n"
    "      --name <NAME>\n"
    "          Token name\n"
    "\n"
    "      --expires-at <EXPIRES_AT>\n"
    "          Expiration timestamp (ISO 8601). Defaults to 30 days from now\n"
    "\n"
    "      --username <USERNAME>\n"
    "          Create token for another user (staff only)\n"
    "\n"
    "  -h, --help\n"
    "          Print help (see a summary with '-h')\n";

// How to read each row: the args, then the answers scripted in turn, then the requests those args
// must produce, then the expected out, err and status. get with no UUID and get "self" send the
// same /self path. list always sends "?" even with an empty query, and drops only an exact
// lowercase "self" ("Self" becomes a username). The query keys go out as username, page, per_page,
// and create's body keys as name, expires_at, username, whatever the argument order. An empty
// --expires-at is sent as an empty string rather than left out.
std::vector<Row> api_token_rows() {
    // The UUID "a/../b" goes out percent-encoded as a%2F..%2Fb, so it stays one path segment.
    // Failed answers expect the body (when there is one) and then the status line on standard
    // error, with exit status 1. The help row scripts no answer and expects only the long help on
    // standard output.
    return {
        {.name = "get_without_uuid_names_the_current_token",
         .args = {"get-api-token"},
         .answers = {{200, kMetadata}},
         .requests = {{"GET", "/v1/api-tokens/self"}},
         .out = kMetadata + "\n"},
        {.name = "get_self_is_the_same_request",
         .args = {"get-api-token", "self"},
         .answers = {{200, kMetadata}},
         .requests = {{"GET", "/v1/api-tokens/self"}},
         .out = kMetadata + "\n"},
        {.name = "get_by_uuid",
         .args = {"get-api-token", kUuid},
         .answers = {{200, kMetadata}},
         .requests = {{"GET", kTokenPath}},
         .out = kMetadata + "\n"},
        {.name = "list_without_options_sends_an_empty_query",
         .args = {"list-api-tokens"},
         .answers = {{200, "[]"}},
         .requests = {{"GET", "/v1/api-tokens?"}},
         .out = "[]\n"},
        {.name = "list_for_self_sends_no_username",
         .args = {"list-api-tokens", "self"},
         .answers = {{200, "[]"}},
         .requests = {{"GET", "/v1/api-tokens?"}},
         .out = "[]\n"},
        {.name = "list_for_a_user_sends_username_then_paging",
         .args = {"list-api-tokens", "--per-page", "50", "alice", "--page", "2"},
         .answers = {{200, "[]"}},
         .requests = {{"GET", "/v1/api-tokens?username=alice&page=2&per_page=50"}},
         .out = "[]\n"},
        {.name = "list_compares_self_case_sensitively",
         .args = {"list-api-tokens", "Self"},
         .answers = {{200, "[]"}},
         .requests = {{"GET", "/v1/api-tokens?username=Self"}},
         .out = "[]\n"},
        {.name = "list_with_paging_alone",
         .args = {"list-api-tokens", "--per-page", "50"},
         .answers = {{200, "[]"}},
         .requests = {{"GET", "/v1/api-tokens?per_page=50"}},
         .out = "[]\n"},
        {.name = "create_with_a_name_alone",
         .args = {"create-api-token", "--name", "CI deploy"},
         .answers = {{201, kCreated}},
         .requests = {{"POST", "/v1/api-tokens", R"({"name":"CI deploy"})"}},
         .out = kCreated + "\n"},
        {.name = "create_sends_name_expiry_and_user_in_order",
         .args = {"create-api-token", "--username", "alice", "--expires-at", "2025-12-31T00:00:00Z", "--name",
                  "Bot token"},
         .answers = {{201, kCreated}},
         .requests = {{"POST", "/v1/api-tokens",
                       R"({"name":"Bot token","expires_at":"2025-12-31T00:00:00Z","username":"alice"})"}},
         .out = kCreated + "\n"},
        {.name = "create_sends_an_empty_expiry_as_given",
         .args = {"create-api-token", "--name", "CI deploy", "--expires-at", ""},
         .answers = {{201, kCreated}},
         .requests = {{"POST", "/v1/api-tokens", R"({"name":"CI deploy","expires_at":""})"}},
         .out = kCreated + "\n"},
        {.name = "revoke_always_sends_an_empty_object",
         .args = {"revoke-api-token", kUuid},
         .answers = {{200, kMetadata}},
         .requests = {{"PUT", kTokenPath + "/revoke", "{}"}},
         .out = kMetadata + "\n"},
        {.name = "delete_sends_one_request",
         .args = {"delete-api-token", kUuid},
         .answers = {{204, ""}},
         .requests = {{"DELETE", kTokenPath}}},
        {.name = "a_uuid_stays_one_path_segment",
         .args = {"revoke-api-token", "a/../b"},
         .answers = {{404, ""}},
         .requests = {{"PUT", "/v1/api-tokens/a%2F..%2Fb/revoke", "{}"}},
         .err = "request failed with status 404 Not Found\n",
         .status = 1},
        {.name = "a_failed_answer_goes_to_standard_error",
         .args = {"create-api-token", "--name", "x", "--username", "bob"},
         .answers = {{403, "staff only"}},
         .requests = {{"POST", "/v1/api-tokens", R"({"name":"x","username":"bob"})"}},
         .err = "staff only\nrequest failed with status 403 Forbidden\n",
         .status = 1},
        refused("revoke_needs_a_uuid", {"revoke-api-token"}, "<UUID>"),
        refused("delete_needs_a_uuid", {"delete-api-token"}, "<UUID>"),
        refused("create_needs_a_name", {"create-api-token"}, "--name"),
        refused("create_takes_no_positional", {"create-api-token", "--name", "x", "alice"}, "'alice'"),
        {.name = "help_prints_the_long_help",
         .args = {"create-api-token", "--help"},
         .out = kCreateApiTokenHelp},
    };
}

// Parameterised fixture: each Row from api_token_rows becomes one test instance.
class ApiTokens : public ::testing::TestWithParam<Row> {};
// Every row, including the refused and help rows that script no answer, is run and checked by
// check_row.
TEST_P(ApiTokens, Row) { check_row(GetParam()); }
// row_name supplies each instance's name from the table.
INSTANTIATE_TEST_SUITE_P(Table, ApiTokens, ::testing::ValuesIn(api_token_rows()), row_name);

// The token of a created API token is printed on standard output, and the
// command leaves no file behind in its working directory.
TEST(ApiTokenSecret, CreatedTokenIsPrintedAndWrittenNowhereElse) {
    // The same directory serves as TMPDIR and as the working directory. A file the command writes,
    // even a temporary one placed through TMPDIR, therefore lands where names() can see it.
    const TempDir directory;

    // One scripted 201 answer carrying the token: the command is expected to send exactly one
    // request.
    MockServer server;
    server.script({{201, kCreated}});
    RunOptions options;
    // api_env points the CLI at this server. TMPDIR is added to that environment afterwards, so it
    // is set on top of the server settings.
    options.env = api_env(server.base_url());
    options.env["TMPDIR"] = directory.path();
    options.working_directory = directory.path();
    // The same arguments as the create_with_a_name_alone row, run here outside the table so the
    // directory can be inspected afterwards.
    const RunResult result = run_cli({"create-api-token", "--name", "CI deploy"}, options);

    // These four checks together show the token went to standard output alone: success, the body
    // plus one newline on out, nothing on err, and no file left behind.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kCreated + "\n");
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(directory.names().empty());
}

}  // namespace
}  // namespace quarnel::testing
