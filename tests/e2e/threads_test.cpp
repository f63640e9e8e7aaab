// End-to-end table of the thread subcommands.

#include "support/family_table.hpp"

#include <string>
#include <vector>

namespace quarnel::testing {
namespace {

// A team-form repo locator, which maps straight to kThreads with no lookup. The rows also use
// "ann/website", which maps to /v1/users/ann/repos/website. A bare "website" first sends
// self_lookup and then uses the returned user name.
const std::string kRepo = "teams/platform/website";
// Base target for kRepo. list-threads always appends "?", even with no options, while
// create-thread posts to the bare path.
const std::string kThreads = "/v1/teams/platform/repos/website/threads";
// Target of thread 42. get-thread, delete-thread and update-thread (by PATCH) use it.
// get-thread-tree fetches it and then kThread42 + "/replies", and sends no second request when the
// first one fails.
const std::string kThread42 = kThreads + "/42";
// The success answer for single-request rows, expected back on standard output followed by a
// newline. A 204 with an empty body prints nothing instead.
const std::string kAnswer = R"({"number":42})";
// Standard input that the body reader rejects. Rows using it expect the stdin failure message,
// status 1 and no request at all.
const std::string kNotUtf8 = std::string("bad \xC3\x28 bytes");

// A thread whose replies nest three levels deep, and whose numbers come in
// forms that the answer text and the printed line write differently.
const std::string kTreeThread =
    R"({"title":"Add search","number":42,"score":1.50,"weight":10e2,"big":10000000000000000000000,)"
    R"("zero":-0,"huge":18446744073709551616,"max":18446744073709551615,"min":-9223372036854775808,)"
    R"("tiny":0.00012,"ratio":1.5e-7,"flags":[true,false,null]})";
// Printed form of kTreeThread: keys sorted and numbers re-rendered. Integers within 64-bit range
// stay exact (max, min, number), while larger ones become doubles: 10000000000000000000000 prints
// as 1e+22 and 18446744073709551616 as 1.8446744073709552e+19. Decimal and exponent forms print as
// doubles too: 1.50 gives 1.5, 10e2 gives 1000.0 and -0 gives -0.0.
const std::string kTreeThreadPrinted =
    R"({"big":1e+22,"flags":[true,false,null],"huge":1.8446744073709552e+19,"max":18446744073709551615,)"
    R"("min":-9223372036854775808,"number":42,"ratio":1.5e-7,"score":1.5,"tiny":0.00012,)"
    R"("title":"Add search","weight":1000.0,"zero":-0.0})";
// The replies answer keeps spaces around its array elements and escaped quotes and newlines in a
// body, so the printed form must drop that spacing while keeping the escapes.
const std::string kTreeReplies =
    R"([ {"reply_number":1,"body":"top","children":[)"
    R"({"reply_number":2,"parent_reply_number":1,"body":"line\nbreak \"quoted\" é/","children":[)"
    R"({"reply_number":3,"parent_reply_number":2,"links":[{"target":"abc","kind":"commit"}],"children":[]}]}]},)"
    R"( {"reply_number":4,"body":"second","children":[]} ])";
// Keys are sorted at every nesting level, including inside the links objects. The \n and \"
// escapes are kept, while é and / are written unescaped.
const std::string kTreeRepliesPrinted =
    R"([{"body":"top","children":[)"
    R"({"body":"line\nbreak \"quoted\" é/","children":[)"
    R"({"children":[],"links":[{"kind":"commit","target":"abc"}],"parent_reply_number":2,"reply_number":3}],)"
    R"("parent_reply_number":1,"reply_number":2}],"reply_number":1},)"
    R"({"body":"second","children":[],"reply_number":4}])";

// list-threads rows put sort ahead of the status filter, paging ahead of priority, kind and size,
// and search after status, with repeated flags in typed order. An empty --search still sends
// "search=". create-thread writes body keys in the order title, body, kind, status, priority,
// size, whatever the typed order, and leaves out options not given. A missing --body fails only
// after a bare slug's self lookup. "-" reads all of standard input, newline included, while " -"
// is taken literally.
const std::vector<Row> kRows = {
    // list-threads
    {.name = "list_no_option_opens_empty_query",
     .args = {"list-threads", kRepo},
     .answers = {{200, "[]"}},
     .requests = {{"GET", kThreads + "?", ""}},
     .out = "[]\n"},
    {.name = "list_sort_before_filters",
     .args = {"list-threads", kRepo, "--status", "open", "--status", "draft", "--sort", "-activity"},
     .answers = {{200, "[]"}},
     .requests = {{"GET", kThreads + "?sort=-activity&status=open&status=draft", ""}},
     .out = "[]\n"},
    {.name = "list_filters_in_fixed_order",
     .args = {"list-threads", kRepo, "--size", "small", "--kind", "task", "--priority", "now", "--page", "2", "--kind",
              "change"},
     .answers = {{200, "[]"}},
     .requests = {{"GET", kThreads + "?page=2&priority=now&kind=task&kind=change&size=small", ""}},
     .out = "[]\n"},
    {.name = "list_search_is_encoded_and_last",
     .args = {"list-threads", kRepo, "--search", "auth token&x", "--status", "open", "--per-page", "0"},
     .answers = {{200, "[]"}},
     .requests = {{"GET", kThreads + "?per_page=0&status=open&search=auth+token%26x", ""}},
     .out = "[]\n"},
    {.name = "list_empty_search_is_sent",
     .args = {"list-threads", kRepo, "--search", ""},
     .answers = {{200, "[]"}},
     .requests = {{"GET", kThreads + "?search=", ""}},
     .out = "[]\n"},
    {.name = "list_bare_slug_looks_up_self_first",
     .args = {"list-threads", "website"},
     .answers = {self_answer("ann"), {200, "[]"}},
     .requests = {self_lookup(), {"GET", "/v1/users/ann/repos/website/threads?", ""}},
     .out = "[]\n"},
    {.name = "list_failed_self_lookup_sends_nothing_more",
     .args = {"list-threads", "website"},
     .answers = {{401, "no token"}},
     .requests = {self_lookup()},
     .err = "no token\nrequest failed with status 401 Unauthorized\n",
     .status = 1},
    {.name = "list_invalid_locator_sends_nothing",
     .args = {"list-threads", "a b"},
     .err = "invalid repo locator 'a b', expected 'teams/<team_slug>/<repo_slug>', '<username>/<repo_slug>', or "
            "'<repo_slug>'\n",
     .status = 1},

    // create-thread
    {.name = "create_keys_in_record_order",
     .args = {"create-thread", kRepo, "--size", "large", "--priority", "now", "--status", "open", "--kind", "task",
              "--body", "Text", "--title", "Add search"},
     .answers = {{201, kAnswer}},
     .requests = {{"POST", kThreads,
                   R"({"title":"Add search","body":"Text","kind":"task","status":"open",)"
                   R"("priority":"now","size":"large"})"}},
     .out = kAnswer + "\n"},
    {.name = "create_optional_keys_left_out",
     .args = {"create-thread", kRepo, "--title", "", "--body", " -"},
     .answers = {{201, kAnswer}},
     .requests = {{"POST", kThreads, R"({"title":"","body":" -"})"}},
     .out = kAnswer + "\n"},
    {.name = "create_without_body_fails",
     .args = {"create-thread", kRepo, "--title", "T"},
     .err = "--body is required\n",
     .status = 1},
    {.name = "create_without_body_after_self_lookup",
     .args = {"create-thread", "website", "--title", "T"},
     .answers = {self_answer("ann")},
     .requests = {self_lookup()},
     .err = "--body is required\n",
     .status = 1},
    {.name = "create_body_from_stdin_keeps_newline",
     .args = {"create-thread", "website", "--title", "Add search", "--body", "-"},
     .stdin_text = "Description\n",
     .answers = {self_answer("ann"), {201, kAnswer}},
     .requests = {self_lookup(),
                  {"POST", "/v1/users/ann/repos/website/threads", R"({"title":"Add search","body":"Description\n"})"}},
     .out = kAnswer + "\n"},
    {.name = "create_body_from_empty_stdin",
     .args = {"create-thread", kRepo, "--title", "T", "--body", "-"},
     .stdin_text = "",
     .answers = {{201, kAnswer}},
     .requests = {{"POST", kThreads, R"({"title":"T","body":""})"}},
     .out = kAnswer + "\n"},
    {.name = "create_body_stdin_not_utf8",
     .args = {"create-thread", kRepo, "--title", "T", "--body", "-"},
     .stdin_text = kNotUtf8,
     .err = "failed to read pull body from stdin\n",
     .status = 1},

    // update-thread
    {.name = "update_without_options_sends_empty_object",
     .args = {"update-thread", kRepo, "42"},
     .answers = {{200, kAnswer}},
     .requests = {{"PATCH", kThread42, "{}"}},
     .out = kAnswer + "\n"},
    {.name = "update_every_field_body_from_stdin",
     .args = {"update-thread", kRepo, "--status", "done", "--body", "-", "--title", "New", "--size", "small", "--kind",
              "change", "--priority", "later", "--", "-7"},
     .stdin_text = "no newline \t\"end\"",
     .answers = {{200, kAnswer}},
     .requests = {{"PATCH", kThreads + "/-7",
                   R"({"title":"New","body":"no newline \t\"end\"","kind":"change","status":"done",)"
                   R"("priority":"later","size":"small"})"}},
     .out = kAnswer + "\n"},
    {.name = "update_body_stdin_not_utf8",
     .args = {"update-thread", kRepo, "42", "--body", "-"},
     .stdin_text = kNotUtf8,
     .err = "failed to read pull body from stdin\n",
     .status = 1},

    // delete-thread and get-thread
    {.name = "delete_empty_answer_prints_nothing",
     .args = {"delete-thread", kRepo, "42"},
     .answers = {{204, ""}},
     .requests = {{"DELETE", kThread42, ""}}},
    {.name = "get_thread",
     .args = {"get-thread", "ann/website", "42"},
     .answers = {{200, kAnswer}},
     .requests = {{"GET", "/v1/users/ann/repos/website/threads/42", ""}},
     .out = kAnswer + "\n"},
    {.name = "get_thread_missing",
     .args = {"get-thread", kRepo, "42"},
     .answers = {{404, "not found"}},
     .requests = {{"GET", kThread42, ""}},
     .err = "not found\nrequest failed with status 404 Not Found\n",
     .status = 1},

    // get-thread-tree
    {.name = "tree_assembles_both_answers",
     .args = {"get-thread-tree", kRepo, "42"},
     .answers = {{200, kTreeThread}, {200, kTreeReplies}},
     .requests = {{"GET", kThread42, ""}, {"GET", kThread42 + "/replies", ""}},
     .out = R"({"replies":)" + kTreeRepliesPrinted + R"(,"thread":)" + kTreeThreadPrinted + "}\n"},
    {.name = "tree_sort_goes_on_replies_only",
     .args = {"get-thread-tree", kRepo, "42", "--sort", "-created"},
     .answers = {{200, R"("closed")"}, {200, "null"}},
     .requests = {{"GET", kThread42, ""}, {"GET", kThread42 + "/replies?sort=-created", ""}},
     .out = R"({"replies":null,"thread":"closed"})" "\n"},
    {.name = "tree_missing_thread_sends_no_replies_request",
     .args = {"get-thread-tree", kRepo, "42"},
     .answers = {{404, "gone"}},
     .requests = {{"GET", kThread42, ""}},
     .err = "gone\nrequest failed with status 404 Not Found\n",
     .status = 1},
    {.name = "tree_replies_not_json",
     .args = {"get-thread-tree", kRepo, "42"},
     .answers = {{200, "{}"}, {200, "[1,]"}},
     .requests = {{"GET", kThread42, ""}, {"GET", kThread42 + "/replies", ""}},
     .err = "failed to parse JSON response: error decoding response body\n",
     .status = 1},
    {.name = "tree_replies_failed",
     .args = {"get-thread-tree", kRepo, "42", "--sort", "activity"},
     .answers = {{200, "{}"}, {500, ""}},
     .requests = {{"GET", kThread42, ""}, {"GET", kThread42 + "/replies?sort=activity", ""}},
     .err = "request failed with status 500 Internal Server Error\n",
     .status = 1},

    // what the parser refuses
    refused("create_kind_is_lower_case", {"create-thread", kRepo, "--title", "T", "--kind", "Task"}),
    refused("create_needs_a_title", {"create-thread", kRepo, "--body", "b"}),
    refused("tree_sort_is_lower_case", {"get-thread-tree", kRepo, "42", "--sort", "Activity"}),
    refused("list_status_outside_the_values", {"list-threads", kRepo, "--status", "opened"}),
    refused("get_needs_a_number", {"get-thread", kRepo}),
    refused("get_number_above_range", {"get-thread", kRepo, "2147483648"}),
    refused("update_negative_number_without_separator", {"update-thread", kRepo, "-7"}),
};

// Each kRows entry becomes one test that runs check_row.
class Threads : public ::testing::TestWithParam<Row> {};
TEST_P(Threads, Row) { check_row(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Table, Threads, ::testing::ValuesIn(kRows), row_name);

// Checks the help of list-threads only: its about line and its long help with examples.
TEST(ThreadsFamily, HelpShowsTheAboutLineAndTheLongHelp) {
    // The long help opens with the about line, and then a blank line separates each paragraph and
    // the examples.
    check_help({.subcommand = "list-threads",
                .about = "List threads for a repo.",
                .long_help = "List threads for a repo.\n"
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
