// End-to-end table of the pull review subcommands.

#include "support/family_table.hpp"

namespace quarnel::testing {
namespace {

const std::string kRepo = "teams/platform/website";
const std::string kReviews = "/v1/teams/platform/repos/website/pulls/17/reviews";
const std::string kAliceReviews = "/v1/users/alice/repos/website/pulls/17/reviews";
const std::string kAnswer = R"({"uuid":"review-uuid-abc"})";
const std::string kPrinted = kAnswer + "\n";

// The whole long help, byte for byte: the catalogue's texts inside the parser's layout.
const std::string kCreatePullReviewHelp = R"help(Create a pull review.

Creates a review for the authenticated user on the specified
pull. The body can be provided inline or piped from stdin with
`--body -`.

A review is the only way to say something on a pull; pulls have no
separate comments. Use `--status open` for a remark or question that
is neither an approval nor a change request.

A pull carries at most one review per user. To say something more,
revise yours with update-pull-review rather than creating a second.

Examples:

  create-pull-review website 17 --status approved --body "LGTM"
  create-pull-review website 17 --status open --body "Why the retry here?"
  echo "Looks good" | create-pull-review website 17 --status approved --body -

Usage: quarnel-cli create-pull-review [OPTIONS] --status <STATUS> <REPO> <NUMBER>

Arguments:
  <REPO>
          Repo locator

  <NUMBER>
          Pull number

Options:
      --status <STATUS>
          Review status

          [possible values: open, approved, changes, closed]

      --body <BODY>
          Review body. Pass '-' to read from stdin

  -h, --help
          Print help (see a summary with '-h')
)help";

const std::vector<Row> kRows = {
    // list-pull-reviews
    {"ListBareSlug", {"list-pull-reviews", "website", "17"}, {}, {self_answer("alice"), {200, "[]"}},
     {self_lookup(), {"GET", kAliceReviews, ""}}, "[]\n", "", 0},
    refused("ListHasNoPaging", {"list-pull-reviews", kRepo, "17", "--page", "2"}, "--page"),

    // get-pull-review
    {"GetIdAsTyped", {"get-pull-review", kRepo, "17", "ABC"}, {}, {{200, kAnswer}}, {{"GET", kReviews + "/ABC", ""}},
     kPrinted, "", 0},
    {"GetIdIsOnePathSegment", {"get-pull-review", kRepo, "17", "../../x?y"}, {}, {{404, ""}},
     {{"GET", kReviews + "/..%2F..%2Fx%3Fy", ""}}, "", "request failed with status 404 Not Found\n", 1},
    {"GetDotDotIdSendsNothing", {"get-pull-review", kRepo, "17", ".."}, {}, {}, {}, "",
     "invalid path segment '..'\n", 1},
    refused("GetWithoutId", {"get-pull-review", kRepo, "17"}, "<REVIEW_UUID>"),

    // create-pull-review
    {"CreateInline", {"create-pull-review", kRepo, "17", "--body", "LGTM", "--status", "approved"}, {},
     {{201, kAnswer}}, {{"POST", kReviews, R"({"status":"approved","body":"LGTM"})"}}, kPrinted, "", 0},
    {"CreateBodyFromStdin", {"create-pull-review", kRepo, "17", "--status", "approved", "--body", "-"},
     "Looks good\n", {{201, kAnswer}}, {{"POST", kReviews, R"({"status":"approved","body":"Looks good\n"})"}},
     kPrinted, "", 0},
    {"CreateEmptyBodyIsAccepted", {"create-pull-review", kRepo, "17", "--status", "open", "--body", ""}, {},
     {{201, kAnswer}}, {{"POST", kReviews, R"({"status":"open","body":""})"}}, kPrinted, "", 0},
    {"CreateWithoutBodyAfterSelfLookup", {"create-pull-review", "website", "17", "--status", "approved"}, {},
     {self_answer("alice")}, {self_lookup()}, "", "--body is required\n", 1},
    {"CreateWithoutBodySendsNothing", {"create-pull-review", kRepo, "17", "--status", "approved"}, {}, {}, {}, "",
     "--body is required\n", 1},
    {"CreateBodyNotUtf8", {"create-pull-review", kRepo, "17", "--status", "open", "--body", "-"},
     std::string("\xFF"), {}, {}, "", "failed to read pull body from stdin\n", 1},
    refused("CreateWithoutStatus", {"create-pull-review", kRepo, "17", "--body", "x"}, "--status"),
    refused("CreateStatusIsCaseSensitive",
            {"create-pull-review", kRepo, "17", "--status", "APPROVED", "--body", "x"}, "APPROVED"),

    // update-pull-review
    {"UpdateNoOptionSendsEmptyObject", {"update-pull-review", kRepo, "17", "review-uuid-abc"}, {}, {{200, kAnswer}},
     {{"PUT", kReviews + "/review-uuid-abc", "{}"}}, kPrinted, "", 0},
    {"UpdateStatusAlone", {"update-pull-review", kRepo, "17", "R", "--status", "changes"}, {}, {{200, kAnswer}},
     {{"PUT", kReviews + "/R", R"({"status":"changes"})"}}, kPrinted, "", 0},
    {"UpdateBodyFromStdin", {"update-pull-review", kRepo, "17", "R", "--body", "-", "--status", "closed"},
     "Withdrawn\n", {{200, kAnswer}}, {{"PUT", kReviews + "/R", R"({"status":"closed","body":"Withdrawn\n"})"}},
     kPrinted, "", 0},

    // delete-pull-review
    {"DeleteEmptyAnswerPrintsNothing", {"delete-pull-review", "website", "17", "review-uuid-abc"}, {},
     {self_answer("alice"), {204, ""}}, {self_lookup(), {"DELETE", kAliceReviews + "/review-uuid-abc", ""}}, "", "",
     0},
    {"DeleteAnswerIsPrinted", {"delete-pull-review", kRepo, "17", "R"}, {}, {{200, R"({"deleted":true})"}},
     {{"DELETE", kReviews + "/R", ""}}, "{\"deleted\":true}\n", "", 0},
    {"DeleteForbidden", {"delete-pull-review", kRepo, "17", "R"}, {}, {{403, "not yours"}},
     {{"DELETE", kReviews + "/R", ""}}, "", "not yours\nrequest failed with status 403 Forbidden\n", 1},

    // help
    {"LongHelp", {"create-pull-review", "--help"}, {}, {}, {}, kCreatePullReviewHelp, "", 0},
};

class PullReviewsTable : public ::testing::TestWithParam<Row> {};

TEST_P(PullReviewsTable, SendsAndPrintsExactly) { check_row(GetParam()); }

INSTANTIATE_TEST_SUITE_P(PullReviews, PullReviewsTable, ::testing::ValuesIn(kRows), row_name);

}  // namespace
}  // namespace quarnel::testing
