/*
 * Declares the pull-review subcommands as record structs whose static bind registers members on a
 * builder by member pointer. The templates in pull_reviews build up in layers. bind_pull_locator
 * adds repo and number, bind_review_locator adds the review UUID after them, and
 * bind_review_fields adds the status and body options. Create uses the pull locator and the review
 * fields. Update uses the review locator and the same fields, but holds status as std::optional so
 * it may be left out.
 */
#pragma once
// Pull reviews: list, fetch, create, update and delete the reviews of one pull.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/arguments/values.hpp"
#include "cli/engine/bind.hpp"

namespace quarnel::cli {

namespace pull_reviews {

// Shared help for the status option, which CreatePullReview and UpdatePullReview both bind through
// bind_review_fields.
inline constexpr std::string_view kStatusHelp = "Review status";

template <class Record>
void bind_pull_locator(auto& arguments) {
    // repo is bound before number, giving the positional order of examples such as website 17.
    arguments.positional(&Record::repo, {.id = "repo", .help = "Repo locator"});
    arguments.positional(&Record::number, {.id = "number", .help = "Pull number"});
}

template <class Record>
void bind_review_locator(auto& arguments) {
    bind_pull_locator<Record>(arguments);
    // The review UUID is the third positional, after the pull locator, as in get-pull-review
    // website 17 review-uuid-abc.
    arguments.positional(&Record::review_uuid, {.id = "review_uuid", .help = "Review uuid"});
}

// The status (required when creating) and the body of a review.
template <class Record>
void bind_review_fields(auto& arguments) {
    arguments.option(&Record::status, {.id = "status", .help = kStatusHelp});
    // body is std::optional in both records, so it stays empty unless --body is given, and '-' is
    // the value that selects stdin.
    arguments.option(&Record::body, {.id = "body", .help = "Review body. Pass '-' to read from stdin"});
}

}  // namespace pull_reviews

// Record for list-pull-reviews, holding just the pull locator.
struct ListPullReviews {
    static constexpr SubcommandText subcommand{
        .name = "list-pull-reviews",
        .about = "List pull reviews for a pull.",
        .long_about =
            "List pull reviews for a pull.\n"
            "\n"
            "Example:\n"
            "\n"
            "  list-pull-reviews website 17",
    };

    std::string repo;
    // A 32-bit pull number starting at 0 until the positional fills it.
    std::int32_t number = 0;

    static void bind(auto& arguments) { pull_reviews::bind_pull_locator<ListPullReviews>(arguments); }
};

struct GetPullReview {
    static constexpr SubcommandText subcommand{
        .name = "get-pull-review",
        .about = "Fetch one pull review by uuid.",
        .long_about =
            "Fetch one pull review by uuid.\n"
            "\n"
            "Example:\n"
            "\n"
            "  get-pull-review website 17 review-uuid-abc",
    };

    std::string repo;
    std::int32_t number = 0;
    std::string review_uuid;

    // Uses the full review locator: repo, number and review UUID.
    static void bind(auto& arguments) { pull_reviews::bind_review_locator<GetPullReview>(arguments); }
};

struct CreatePullReview {
    static constexpr SubcommandText subcommand{
        .name = "create-pull-review",
        .about = "Create a pull review.",
        .long_about =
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
    };

    std::string repo;
    std::int32_t number = 0;
    // Value-initialized with {}, so the member holds zero rather than an indeterminate value until
    // a parsed status is stored.
    PullReviewStatus status{};
    std::optional<std::string> body;

    static void bind(auto& arguments) {
        pull_reviews::bind_pull_locator<CreatePullReview>(arguments);
        pull_reviews::bind_review_fields<CreatePullReview>(arguments);
    }
};

struct UpdatePullReview {
    static constexpr SubcommandText subcommand{
        .name = "update-pull-review",
        .about = "Update a pull review.",
        .long_about =
            "Update a pull review.\n"
            "\n"
            "Updates an existing review. Only provided fields are changed.\n"
            "Requires that the authenticated user created the review.\n"
            "The body can be provided inline or piped from stdin with `--body -`.\n"
            "\n"
            "Example:\n"
            "\n"
            "  update-pull-review website 17 review-uuid-abc --status approved",
    };

    std::string repo;
    std::int32_t number = 0;
    std::string review_uuid;
    // Optional here, unlike in CreatePullReview, so an update given only --body leaves status
    // empty.
    std::optional<PullReviewStatus> status;
    std::optional<std::string> body;

    static void bind(auto& arguments) {
        pull_reviews::bind_review_locator<UpdatePullReview>(arguments);
        // The review fields are bound after the locator, so the three positionals come first.
        pull_reviews::bind_review_fields<UpdatePullReview>(arguments);
    }
};

struct DeletePullReview {
    static constexpr SubcommandText subcommand{
        .name = "delete-pull-review",
        .about = "Delete a pull review.",
        .long_about =
            "Delete a pull review.\n"
            "\n"
            "Marks an existing review deleted. The caller must be the review\n"
            "author, the repo owner, or staff.\n"
            "\n"
            "Example:\n"
            "\n"
            "  delete-pull-review website 17 review-uuid-abc",
    };

    std::string repo;
    std::int32_t number = 0;
    std::string review_uuid;

    // Same three positionals as GetPullReview and no options.
    static void bind(auto& arguments) { pull_reviews::bind_review_locator<DeletePullReview>(arguments); }
};

}  // namespace quarnel::cli
