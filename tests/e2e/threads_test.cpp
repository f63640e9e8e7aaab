// End-to-end table of the thread subcommands.

#include "support/family_table.hpp"

#include <string>
#include <vector>

namespace quarnel::testing {
namespace {

const std::string kRepo = "teams/platform/website";
const std::string kThreads = "/v1/teams/platform/repos/website/threads";
const std::string kThread42 = kThreads + "/42";
const std::string kAnswer = R"({"number":42})";
const std::string kNotUtf8 = std::string("bad \xC3\x28 bytes");

// A thread whose replies nest three levels deep, and whose numbers come in
// forms that the answer text and the printed line write differently.
const std::string kTreeThread =
    R"({"title":"Add search","number":42,"score":1.50,"weight":10e2,"big":10000000000000000000000,)"
    R"("zero":-0,"huge":18446744073709551616,"max":18446744073709551615,"min":-9223372036854775808,)"
    R"("tiny":0.00012,"ratio":1.5e-7,"flags":[true,false,null]})";
const std::string kTreeThreadPrinted =
    R"({"big":1e+22,"flags":[true,false,null],"huge":1.8446744073709552e+19,"max":18446744073709551615,)"
    R"("min":-9223372036854775808,"number":42,"ratio":1.5e-7,"score":1.5,"tiny":0.00012,)"
    R"("title":"Add search","weight":1000.0,"zero":-0.0})";
const std::string kTreeReplies =
    R"([ {"reply_number":1,"body":"top","children":[)"
    R"({"reply_number":2,"parent_reply_number":1,"body":"line\nbreak \"quoted\" é/","children":[)"
    R"({"reply_number":3,"parent_reply_number":2,"links":[{"target":"abc","kind":"commit"}],"children":[]}]}]},)"
    R"( {"reply_number":4,"body":"second","children":[]} ])";
const std::string kTreeRepliesPrinted =
    R"([{"body":"top","children":[)"
    R"({"body":"line\nbreak \"quoted\" é/","children":[)"
    R"({"children":[],"links":[{"kind":"commit","target":"abc"}],"parent_reply_number":2,"reply_number":3}],)"
    R"("parent_reply_number":1,"reply_number":2}],"reply_number":1},)"
    R"({"body":"second","children":[],"reply_number":4}])";

const std::vector<Row> kRows = {
    // list-threads
    {"list_no_option_opens_empty_query",
     {"list-threads", kRepo}, {}, {{200, "[]"}},
     {{"GET", kThreads + "?", ""}}, "[]\n", "", 0},
    {"list_sort_before_filters",
     {"list-threads", kRepo, "--status", "open", "--status", "draft", "--sort", "-activity"}, {}, {{200, "[]"}},
     {{"GET", kThreads + "?sort=-activity&status=open&status=draft", ""}}, "[]\n", "", 0},
    {"list_filters_in_fixed_order",
     {"list-threads", kRepo, "--size", "small", "--kind", "task", "--priority", "now", "--page", "2", "--kind",
      "change"},
     {}, {{200, "[]"}},
     {{"GET", kThreads + "?page=2&priority=now&kind=task&kind=change&size=small", ""}}, "[]\n", "", 0},
    {"list_search_is_encoded_and_last",
     {"list-threads", kRepo, "--search", "auth token&x", "--status", "open", "--per-page", "0"},
     {},
     {{200, "[]"}},
     {{"GET", kThreads + "?per_page=0&status=open&search=auth+token%26x", ""}}, "[]\n", "", 0},
    {"list_empty_search_is_sent",
     {"list-threads", kRepo, "--search", ""}, {}, {{200, "[]"}},
     {{"GET", kThreads + "?search=", ""}}, "[]\n", "", 0},
    {"list_bare_slug_looks_up_self_first",
     {"list-threads", "website"}, {}, {self_answer("ann"), {200, "[]"}},
     {self_lookup(), {"GET", "/v1/users/ann/repos/website/threads?", ""}}, "[]\n", "", 0},
    {"list_failed_self_lookup_sends_nothing_more",
     {"list-threads", "website"}, {}, {{401, "no token"}},
     {self_lookup()}, "", "no token\nrequest failed with status 401 Unauthorized\n", 1},
    {"list_invalid_locator_sends_nothing",
     {"list-threads", "a b"}, {}, {}, {}, "",
     "invalid repo locator 'a b', expected 'teams/<team_slug>/<repo_slug>', '<username>/<repo_slug>', or "
     "'<repo_slug>'\n",
     1},

    // create-thread
    {"create_keys_in_record_order",
     {"create-thread", kRepo, "--size", "large", "--priority", "now", "--status", "open", "--kind", "task", "--body",
      "Text", "--title", "Add search"},
     {}, {{201, kAnswer}},
     {{"POST", kThreads,
       R"({"title":"Add search","body":"Text","kind":"task","status":"open","priority":"now","size":"large"})"}},
     kAnswer + "\n", "", 0},
    {"create_optional_keys_left_out",
     {"create-thread", kRepo, "--title", "", "--body", " -"}, {}, {{201, kAnswer}},
     {{"POST", kThreads, R"({"title":"","body":" -"})"}}, kAnswer + "\n", "", 0},
    {"create_without_body_fails",
     {"create-thread", kRepo, "--title", "T"}, {}, {}, {}, "", "--body is required\n", 1},
    {"create_without_body_after_self_lookup",
     {"create-thread", "website", "--title", "T"}, {}, {self_answer("ann")},
     {self_lookup()}, "", "--body is required\n", 1},
    {"create_body_from_stdin_keeps_newline",
     {"create-thread", "website", "--title", "Add search", "--body", "-"},
     "Description\n", {self_answer("ann"), {201, kAnswer}},
     {self_lookup(),
      {"POST", "/v1/users/ann/repos/website/threads", R"({"title":"Add search","body":"Description\n"})"}},
     kAnswer + "\n", "", 0},
    {"create_body_from_empty_stdin",
     {"create-thread", kRepo, "--title", "T", "--body", "-"}, "", {{201, kAnswer}},
     {{"POST", kThreads, R"({"title":"T","body":""})"}}, kAnswer + "\n", "", 0},
    {"create_body_stdin_not_utf8",
     {"create-thread", kRepo, "--title", "T", "--body", "-"}, kNotUtf8, {}, {}, "",
     "failed to read pull body from stdin\n", 1},

    // update-thread
    {"update_without_options_sends_empty_object",
     {"update-thread", kRepo, "42"}, {}, {{200, kAnswer}},
     {{"PATCH", kThread42, "{}"}}, kAnswer + "\n", "", 0},
    {"update_every_field_body_from_stdin",
     {"update-thread", kRepo, "--status", "done", "--body", "-", "--title", "New", "--size", "small", "--kind",
      "change", "--priority", "later", "--", "-7"},
     "no newline \t\"end\"", {{200, kAnswer}},
     {{"PATCH", kThreads + "/-7",
       R"({"title":"New","body":"no newline \t\"end\"","kind":"change","status":"done",)"
       R"("priority":"later","size":"small"})"}},
     kAnswer + "\n", "", 0},
    {"update_body_stdin_not_utf8",
     {"update-thread", kRepo, "42", "--body", "-"}, kNotUtf8, {}, {}, "",
     "failed to read pull body from stdin\n", 1},

    // delete-thread and get-thread
    {"delete_empty_answer_prints_nothing",
     {"delete-thread", kRepo, "42"}, {}, {{204, ""}},
     {{"DELETE", kThread42, ""}}, "", "", 0},
    {"get_thread",
     {"get-thread", "ann/website", "42"}, {}, {{200, kAnswer}},
     {{"GET", "/v1/users/ann/repos/website/threads/42", ""}}, kAnswer + "\n", "", 0},
    {"get_thread_missing",
     {"get-thread", kRepo, "42"}, {}, {{404, "not found"}}, {{"GET", kThread42, ""}}, "",
     "not found\nrequest failed with status 404 Not Found\n", 1},

    // get-thread-tree
    {"tree_assembles_both_answers",
     {"get-thread-tree", kRepo, "42"}, {}, {{200, kTreeThread}, {200, kTreeReplies}},
     {{"GET", kThread42, ""}, {"GET", kThread42 + "/replies", ""}},
     R"({"replies":)" + kTreeRepliesPrinted + R"(,"thread":)" + kTreeThreadPrinted + "}\n", "", 0},
    {"tree_sort_goes_on_replies_only",
     {"get-thread-tree", kRepo, "42", "--sort", "-created"}, {},
     {{200, R"("closed")"}, {200, "null"}},
     {{"GET", kThread42, ""}, {"GET", kThread42 + "/replies?sort=-created", ""}},
     R"({"replies":null,"thread":"closed"})" "\n", "", 0},
    {"tree_missing_thread_sends_no_replies_request",
     {"get-thread-tree", kRepo, "42"}, {}, {{404, "gone"}},
     {{"GET", kThread42, ""}}, "", "gone\nrequest failed with status 404 Not Found\n", 1},
    {"tree_replies_not_json",
     {"get-thread-tree", kRepo, "42"}, {}, {{200, "{}"}, {200, "[1,]"}},
     {{"GET", kThread42, ""}, {"GET", kThread42 + "/replies", ""}}, "",
     "failed to parse JSON response: error decoding response body\n", 1},
    {"tree_replies_failed",
     {"get-thread-tree", kRepo, "42", "--sort", "activity"}, {}, {{200, "{}"}, {500, ""}},
     {{"GET", kThread42, ""}, {"GET", kThread42 + "/replies?sort=activity", ""}}, "",
     "request failed with status 500 Internal Server Error\n", 1},

    // what the parser refuses
    refused("create_kind_is_lower_case", {"create-thread", kRepo, "--title", "T", "--kind", "Task"}),
    refused("create_needs_a_title", {"create-thread", kRepo, "--body", "b"}),
    refused("tree_sort_is_lower_case", {"get-thread-tree", kRepo, "42", "--sort", "Activity"}),
    refused("list_status_outside_the_values", {"list-threads", kRepo, "--status", "opened"}),
    refused("get_needs_a_number", {"get-thread", kRepo}),
    refused("get_number_above_range", {"get-thread", kRepo, "2147483648"}),
    refused("update_negative_number_without_separator", {"update-thread", kRepo, "-7"}),
};

class Threads : public ::testing::TestWithParam<Row> {};
TEST_P(Threads, Row) { check_row(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Table, Threads, ::testing::ValuesIn(kRows), row_name);

TEST(ThreadsFamily, HelpShowsTheAboutLineAndTheLongHelp) {
    check_help({"list-threads", "List threads for a repo.",
                "List threads for a repo.\n"
                "\n"
                "Returns paginated threads. Supports sorting, filtering, and\n"
                "full-text search. Repeat filter flags to include multiple values.\n"
                "\n"
                "Examples:\n"
                "\n"
                "  list-threads teams/platform/website\n"
                "  list-threads website --status open --status draft --sort -activity\n"
                "  list-threads website --kind task --priority now --size small\n"
                "  list-threads website --search \"auth token\" --status open"});
}

}  // namespace
}  // namespace quarnel::testing
