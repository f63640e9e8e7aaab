// End-to-end table of the reply, participant and reply-version subcommands.

#include "support/family_table.hpp"

#include <string>
#include <vector>

namespace quarnel::testing {
namespace {

const std::string kRepo = "teams/platform/website";
const std::string kThread = "/v1/teams/platform/repos/website/threads/42";
const std::string kReplies = kThread + "/replies";
const std::string kReply5 = kReplies + "/5";
const std::string kAnswer = R"({"reply_number":5})";

const std::vector<Row> kRows = {
    // create-reply
    {"create_top_level_without_links",
     {"create-reply", kRepo, "42", "--kind", "comment", "--body", "hi"}, {},
     {{201, kAnswer}}, {{"POST", kReplies, R"({"kind":"comment","body":"hi"})"}}, kAnswer + "\n", "", 0},
    {"create_every_key_in_record_order",
     {"create-reply", kRepo, "42", "--link", "commit:abc123", "--body", "x", "--status", "open", "--kind", "review",
      "--parent", "5"},
     {}, {{201, kAnswer}},
     {{"POST", kReplies,
       R"({"parent_reply_number":5,"kind":"review","status":"open","body":"x",)"
       R"("links":[{"kind":"commit","target":"abc123"}]})"}},
     kAnswer + "\n", "", 0},
    {"create_links_split_at_first_colon_in_order",
     {"create-reply", kRepo, "42", "--kind", "proposal", "--body", "b", "--link", "path:src/a:b", "--link",
      "Any Kind: x "},
     {}, {{201, kAnswer}},
     {{"POST", kReplies,
       R"({"kind":"proposal","body":"b",)"
       R"("links":[{"kind":"path","target":"src/a:b"},{"kind":"Any Kind","target":" x "}]})"}},
     kAnswer + "\n", "", 0},
    {"create_bare_slug_body_from_stdin",
     {"create-reply", "website", "42", "--kind", "comment", "--body", "-"},
     "Looks good\n", {self_answer("ann"), {201, kAnswer}},
     {self_lookup(), {"POST", "/v1/users/ann/repos/website/threads/42/replies",
                      R"({"kind":"comment","body":"Looks good\n"})"}},
     kAnswer + "\n", "", 0},
    {"create_link_without_colon",
     {"create-reply", kRepo, "42", "--kind", "comment", "--body", "b", "--link", "commit"},
     {}, {}, {}, "", "invalid link 'commit', expected 'kind:target'\n", 1},
    {"create_link_without_kind",
     {"create-reply", kRepo, "42", "--kind", "comment", "--body", "b", "--link", ":abc"}, {},
     {}, {}, "", "invalid link ':abc', expected non-empty kind and target\n", 1},
    {"create_first_bad_link_is_reported",
     {"create-reply", kRepo, "42", "--kind", "comment", "--body", "b", "--link", "pull:1", "--link", "commit:",
      "--link", "nocolon"},
     {}, {}, {}, "", "invalid link 'commit:', expected non-empty kind and target\n", 1},
    {"create_missing_body_before_links",
     {"create-reply", kRepo, "42", "--kind", "comment", "--link", "bad"}, {}, {}, {},
     "", "--body is required\n", 1},
    {"create_stdin_read_before_links",
     {"create-reply", kRepo, "42", "--kind", "comment", "--body", "-", "--link", "bad"},
     std::string("\xFF\xFE"), {}, {}, "", "failed to read pull body from stdin\n", 1},
    {"create_missing_body_after_self_lookup",
     {"create-reply", "website", "42", "--kind", "comment"}, {},
     {self_answer("ann")}, {self_lookup()}, "", "--body is required\n", 1},

    // list-replies and list-thread-participants
    {"list_replies_without_sort_has_no_query",
     {"list-replies", kRepo, "42"}, {}, {{200, "[]"}},
     {{"GET", kReplies, ""}}, "[]\n", "", 0},
    {"list_replies_sort_takes_hyphen_value",
     {"list-replies", kRepo, "42", "--sort", "-activity"}, {}, {{200, "[]"}},
     {{"GET", kReplies + "?sort=-activity", ""}}, "[]\n", "", 0},
    {"participants_without_paging_has_no_query",
     {"list-thread-participants", kRepo, "42"}, {}, {{200, "[]"}},
     {{"GET", kThread + "/participants", ""}}, "[]\n", "", 0},
    {"participants_paging",
     {"list-thread-participants", kRepo, "42", "--per-page", "50", "--page", "2"}, {},
     {{200, "[]"}}, {{"GET", kThread + "/participants?page=2&per_page=50", ""}}, "[]\n", "", 0},

    // one reply
    {"get_reply",
     {"get-reply", kRepo, "42", "5"}, {}, {{200, kAnswer}}, {{"GET", kReply5, ""}}, kAnswer + "\n", "",
     0},
    {"get_reply_negative_numbers",
     {"get-reply", kRepo, "--", "-42", "-5"}, {}, {{404, ""}},
     {{"GET", "/v1/teams/platform/repos/website/threads/-42/replies/-5", ""}}, "",
     "request failed with status 404 Not Found\n", 1},
    {"update_without_options_sends_empty_object",
     {"update-reply", kRepo, "42", "5"}, {}, {{200, kAnswer}},
     {{"PATCH", kReply5, "{}"}}, kAnswer + "\n", "", 0},
    {"update_every_key_in_record_order",
     {"update-reply", kRepo, "42", "5", "--link", "commit:e9ce311", "--status", "accepted", "--link", "pull:17",
      "--kind", "decision", "--body", "-"},
     "final", {{200, kAnswer}},
     {{"PATCH", kReply5,
       R"({"body":"final","kind":"decision","status":"accepted",)"
       R"("links":[{"kind":"commit","target":"e9ce311"},{"kind":"pull","target":"17"}]})"}},
     kAnswer + "\n", "", 0},
    {"update_bad_link",
     {"update-reply", kRepo, "42", "5", "--link", "commit"}, {}, {}, {}, "",
     "invalid link 'commit', expected 'kind:target'\n", 1},
    {"update_body_stdin_not_utf8",
     {"update-reply", kRepo, "42", "5", "--body", "-"}, std::string("a\x80"), {}, {}, "",
     "failed to read pull body from stdin\n", 1},
    {"delete_reply",
     {"delete-reply", kRepo, "42", "5"}, {}, {{204, ""}}, {{"DELETE", kReply5, ""}}, "", "", 0},

    // versions
    {"list_versions",
     {"list-reply-versions", kRepo, "42", "5"}, {}, {{200, "[]"}},
     {{"GET", kReply5 + "/versions", ""}}, "[]\n", "", 0},
    {"get_version",
     {"get-reply-version", "ann/website", "42", "5", "2"}, {}, {{200, kAnswer}},
     {{"GET", "/v1/users/ann/repos/website/threads/42/replies/5/versions/2", ""}}, kAnswer + "\n", "", 0},
    {"delete_version_failed",
     {"delete-reply-version", kRepo, "42", "5", "2"}, {}, {{409, "in use"}},
     {{"DELETE", kReply5 + "/versions/2", ""}}, "", "in use\nrequest failed with status 409 Conflict\n", 1},

    // what the parser refuses
    refused("create_needs_a_kind", {"create-reply", kRepo, "42", "--body", "hi"}),
    refused("create_kind_is_lower_case", {"create-reply", kRepo, "42", "--kind", "Comment", "--body", "hi"}),
    refused("update_status_outside_the_values", {"update-reply", kRepo, "42", "5", "--status", "closed"}),
    refused("list_sort_outside_the_values", {"list-replies", kRepo, "42", "--sort", "newest"}),
    refused("get_version_needs_a_version_number", {"get-reply-version", kRepo, "42", "5"}),
    refused("participants_negative_page", {"list-thread-participants", kRepo, "42", "--page", "-1"}),
};

class Replies : public ::testing::TestWithParam<Row> {};
TEST_P(Replies, Row) { check_row(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Table, Replies, ::testing::ValuesIn(kRows), row_name);

std::vector<HelpRow> reply_help_rows() {
    return {
        {"create-reply", "Create a reply on a thread.",
         "Create a reply on a thread.\n"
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
        {"list-thread-participants", "List participants for a thread", "List participants for a thread"},
    };
}

class RepliesHelp : public ::testing::TestWithParam<HelpRow> {};
TEST_P(RepliesHelp, Row) { check_help(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Table, RepliesHelp, ::testing::ValuesIn(reply_help_rows()), help_row_name);

}  // namespace
}  // namespace quarnel::testing
