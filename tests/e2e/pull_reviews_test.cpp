// End-to-end table of the pull review subcommands.

#include "support/family_table.hpp"

namespace quarnel::testing {
namespace {

// A full team locator, so rows using it need no self lookup and send only the review request.
const std::string kRepo = "teams/platform/website";
// Reviews of pull 17 in the team repo; a review id is appended as one more path segment.
const std::string kReviews = "/v1/teams/platform/repos/website/pulls/17/reviews";
// Target for the bare slug "website", used only after the self lookup has answered with alice.
const std::string kAliceReviews = "/v1/users/alice/repos/website/pulls/17/reviews";
const std::string kAnswer = R"({"uuid":"review-uuid-abc"})";
// Successful answers are printed with one trailing newline.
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

// Each row is one test case named by its .name. A review id is one path segment: "../../x?y" is
// encoded and sent, but ".." alone is refused before sending. --body - reads standard input, and
// an empty --body is sent as an empty string. A missing --body is reported after the self lookup
// for a bare slug, but before any request for a full locator. Status values are lower-case only.
// Update without options sends {}. status comes before body in the JSON whatever the option order,
// and an empty 204 answer prints nothing.
const std::vector<Row> kRows = {
    // list-pull-reviews
    {.name = "ListBareSlug",
     .args = {"list-pull-reviews", "website", "17"},
     .answers = {self_answer("alice"), {200, "[]"}},
     .requests = {self_lookup(), {"GET", kAliceReviews, ""}},
     .out = "[]\n"},
    refused("ListHasNoPaging", {"list-pull-reviews", kRepo, "17", "--page", "2"}, "--page"),

    // get-pull-review
    {.name = "GetIdAsTyped",
     .args = {"get-pull-review", kRepo, "17", "ABC"},
     .answers = {{200, kAnswer}},
     .requests = {{"GET", kReviews + "/ABC", ""}},
     .out = kPrinted},
    {.name = "GetIdIsOnePathSegment",
     .args = {"get-pull-review", kRepo, "17", "../../x?y"},
     .answers = {{404, ""}},
     .requests = {{"GET", kReviews + "/..%2F..%2Fx%3Fy", ""}},
     .err = "request failed with status 404 Not Found\n",
     .status = 1},
    {.name = "GetDotDotIdSendsNothing",
     .args = {"get-pull-review", kRepo, "17", ".."},
     .err = "invalid path segment '..'\n",
     .status = 1},
    refused("GetWithoutId", {"get-pull-review", kRepo, "17"}, "<REVIEW_UUID>"),

    // create-pull-review
    {.name = "CreateInline",
     .args = {"create-pull-review", kRepo, "17", "--body", "LGTM", "--status", "approved"},
     .answers = {{201, kAnswer}},
     .requests = {{"POST", kReviews, R"({"status":"approved","body":"LGTM"})"}},
     .out = kPrinted},
    {.name = "CreateBodyFromStdin",
     .args = {"create-pull-review", kRepo, "17", "--status", "approved", "--body", "-"},
     .stdin_text = "Looks good\n",
     .answers = {{201, kAnswer}},
     .requests = {{"POST", kReviews, R"({"status":"approved","body":"Looks good\n"})"}},
     .out = kPrinted},
    {.name = "CreateEmptyBodyIsAccepted",
     .args = {"create-pull-review", kRepo, "17", "--status", "open", "--body", ""},
     .answers = {{201, kAnswer}},
     .requests = {{"POST", kReviews, R"({"status":"open","body":""})"}},
     .out = kPrinted},
    {.name = "CreateWithoutBodyAfterSelfLookup",
     .args = {"create-pull-review", "website", "17", "--status", "approved"},
     .answers = {self_answer("alice")},
     .requests = {self_lookup()},
     .err = "--body is required\n",
     .status = 1},
    {.name = "CreateWithoutBodySendsNothing",
     .args = {"create-pull-review", kRepo, "17", "--status", "approved"},
     .err = "--body is required\n",
     .status = 1},
    {.name = "CreateBodyNotUtf8",
     .args = {"create-pull-review", kRepo, "17", "--status", "open", "--body", "-"},
     .stdin_text = std::string("\xFF"),
     .err = "failed to read pull body from stdin\n",
     .status = 1},
    refused("CreateWithoutStatus", {"create-pull-review", kRepo, "17", "--body", "x"}, "--status"),
    refused("CreateStatusIsCaseSensitive",
            {"create-pull-review", kRepo, "17", "--status", "APPROVED", "--body", "x"}, "APPROVED"),

    // update-pull-review
    {.name = "UpdateNoOptionSendsEmptyObject",
     .args = {"update-pull-review", kRepo, "17", "review-uuid-abc"},
     .answers = {{200, kAnswer}},
     .requests = {{"PUT", kReviews + "/review-uuid-abc", "{}"}},
     .out = kPrinted},
    {.name = "UpdateStatusAlone",
     .args = {"update-pull-review", kRepo, "17", "R", "--status", "changes"},
     .answers = {{200, kAnswer}},
     .requests = {{"PUT", kReviews + "/R", R"({"status":"changes"})"}},
     .out = kPrinted},
    {.name = "UpdateBodyFromStdin",
     .args = {"update-pull-review", kRepo, "17", "R", "--body", "-", "--status", "closed"},
     .stdin_text = "Withdrawn\n",
     .answers = {{200, kAnswer}},
     .requests = {{"PUT", kReviews + "/R", R"({"status":"closed","body":"Withdrawn\n"})"}},
     .out = kPrinted},

    // delete-pull-review
    {.name = "DeleteEmptyAnswerPrintsNothing",
     .args = {"delete-pull-review", "website", "17", "review-uuid-abc"},
     .answers = {self_answer("alice"), {204, ""}},
     .requests = {self_lookup(), {"DELETE", kAliceReviews + "/review-uuid-abc", ""}}},
    {.name = "DeleteAnswerIsPrinted",
     .args = {"delete-pull-review", kRepo, "17", "R"},
     .answers = {{200, R"({"deleted":true})"}},
     .requests = {{"DELETE", kReviews + "/R", ""}},
     .out = "{\"deleted\":true}\n"},
    {.name = "DeleteForbidden",
     .args = {"delete-pull-review", kRepo, "17", "R"},
     .answers = {{403, "not yours"}},
     .requests = {{"DELETE", kReviews + "/R", ""}},
     .err = "not yours\nrequest failed with status 403 Forbidden\n",
     .status = 1},

    // help
    {.name = "LongHelp",
     .args = {"create-pull-review", "--help"},
     .out = kCreatePullReviewHelp},
};

// Empty fixture; the parameter carries the whole Row.
class PullReviewsTable : public ::testing::TestWithParam<Row> {};

// Each row is checked on its own, so one failing row does not hide the others.
TEST_P(PullReviewsTable, SendsAndPrintsExactly) { check_row(GetParam()); }

// row_name takes each test's name from .name, so names must be unique and made only of letters,
// digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(PullReviews, PullReviewsTable, ::testing::ValuesIn(kRows), row_name);

}  // namespace
}  // namespace quarnel::testing
