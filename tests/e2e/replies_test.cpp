// End-to-end table of the reply, participant and reply-version subcommands.

#include "support/family_table.hpp"

#include <string>
#include <vector>

namespace quarnel::testing {
namespace {

// Drives the reply commands through a table of rows checked by check_row. Each row gives
// command-line arguments, optional standard input, HTTP answers handed back in order, the requests
// the command must send, and the expected output, error text and exit status. The constants fix
// one team repo, thread 42 and reply 5, and most paths are built from kThread by appending to it.
// The rows pin the JSON key order for each command, which check wins when several inputs are bad,
// and when a bare repo slug triggers a self lookup ahead of everything else. A second table
// compares help text.
const std::string kRepo = "teams/platform/website";
// Thread path for the locator in kRepo: 'teams/platform/website' maps to
// /v1/teams/platform/repos/website, so the middle part becomes the team segment and the last part
// the repo segment.
const std::string kThread = "/v1/teams/platform/repos/website/threads/42";
// create-reply POSTs to this collection path and list-replies GETs it. list-replies adds '?sort='
// only when --sort is given, and a value that starts with a hyphen, such as '-activity', is taken
// as the sort value rather than as a flag.
const std::string kReplies = kThread + "/replies";
// Path of reply 5, shared by get-, update- and delete-reply and extended with '/versions' and
// '/versions/2'. update-reply with no options still sends PATCH with '{}'. Its keys always come in
// the order body, kind, status, links, whatever order the flags were typed in, while create-reply
// uses parent_reply_number, kind, status, body, links.
const std::string kReply5 = kReplies + "/5";
// Answer body reused by most rows. A command that succeeds prints the answer followed by one
// newline, which is why the expected output is kAnswer + "\n".
const std::string kAnswer = R"({"reply_number":5})";

// The error rows fix which check wins. A missing --body is reported before any --link is parsed,
// and standard input is read before links too. Among several links, the first bad one in
// command-line order is named, so 'commit:' with its empty target is reported ahead of 'nocolon'.
// A link splits at its first colon and keeps spaces on both sides, so 'path:src/a:b' gives kind
// 'path' and target 'src/a:b'. With a bare slug the self lookup runs first, so even a missing
// --body fails only after that request.
const std::vector<Row> kRows = {
    // create-reply
    {.name = "create_top_level_without_links",
     .args = {"create-reply", kRepo, "42", "--kind", "comment", "--body", "hi"},
     .answers = {{201, kAnswer}},
     .requests = {{"POST", kReplies, R"({"kind":"comment","body":"hi"})"}},
     .out = kAnswer + "\n"},
    {.name = "create_every_key_in_record_order",
     .args = {"create-reply", kRepo, "42", "--link", "commit:abc123", "--body", "x", "--status", "open", "--kind",
              "review", "--parent", "5"},
     .answers = {{201, kAnswer}},
     .requests = {{"POST", kReplies,
                   R"({"parent_reply_number":5,"kind":"review","status":"open","body":"x",)"
                   R"("links":[{"kind":"commit","target":"abc123"}]})"}},
     .out = kAnswer + "\n"},
    {.name = "create_links_split_at_first_colon_in_order",
     .args = {"create-reply", kRepo, "42", "--kind", "proposal", "--body", "b", "--link", "path:src/a:b", "--link",
              "Any Kind: x "},
     .answers = {{201, kAnswer}},
     .requests = {{"POST", kReplies,
                   R"({"kind":"proposal","body":"b",)"
                   R"("links":[{"kind":"path","target":"src/a:b"},{"kind":"Any Kind","target":" x "}]})"}},
     .out = kAnswer + "\n"},
    {.name = "create_bare_slug_body_from_stdin",
     .args = {"create-reply", "website", "42", "--kind", "comment", "--body", "-"},
     .stdin_text = "Looks good\n",
     .answers = {self_answer("ann"), {201, kAnswer}},
     .requests = {self_lookup(),
                  {"POST", "/v1/users/ann/repos/website/threads/42/replies",
                   R"({"kind":"comment","body":"Looks good\n"})"}},
     .out = kAnswer + "\n"},
    {.name = "create_link_without_colon",
     .args = {"create-reply", kRepo, "42", "--kind", "comment", "--body", "b", "--link", "commit"},
     .err = "invalid link 'commit', expected 'kind:target'\n",
     .status = 1},
    {.name = "create_link_without_kind",
     .args = {"create-reply", kRepo, "42", "--kind", "comment", "--body", "b", "--link", ":abc"},
     .err = "invalid link ':abc', expected non-empty kind and target\n",
     .status = 1},
    {.name = "create_first_bad_link_is_reported",
     .args = {"create-reply", kRepo, "42", "--kind", "comment", "--body", "b", "--link", "pull:1", "--link", "commit:",
              "--link", "nocolon"},
     .err = "invalid link 'commit:', expected non-empty kind and target\n",
     .status = 1},
    {.name = "create_missing_body_before_links",
     .args = {"create-reply", kRepo, "42", "--kind", "comment", "--link", "bad"},
     .err = "--body is required\n",
     .status = 1},
    {.name = "create_stdin_read_before_links",
     .args = {"create-reply", kRepo, "42", "--kind", "comment", "--body", "-", "--link", "bad"},
     .stdin_text = std::string("\xFF\xFE"),
     .err = "failed to read pull body from stdin\n",
     .status = 1},
    {.name = "create_missing_body_after_self_lookup",
     .args = {"create-reply", "website", "42", "--kind", "comment"},
     .answers = {self_answer("ann")},
     .requests = {self_lookup()},
     .err = "--body is required\n",
     .status = 1},

    // list-replies and list-thread-participants
    {.name = "list_replies_without_sort_has_no_query",
     .args = {"list-replies", kRepo, "42"},
     .answers = {{200, "[]"}},
     .requests = {{"GET", kReplies, ""}},
     .out = "[]\n"},
    {.name = "list_replies_sort_takes_hyphen_value",
     .args = {"list-replies", kRepo, "42", "--sort", "-activity"},
     .answers = {{200, "[]"}},
     .requests = {{"GET", kReplies + "?sort=-activity", ""}},
     .out = "[]\n"},
    {.name = "participants_without_paging_has_no_query",
     .args = {"list-thread-participants", kRepo, "42"},
     .answers = {{200, "[]"}},
     .requests = {{"GET", kThread + "/participants", ""}},
     .out = "[]\n"},
    {.name = "participants_paging",
     .args = {"list-thread-participants", kRepo, "42", "--per-page", "50", "--page", "2"},
     .answers = {{200, "[]"}},
     .requests = {{"GET", kThread + "/participants?page=2&per_page=50", ""}},
     .out = "[]\n"},

    // one reply
    {.name = "get_reply",
     .args = {"get-reply", kRepo, "42", "5"},
     .answers = {{200, kAnswer}},
     .requests = {{"GET", kReply5, ""}},
     .out = kAnswer + "\n"},
    {.name = "get_reply_negative_numbers",
     .args = {"get-reply", kRepo, "--", "-42", "-5"},
     .answers = {{404, ""}},
     .requests = {{"GET", "/v1/teams/platform/repos/website/threads/-42/replies/-5", ""}},
     .err = "request failed with status 404 Not Found\n",
     .status = 1},
    {.name = "update_without_options_sends_empty_object",
     .args = {"update-reply", kRepo, "42", "5"},
     .answers = {{200, kAnswer}},
     .requests = {{"PATCH", kReply5, "{}"}},
     .out = kAnswer + "\n"},
    {.name = "update_every_key_in_record_order",
     .args = {"update-reply", kRepo, "42", "5", "--link", "commit:e9ce311", "--status", "accepted", "--link", "pull:17",
              "--kind", "decision", "--body", "-"},
     .stdin_text = "final",
     .answers = {{200, kAnswer}},
     .requests = {{"PATCH", kReply5,
                   R"({"body":"final","kind":"decision","status":"accepted",)"
                   R"("links":[{"kind":"commit","target":"e9ce311"},{"kind":"pull","target":"17"}]})"}},
     .out = kAnswer + "\n"},
    {.name = "update_bad_link",
     .args = {"update-reply", kRepo, "42", "5", "--link", "commit"},
     .err = "invalid link 'commit', expected 'kind:target'\n",
     .status = 1},
    {.name = "update_body_stdin_not_utf8",
     .args = {"update-reply", kRepo, "42", "5", "--body", "-"},
     .stdin_text = std::string("a\x80"),
     .err = "failed to read pull body from stdin\n",
     .status = 1},
    {.name = "delete_reply",
     .args = {"delete-reply", kRepo, "42", "5"},
     .answers = {{204, ""}},
     .requests = {{"DELETE", kReply5, ""}}},

    // versions
    {.name = "list_versions",
     .args = {"list-reply-versions", kRepo, "42", "5"},
     .answers = {{200, "[]"}},
     .requests = {{"GET", kReply5 + "/versions", ""}},
     .out = "[]\n"},
    {.name = "get_version",
     .args = {"get-reply-version", "ann/website", "42", "5", "2"},
     .answers = {{200, kAnswer}},
     .requests = {{"GET", "/v1/users/ann/repos/website/threads/42/replies/5/versions/2", ""}},
     .out = kAnswer + "\n"},
    {.name = "delete_version_failed",
     .args = {"delete-reply-version", kRepo, "42", "5", "2"},
     .answers = {{409, "in use"}},
     .requests = {{"DELETE", kReply5 + "/versions/2", ""}},
     .err = "in use\nrequest failed with status 409 Conflict\n",
     .status = 1},

    // what the parser refuses
    refused("create_needs_a_kind", {"create-reply", kRepo, "42", "--body", "hi"}),
    refused("create_kind_is_lower_case", {"create-reply", kRepo, "42", "--kind", "Comment", "--body", "hi"}),
    refused("update_status_outside_the_values", {"update-reply", kRepo, "42", "5", "--status", "closed"}),
    refused("list_sort_outside_the_values", {"list-replies", kRepo, "42", "--sort", "newest"}),
    refused("get_version_needs_a_version_number", {"get-reply-version", kRepo, "42", "5"}),
    refused("participants_negative_page", {"list-thread-participants", kRepo, "42", "--page", "-1"}),
};

// Each instance runs check_row on one row of kRows. row_name names the instance, and Google Test
// requires those names to be unique within the suite and made only of letters, digits and
// underscores.
class Replies : public ::testing::TestWithParam<Row> {};
TEST_P(Replies, Row) { check_row(GetParam()); }
// kRows is defined earlier in this translation unit, so it is already built when this registration
// reads it during static initialisation.
INSTANTIATE_TEST_SUITE_P(Table, Replies, ::testing::ValuesIn(kRows), row_name);

// Help expectations for two subcommands: each entry holds the short about line and the full long
// help that check_help compares. For list-thread-participants the long help is the same text as
// the about line.
std::vector<HelpRow> reply_help_rows() {
    return {
        {.subcommand = "create-reply",
         .about = "Create a reply on a thread.",
         .long_help = "Create a reply on a thread.\n"
                      "\n"
                      "Adds a reply to the specified thread. Pass `--parent` to create a\n"
                      "nested reply. Links\n"
                      "are added with repeated `--link kind:target` flags where kind is\n"
                      "one of commit, pull, branch, or path.\n"
                      "\n"
                      "Threads and pulls are numbered independently, so a thread number\n"
                      "never refers to a pull. To say something on a pull, use\n"
                      "create-pull-review.\n"
                      "\n"
                      "Examples:\n"
                      "\n"
                      "  create-reply teams/platform/website 42 --kind comment --body \"Looks good\"\n"
                      "  create-reply website 42 --parent 5 --kind review --body - --link commit:abc123\n"
                      "  create-reply website 42 --kind proposal --body \"New approach\" --link path:src/main"},
        // No long help of its own: the about line stands in for it.
        {.subcommand = "list-thread-participants",
         .about = "List participants for a thread",
         .long_help = "List participants for a thread"},
    };
}

class RepliesHelp : public ::testing::TestWithParam<HelpRow> {};
TEST_P(RepliesHelp, Row) { check_help(GetParam()); }
// One help test per entry of reply_help_rows(), named by help_row_name, following the same pattern
// as the Replies suite.
INSTANTIATE_TEST_SUITE_P(Table, RepliesHelp, ::testing::ValuesIn(reply_help_rows()), help_row_name);

}  // namespace
}  // namespace quarnel::testing
