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
    {"create top level without links", {"create-reply", kRepo, "42", "--kind", "comment", "--body", "hi"}, {},
     {{201, kAnswer}}, {{"POST", kReplies, R"({"kind":"comment","body":"hi"})"}}, kAnswer + "\n", "", 0},
    {"create every key in record order",
     {"create-reply", kRepo, "42", "--link", "commit:abc123", "--body", "x", "--status", "open", "--kind", "review",
      "--parent", "5"},
     {}, {{201, kAnswer}},
     {{"POST", kReplies,
       R"({"parent_reply_number":5,"kind":"review","status":"open","body":"x",)"
       R"("links":[{"kind":"commit","target":"abc123"}]})"}},
     kAnswer + "\n", "", 0},
    {"create links split at first colon in order",
     {"create-reply", kRepo, "42", "--kind", "proposal", "--body", "b", "--link", "path:src/a:b", "--link",
      "Any Kind: x "},
     {}, {{201, kAnswer}},
     {{"POST", kReplies,
       R"({"kind":"proposal","body":"b",)"
       R"("links":[{"kind":"path","target":"src/a:b"},{"kind":"Any Kind","target":" x "}]})"}},
     kAnswer + "\n", "", 0},
    {"create bare slug body from stdin", {"create-reply", "website", "42", "--kind", "comment", "--body", "-"},
     "Looks good\n", {self_answer("ann"), {201, kAnswer}},
     {self_lookup(), {"POST", "/v1/users/ann/repos/website/threads/42/replies",
                      R"({"kind":"comment","body":"Looks good\n"})"}},
     kAnswer + "\n", "", 0},
    {"create link without colon", {"create-reply", kRepo, "42", "--kind", "comment", "--body", "b", "--link", "commit"},
     {}, {}, {}, "", "invalid link 'commit', expected 'kind:target'\n", 1},
    {"create link without kind",
     {"create-reply", kRepo, "42", "--kind", "comment", "--body", "b", "--link", ":abc"}, {},
     {}, {}, "", "invalid link ':abc', expected non-empty kind and target\n", 1},
    {"create first bad link is reported",
     {"create-reply", kRepo, "42", "--kind", "comment", "--body", "b", "--link", "pull:1", "--link", "commit:",
      "--link", "nocolon"},
     {}, {}, {}, "", "invalid link 'commit:', expected non-empty kind and target\n", 1},
    {"create missing body before links",
     {"create-reply", kRepo, "42", "--kind", "comment", "--link", "bad"}, {}, {}, {},
     "", "--body is required\n", 1},
    {"create stdin read before links",
     {"create-reply", kRepo, "42", "--kind", "comment", "--body", "-", "--link", "bad"},
     std::string("\xFF\xFE"), {}, {}, "", "failed to read pull body from stdin\n", 1},
    {"create missing body after self lookup", {"create-reply", "website", "42", "--kind", "comment"}, {},
     {self_answer("ann")}, {self_lookup()}, "", "--body is required\n", 1},

    // list-replies and list-thread-participants
    {"list replies without sort has no query", {"list-replies", kRepo, "42"}, {}, {{200, "[]"}},
     {{"GET", kReplies, ""}}, "[]\n", "", 0},
    {"list replies sort takes hyphen value", {"list-replies", kRepo, "42", "--sort", "-activity"}, {}, {{200, "[]"}},
     {{"GET", kReplies + "?sort=-activity", ""}}, "[]\n", "", 0},
    {"participants without paging has no query", {"list-thread-participants", kRepo, "42"}, {}, {{200, "[]"}},
     {{"GET", kThread + "/participants", ""}}, "[]\n", "", 0},
    {"participants paging", {"list-thread-participants", kRepo, "42", "--per-page", "50", "--page", "2"}, {},
     {{200, "[]"}}, {{"GET", kThread + "/participants?page=2&per_page=50", ""}}, "[]\n", "", 0},

    // one reply
    {"get reply", {"get-reply", kRepo, "42", "5"}, {}, {{200, kAnswer}}, {{"GET", kReply5, ""}}, kAnswer + "\n", "",
     0},
    {"get reply negative numbers", {"get-reply", kRepo, "--", "-42", "-5"}, {}, {{404, ""}},
     {{"GET", "/v1/teams/platform/repos/website/threads/-42/replies/-5", ""}}, "",
     "request failed with status 404 Not Found\n", 1},
    {"update without options sends empty object", {"update-reply", kRepo, "42", "5"}, {}, {{200, kAnswer}},
     {{"PATCH", kReply5, "{}"}}, kAnswer + "\n", "", 0},
    {"update every key in record order",
     {"update-reply", kRepo, "42", "5", "--link", "commit:e9ce311", "--status", "accepted", "--link", "pull:17",
      "--kind", "decision", "--body", "-"},
     "final", {{200, kAnswer}},
     {{"PATCH", kReply5,
       R"({"body":"final","kind":"decision","status":"accepted",)"
       R"("links":[{"kind":"commit","target":"e9ce311"},{"kind":"pull","target":"17"}]})"}},
     kAnswer + "\n", "", 0},
    {"update bad link", {"update-reply", kRepo, "42", "5", "--link", "commit"}, {}, {}, {}, "",
     "invalid link 'commit', expected 'kind:target'\n", 1},
    {"update body stdin not utf8", {"update-reply", kRepo, "42", "5", "--body", "-"}, std::string("a\x80"), {}, {}, "",
     "failed to read pull body from stdin\n", 1},
    {"delete reply", {"delete-reply", kRepo, "42", "5"}, {}, {{204, ""}}, {{"DELETE", kReply5, ""}}, "", "", 0},

    // versions
    {"list versions", {"list-reply-versions", kRepo, "42", "5"}, {}, {{200, "[]"}},
     {{"GET", kReply5 + "/versions", ""}}, "[]\n", "", 0},
    {"get version", {"get-reply-version", "ann/website", "42", "5", "2"}, {}, {{200, kAnswer}},
     {{"GET", "/v1/users/ann/repos/website/threads/42/replies/5/versions/2", ""}}, kAnswer + "\n", "", 0},
    {"delete version failed", {"delete-reply-version", kRepo, "42", "5", "2"}, {}, {{409, "in use"}},
     {{"DELETE", kReply5 + "/versions/2", ""}}, "", "in use\nrequest failed with status 409 Conflict\n", 1},
};

TEST(RepliesFamily, SendsAndPrintsExactly) {
    for (const Row& row : kRows) check_row(row);
}

TEST(RepliesFamily, ParserRefusesWhatTheDefinitionsForbid) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"create-reply", kRepo, "42", "--body", "hi"},
             {"create-reply", kRepo, "42", "--kind", "Comment", "--body", "hi"},
             {"update-reply", kRepo, "42", "5", "--status", "closed"},
             {"list-replies", kRepo, "42", "--sort", "newest"},
             {"get-reply-version", kRepo, "42", "5"},
             {"list-thread-participants", kRepo, "42", "--page", "-1"},
         }) {
        check_row(refused("", args));
    }
}

TEST(RepliesFamily, HelpShowsTheAboutLineAndTheLongHelp) {
    expect_help("create-reply", "Create a reply on a thread.",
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
                "  create-reply website 42 --kind proposal --body \"New approach\" --link path:src/main");
    // No long help of its own: the about line stands in for it.
    expect_help("list-thread-participants", "List participants for a thread", "List participants for a thread");
}

}  // namespace
}  // namespace quarnel::testing
