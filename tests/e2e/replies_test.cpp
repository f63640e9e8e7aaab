// End-to-end table of the reply, participant and reply-version subcommands.

#include "threads_table.hpp"

namespace quarnel::testing::threads {
namespace {

const std::string kRepo = "teams/platform/website";
const std::string kThread = "/v1/teams/platform/repos/website/threads/42";
const std::string kReplies = kThread + "/replies";
const std::string kReply5 = kReplies + "/5";
const std::string kAnswer = R"({"reply_number":5})";

const std::vector<Row> kRows = {
    // create-reply
    {"CreateTopLevelWithoutLinks", {"create-reply", kRepo, "42", "--kind", "comment", "--body", "hi"}, {},
     {reply(201, kAnswer)}, {{"POST", kReplies, R"({"kind":"comment","body":"hi"})"}}, kAnswer + "\n", "", 0},
    {"CreateEveryKeyInRecordOrder",
     {"create-reply", kRepo, "42", "--link", "commit:abc123", "--body", "x", "--status", "open", "--kind", "review",
      "--parent", "5"},
     {}, {reply(201, kAnswer)},
     {{"POST", kReplies,
       R"({"parent_reply_number":5,"kind":"review","status":"open","body":"x","links":[{"kind":"commit","target":"abc123"}]})"}},
     kAnswer + "\n", "", 0},
    {"CreateLinksSplitAtFirstColonInOrder",
     {"create-reply", kRepo, "42", "--kind", "proposal", "--body", "b", "--link", "path:src/a:b", "--link",
      "Any Kind: x "},
     {}, {reply(201, kAnswer)},
     {{"POST", kReplies,
       R"({"kind":"proposal","body":"b","links":[{"kind":"path","target":"src/a:b"},{"kind":"Any Kind","target":" x "}]})"}},
     kAnswer + "\n", "", 0},
    {"CreateBareSlugBodyFromStdin", {"create-reply", "website", "42", "--kind", "comment", "--body", "-"},
     "Looks good\n", {reply(200, kSelfAnswer), reply(201, kAnswer)},
     {self_lookup(), {"POST", "/v1/users/alice/repos/website/threads/42/replies",
                      R"({"kind":"comment","body":"Looks good\n"})"}},
     kAnswer + "\n", "", 0},
    {"CreateLinkWithoutColon", {"create-reply", kRepo, "42", "--kind", "comment", "--body", "b", "--link", "commit"},
     {}, {}, {}, "", "invalid link 'commit', expected 'kind:target'\n", 1},
    {"CreateLinkWithoutKind", {"create-reply", kRepo, "42", "--kind", "comment", "--body", "b", "--link", ":abc"}, {},
     {}, {}, "", "invalid link ':abc', expected non-empty kind and target\n", 1},
    {"CreateFirstBadLinkIsReported",
     {"create-reply", kRepo, "42", "--kind", "comment", "--body", "b", "--link", "pull:1", "--link", "commit:",
      "--link", "nocolon"},
     {}, {}, {}, "", "invalid link 'commit:', expected non-empty kind and target\n", 1},
    {"CreateMissingBodyBeforeLinks", {"create-reply", kRepo, "42", "--kind", "comment", "--link", "bad"}, {}, {}, {},
     "", "--body is required\n", 1},
    {"CreateStdinReadBeforeLinks", {"create-reply", kRepo, "42", "--kind", "comment", "--body", "-", "--link", "bad"},
     std::string("\xFF\xFE"), {}, {}, "", "failed to read pull body from stdin\n", 1},
    {"CreateMissingBodyAfterSelfLookup", {"create-reply", "website", "42", "--kind", "comment"}, {},
     {reply(200, kSelfAnswer)}, {self_lookup()}, "", "--body is required\n", 1},
    {"CreateRequiresKind", {"create-reply", kRepo, "42", "--body", "hi"}, {}, {}, {}, "", "--kind",
     kParserRefusal},
    {"CreateRefusesCapitalisedKind", {"create-reply", kRepo, "42", "--kind", "Comment", "--body", "hi"}, {}, {}, {},
     "", "Comment", kParserRefusal},

    // list-replies and list-thread-participants
    {"ListRepliesWithoutSortHasNoQuery", {"list-replies", kRepo, "42"}, {}, {reply(200, "[]")},
     {{"GET", kReplies, ""}}, "[]\n", "", 0},
    {"ListRepliesSortTakesHyphenValue", {"list-replies", kRepo, "42", "--sort", "-activity"}, {}, {reply(200, "[]")},
     {{"GET", kReplies + "?sort=-activity", ""}}, "[]\n", "", 0},
    {"ParticipantsWithoutPagingHasNoQuery", {"list-thread-participants", kRepo, "42"}, {}, {reply(200, "[]")},
     {{"GET", kThread + "/participants", ""}}, "[]\n", "", 0},
    {"ParticipantsPaging", {"list-thread-participants", kRepo, "42", "--per-page", "50", "--page", "2"}, {},
     {reply(200, "[]")}, {{"GET", kThread + "/participants?page=2&per_page=50", ""}}, "[]\n", "", 0},

    // one reply
    {"GetReply", {"get-reply", kRepo, "42", "5"}, {}, {reply(200, kAnswer)}, {{"GET", kReply5, ""}}, kAnswer + "\n", "",
     0},
    {"GetReplyNegativeNumbers", {"get-reply", kRepo, "--", "-42", "-5"}, {}, {reply(404, "")},
     {{"GET", "/v1/teams/platform/repos/website/threads/-42/replies/-5", ""}}, "",
     "request failed with status 404 Not Found\n", 1},
    {"UpdateWithoutOptionsSendsEmptyObject", {"update-reply", kRepo, "42", "5"}, {}, {reply(200, kAnswer)},
     {{"PATCH", kReply5, "{}"}}, kAnswer + "\n", "", 0},
    {"UpdateEveryKeyInRecordOrder",
     {"update-reply", kRepo, "42", "5", "--link", "commit:e9ce311", "--status", "accepted", "--link", "pull:17",
      "--kind", "decision", "--body", "-"},
     "final", {reply(200, kAnswer)},
     {{"PATCH", kReply5,
       R"({"body":"final","kind":"decision","status":"accepted","links":[{"kind":"commit","target":"e9ce311"},{"kind":"pull","target":"17"}]})"}},
     kAnswer + "\n", "", 0},
    {"UpdateBadLink", {"update-reply", kRepo, "42", "5", "--link", "commit"}, {}, {}, {}, "",
     "invalid link 'commit', expected 'kind:target'\n", 1},
    {"UpdateBodyStdinNotUtf8", {"update-reply", kRepo, "42", "5", "--body", "-"}, std::string("a\x80"), {}, {}, "",
     "failed to read pull body from stdin\n", 1},
    {"DeleteReply", {"delete-reply", kRepo, "42", "5"}, {}, {reply(204, "")}, {{"DELETE", kReply5, ""}}, "", "", 0},

    // versions
    {"ListVersions", {"list-reply-versions", kRepo, "42", "5"}, {}, {reply(200, "[]")},
     {{"GET", kReply5 + "/versions", ""}}, "[]\n", "", 0},
    {"GetVersion", {"get-reply-version", "alice/website", "42", "5", "2"}, {}, {reply(200, kAnswer)},
     {{"GET", "/v1/users/alice/repos/website/threads/42/replies/5/versions/2", ""}}, kAnswer + "\n", "", 0},
    {"GetVersionRequiresVersion", {"get-reply-version", kRepo, "42", "5"}, {}, {}, {}, "", "VERSION",
     kParserRefusal},
    {"DeleteVersionFailed", {"delete-reply-version", kRepo, "42", "5", "2"}, {}, {reply(409, "in use")},
     {{"DELETE", kReply5 + "/versions/2", ""}}, "", "in use\nrequest failed with status 409 Conflict\n", 1},
};

class RepliesTable : public ::testing::TestWithParam<Row> {};

TEST_P(RepliesTable, SendsAndPrintsExactly) { check_row(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Replies, RepliesTable, ::testing::ValuesIn(kRows), row_name);

TEST(RepliesHelp, LongHelpOrAboutLineAlone) {
    check_help({"create-reply", "--help"},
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
               "  create-reply website 42 --kind proposal --body \"New approach\" --link path:src/main",
               "create-reply [OPTIONS] --kind <KIND> <REPO> <NUMBER>");
    check_help({"list-thread-participants", "--help"}, "List participants for a thread",
               "list-thread-participants [OPTIONS] <REPO> <NUMBER>");
}

}  // namespace
}  // namespace quarnel::testing::threads
