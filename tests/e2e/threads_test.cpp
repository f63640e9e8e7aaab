// End-to-end table of the thread subcommands.

#include "threads_table.hpp"

namespace quarnel::testing::threads {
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
    {"ListNoOptionOpensEmptyQuery", {"list-threads", kRepo}, {}, {reply(200, "[]")},
     {{"GET", kThreads + "?", ""}}, "[]\n", "", 0},
    {"ListSortBeforeFilters",
     {"list-threads", kRepo, "--status", "open", "--status", "draft", "--sort", "-activity"}, {}, {reply(200, "[]")},
     {{"GET", kThreads + "?sort=-activity&status=open&status=draft", ""}}, "[]\n", "", 0},
    {"ListFiltersInFixedOrder",
     {"list-threads", kRepo, "--size", "small", "--kind", "task", "--priority", "now", "--page", "2", "--kind",
      "change"},
     {}, {reply(200, "[]")},
     {{"GET", kThreads + "?page=2&priority=now&kind=task&kind=change&size=small", ""}}, "[]\n", "", 0},
    {"ListSearchIsEncodedAndLast",
     {"list-threads", kRepo, "--search", "auth token&x", "--status", "open", "--per-page", "0"}, {}, {reply(200, "[]")},
     {{"GET", kThreads + "?per_page=0&status=open&search=auth+token%26x", ""}}, "[]\n", "", 0},
    {"ListEmptySearchIsSent", {"list-threads", kRepo, "--search", ""}, {}, {reply(200, "[]")},
     {{"GET", kThreads + "?search=", ""}}, "[]\n", "", 0},
    {"ListBareSlugLooksUpSelfFirst", {"list-threads", "website"}, {}, {reply(200, kSelfAnswer), reply(200, "[]")},
     {self_lookup(), {"GET", "/v1/users/alice/repos/website/threads?", ""}}, "[]\n", "", 0},
    {"ListFailedSelfLookupSendsNothingMore", {"list-threads", "website"}, {}, {reply(401, "no token")},
     {self_lookup()}, "", "no token\nrequest failed with status 401 Unauthorized\n", 1},
    {"ListInvalidLocatorSendsNothing", {"list-threads", "a b"}, {}, {}, {}, "",
     "invalid repo locator 'a b', expected 'teams/<team_slug>/<repo_slug>', '<username>/<repo_slug>', or "
     "'<repo_slug>'\n",
     1},

    // create-thread
    {"CreateKeysInRecordOrder",
     {"create-thread", kRepo, "--size", "large", "--priority", "now", "--status", "open", "--kind", "task", "--body",
      "Text", "--title", "Add search"},
     {}, {reply(201, kAnswer)},
     {{"POST", kThreads,
       R"({"title":"Add search","body":"Text","kind":"task","status":"open","priority":"now","size":"large"})"}},
     kAnswer + "\n", "", 0},
    {"CreateOptionalKeysLeftOut", {"create-thread", kRepo, "--title", "", "--body", " -"}, {}, {reply(201, kAnswer)},
     {{"POST", kThreads, R"({"title":"","body":" -"})"}}, kAnswer + "\n", "", 0},
    {"CreateWithoutBodyFails", {"create-thread", kRepo, "--title", "T"}, {}, {}, {}, "", "--body is required\n", 1},
    {"CreateWithoutBodyAfterSelfLookup", {"create-thread", "website", "--title", "T"}, {}, {reply(200, kSelfAnswer)},
     {self_lookup()}, "", "--body is required\n", 1},
    {"CreateBodyFromStdinKeepsNewline", {"create-thread", "website", "--title", "Add search", "--body", "-"},
     "Description\n", {reply(200, kSelfAnswer), reply(201, kAnswer)},
     {self_lookup(), {"POST", "/v1/users/alice/repos/website/threads", R"({"title":"Add search","body":"Description\n"})"}},
     kAnswer + "\n", "", 0},
    {"CreateBodyFromEmptyStdin", {"create-thread", kRepo, "--title", "T", "--body", "-"}, "", {reply(201, kAnswer)},
     {{"POST", kThreads, R"({"title":"T","body":""})"}}, kAnswer + "\n", "", 0},
    {"CreateBodyStdinNotUtf8", {"create-thread", kRepo, "--title", "T", "--body", "-"}, kNotUtf8, {}, {}, "",
     "failed to read pull body from stdin\n", 1},
    {"CreateRefusesCapitalisedKind", {"create-thread", kRepo, "--title", "T", "--kind", "Task"}, {}, {}, {}, "", "Task",
     kParserRefusal},

    // update-thread
    {"UpdateWithoutOptionsSendsEmptyObject", {"update-thread", kRepo, "42"}, {}, {reply(200, kAnswer)},
     {{"PATCH", kThread42, "{}"}}, kAnswer + "\n", "", 0},
    {"UpdateEveryFieldBodyFromStdin",
     {"update-thread", kRepo, "--status", "done", "--body", "-", "--title", "New", "--size", "small", "--kind",
      "change", "--priority", "later", "--", "-7"},
     "no newline \t\"end\"", {reply(200, kAnswer)},
     {{"PATCH", kThreads + "/-7",
       R"({"title":"New","body":"no newline \t\"end\"","kind":"change","status":"done","priority":"later","size":"small"})"}},
     kAnswer + "\n", "", 0},
    {"UpdateBodyStdinNotUtf8", {"update-thread", kRepo, "42", "--body", "-"}, kNotUtf8, {}, {}, "",
     "failed to read pull body from stdin\n", 1},

    // delete-thread and get-thread
    {"DeleteEmptyAnswerPrintsNothing", {"delete-thread", kRepo, "42"}, {}, {reply(204, "")},
     {{"DELETE", kThread42, ""}}, "", "", 0},
    {"GetThread", {"get-thread", "alice/website", "42"}, {}, {reply(200, kAnswer)},
     {{"GET", "/v1/users/alice/repos/website/threads/42", ""}}, kAnswer + "\n", "", 0},
    {"GetThreadMissing", {"get-thread", kRepo, "42"}, {}, {reply(404, "not found")}, {{"GET", kThread42, ""}}, "",
     "not found\nrequest failed with status 404 Not Found\n", 1},

    // get-thread-tree
    {"TreeAssemblesBothAnswers", {"get-thread-tree", kRepo, "42"}, {}, {reply(200, kTreeThread), reply(200, kTreeReplies)},
     {{"GET", kThread42, ""}, {"GET", kThread42 + "/replies", ""}},
     R"({"replies":)" + kTreeRepliesPrinted + R"(,"thread":)" + kTreeThreadPrinted + "}\n", "", 0},
    {"TreeSortGoesOnRepliesOnly", {"get-thread-tree", kRepo, "42", "--sort", "-created"}, {},
     {reply(200, R"("closed")"), reply(200, "null")},
     {{"GET", kThread42, ""}, {"GET", kThread42 + "/replies?sort=-created", ""}},
     R"({"replies":null,"thread":"closed"})" "\n", "", 0},
    {"TreeMissingThreadSendsNoRepliesRequest", {"get-thread-tree", kRepo, "42"}, {}, {reply(404, "gone")},
     {{"GET", kThread42, ""}}, "", "gone\nrequest failed with status 404 Not Found\n", 1},
    {"TreeRepliesNotJson", {"get-thread-tree", kRepo, "42"}, {}, {reply(200, "{}"), reply(200, "[1,]")},
     {{"GET", kThread42, ""}, {"GET", kThread42 + "/replies", ""}}, "",
     "failed to parse JSON response: error decoding response body\n", 1},
    {"TreeRepliesFailed", {"get-thread-tree", kRepo, "42", "--sort", "activity"}, {}, {reply(200, "{}"), reply(500, "")},
     {{"GET", kThread42, ""}, {"GET", kThread42 + "/replies?sort=activity", ""}}, "",
     "request failed with status 500 Internal Server Error\n", 1},
    {"TreeRefusesUnknownSort", {"get-thread-tree", kRepo, "42", "--sort", "Activity"}, {}, {}, {}, "", "Activity",
     kParserRefusal},
};

class ThreadsTable : public ::testing::TestWithParam<Row> {};

TEST_P(ThreadsTable, SendsAndPrintsExactly) { check_row(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Threads, ThreadsTable, ::testing::ValuesIn(kRows), row_name);

TEST(ThreadsHelp, LongHelpWithHelpAboutLineWithH) {
    check_help({"list-threads", "--help"},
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
               "  list-threads website --search \"auth token\" --status open",
               "list-threads [OPTIONS] <REPO>");
    check_help({"get-thread-tree", "-h"}, "Get a thread and its replies.", "get-thread-tree [OPTIONS] <REPO> <NUMBER>");
}

}  // namespace
}  // namespace quarnel::testing::threads
