/*
 * Builds cli::ArgList entries for the five pull-review subcommands and exposes each as a
 * SubcommandDef of name, short help, long help and define function. Every command starts with the
 * repo and pull-number positionals. Get, update and delete also take a review UUID through
 * add_review_locator. Create and update share the status and body entries, but only create marks
 * status required, so an update can change the body alone.
 */
#include "catalogue/catalogue.hpp"
#include "cli/values.hpp"

namespace quarnel::catalogue {

// Both help strings are shared by create and update. In the body help, '-' selects stdin, as in
// the create example that pipes text in with --body -.
constexpr std::string_view kStatusHelp = "Review status";
constexpr std::string_view kBodyHelp = "Review body. Pass '-' to read from stdin";

static void add_repo_and_number(cli::ArgList& args) {
    // Entries are pushed in positional order, repo then number, matching examples such as
    // list-pull-reviews website 17.
    args.push_back({.id = "repo", .long_name = {}, .value_name = "REPO", .required = true, .help = "Repo locator"});
    // The pull number is typed as cli::vt::i32 rather than text.
    args.push_back({.id = "number",
                    .long_name = {},
                    .value_name = "NUMBER",
                    .type = &cli::vt::i32,
                    .required = true,
                    .help = "Pull number"});
}

// Appends the review UUID after repo and number, giving the three-position form used in
// get-pull-review website 17 review-uuid-abc.
static void add_review_locator(cli::ArgList& args) {
    add_repo_and_number(args);
    args.push_back(
        {.id = "review_uuid", .long_name = {}, .value_name = "REVIEW_UUID", .required = true, .help = "Review uuid"});
}

static void add_body(cli::ArgList& args) {
    args.push_back({.id = "body", .long_name = "body", .value_name = "BODY", .help = kBodyHelp});
}

static void define_list_pull_reviews(cli::ArgList& args) { add_repo_and_number(args); }

static void define_get_pull_review(cli::ArgList& args) { add_review_locator(args); }

static void define_create_pull_review(cli::ArgList& args) {
    add_repo_and_number(args);
    // Status is typed by cli::value_type_of<cli::PullReviewStatus> and marked required. The create
    // help names open for a plain remark.
    args.push_back({.id = "status",
                    .long_name = "status",
                    .value_name = "STATUS",
                    .type = &cli::value_type_of<cli::PullReviewStatus>,
                    .required = true,
                    .help = kStatusHelp});
    // Body has no required mark and a flag of its own, so it may be omitted or given as '-'.
    add_body(args);
}

static void define_update_pull_review(cli::ArgList& args) {
    add_review_locator(args);
    // The same status entry without required, so an update can change the body alone, since only
    // provided fields are changed.
    args.push_back({.id = "status",
                    .long_name = "status",
                    .value_name = "STATUS",
                    .type = &cli::value_type_of<cli::PullReviewStatus>,
                    .help = kStatusHelp});
    add_body(args);
}

static void define_delete_pull_review(cli::ArgList& args) { add_review_locator(args); }

const cli::SubcommandDef list_pull_reviews = {
    "list-pull-reviews",
    "List pull reviews for a pull.",
    "List pull reviews for a pull.\n"
    "\n"
    "Example:\n"
    "\n"
    "  list-pull-reviews website 17",
    define_list_pull_reviews};

const cli::SubcommandDef get_pull_review = {
    "get-pull-review",
    "Fetch one pull review by uuid.",
    "Fetch one pull review by uuid.\n"
    "\n"
    "Example:\n"
    "\n"
    "  get-pull-review website 17 review-uuid-abc",
    define_get_pull_review};

const cli::SubcommandDef create_pull_review = {
    "create-pull-review",
    "Create a pull review.",
    "Create a pull review.\n"
    "\n"
    "Creates a review for the authenticated user on the specified\n"
    "pull. The body can be provided inline or piped from stdin with\n"
    "`--body -`.\n"
    "\n"
    "A review is the only way to say something on a pull; pulls have no\n"
    "separate comments. Use `--status open` for a remark or question that\n"
    "is neither an approval nor a change request.\n"
    "\n"
    "A pull carries at most one review per user. To say something more,\n"
    "revise yours with update-pull-review rather than creating a second.\n"
    "\n"
    "Examples:\n"
    "\n"
    "  create-pull-review website 17 --status approved --body \"LGTM\"\n"
    "  create-pull-review website 17 --status open --body \"Why the retry here?\"\n"
    "  echo \"Looks good\" | create-pull-review website 17 --status approved --body -",
    define_create_pull_review};

const cli::SubcommandDef update_pull_review = {
    "update-pull-review",
    "Update a pull review.",
    "Update a pull review.\n"
    "\n"
    "Updates an existing review. Only provided fields are changed.\n"
    "Requires that the authenticated user created the review.\n"
    "The body can be provided inline or piped from stdin with `--body -`.\n"
    "\n"
    "Example:\n"
    "\n"
    "  update-pull-review website 17 review-uuid-abc --status approved",
    define_update_pull_review};

const cli::SubcommandDef delete_pull_review = {
    "delete-pull-review",
    "Delete a pull review.",
    "Delete a pull review.\n"
    "\n"
    "Marks an existing review deleted. The caller must be the review\n"
    "author, the repo owner, or staff.\n"
    "\n"
    "Example:\n"
    "\n"
    "  delete-pull-review website 17 review-uuid-abc",
    define_delete_pull_review};

}  // namespace quarnel::catalogue
