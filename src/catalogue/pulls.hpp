/*
 * Declares the argument records and help text for the pull subcommands. Each command struct pairs
 * a constexpr SubcommandText (name, one-line and long help) with a static bind that registers its
 * fields on a generic arguments object through member pointers. Create, list and update keep their
 * fields in a separate ...Args record, which the command's bind attaches whole with
 * arguments.group. The other commands hold their fields directly. Templates in the pulls namespace
 * register the repo positional, the pull number, body and visibility, so those flags get the same
 * ids and wording in every command that uses them.
 */
#pragma once
// Pull subcommands: create, list, fetch, update, change status, merge, and the
// protection status of one pull.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/arguments/groups.hpp"
#include "cli/arguments/values.hpp"
#include "cli/engine/bind.hpp"

namespace quarnel::cli {

namespace pulls {

// Help strings shared by create-pull and update-pull, so both commands describe their ref, title
// and visibility flags in the same words; list-pulls gives bind_visibility its own filter wording
// instead.
inline constexpr std::string_view kSourceRefHelp = "Source ref";
inline constexpr std::string_view kTargetRefHelp = "Target ref";
inline constexpr std::string_view kTitleHelp = "Pull title";
inline constexpr std::string_view kVisibilityHelp = "Pull visibility (public or private)";

// Registers Record::repo as a positional; each caller here binds it before number and before its
// option fields, which matches the help examples where the locator comes first, e.g. `get-pull
// teams/platform/website 17`.
template <class Record>
void bind_repo(auto& arguments) {
    arguments.positional(&Record::repo,
                         {.id = "repo",
                          .help = "Target repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`), "
                                  "or `<repo_slug>` for authenticated user"});
}

// The target repo and number that name one pull.
template <class Record>
void bind_pull_locator(auto& arguments) {
    bind_repo<Record>(arguments);
    // Every Record bound through this helper declares number as std::int32_t initialised to 0, so
    // the field reads 0 until this positional is filled.
    arguments.positional(&Record::number, {.id = "number", .help = "Pull number in target repo"});
}

// The '-' for stdin is a documented convention of the help text; the field is a
// std::optional<std::string> in both records that use this helper, empty by default.
template <class Record>
void bind_body(auto& arguments) {
    arguments.option(&Record::body, {.id = "body", .help = "Pull body. Pass '-' to read from stdin"});
}

// The help is a parameter so create-pull and update-pull can pass kVisibilityHelp while list-pulls
// words the same visibility flag as a filter.
template <class Record>
void bind_visibility(auto& arguments, std::string_view help) {
    arguments.option(&Record::visibility, {.id = "visibility", .help = help});
}

}  // namespace pulls

// Arguments of create-pull: repo is the pull's target and source_repo the repo that holds
// source_ref, which the long help allows to be a fork or the target repo itself.
struct CreatePullArgs {
    std::string repo;
    // These four are plain strings bound as options, so each starts empty; nothing in this record
    // marks them as required.
    std::string source_repo;
    std::string source_ref;
    std::string target_ref;
    std::string title;
    // The optional fields stay empty when their flags are absent; the help limits the initial
    // status to open or draft.
    std::optional<std::string> body;
    std::optional<PullStatus> status;
    std::optional<PullVisibility> visibility;

    // Order of registration: the target repo positional first, then the option flags; body and
    // visibility come from the shared helpers so their wording matches update-pull.
    static void bind(auto& arguments) {
        using R = CreatePullArgs;
        pulls::bind_repo<R>(arguments);
        arguments.option(&R::source_repo,
                         {.id = "source_repo",
                          .help = "Source repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`)"});
        arguments.option(&R::source_ref, {.id = "source_ref", .help = pulls::kSourceRefHelp});
        arguments.option(&R::target_ref, {.id = "target_ref", .help = pulls::kTargetRefHelp});
        arguments.option(&R::title, {.id = "title", .help = pulls::kTitleHelp});
        pulls::bind_body<R>(arguments);
        arguments.option(&R::status, {.id = "status", .help = "Initial status (open or draft)"});
        pulls::bind_visibility<R>(arguments, pulls::kVisibilityHelp);
    }
};

// Joins the create-pull help text to its arguments; bind attaches the whole CreatePullArgs record
// as one group instead of binding fields one by one.
struct CreatePull {
    static constexpr SubcommandText subcommand{
        .name = "create-pull",
        .about = "Create a pull targeting a repo.",
        .long_about =
            "Create a pull targeting a repo.\n"
            "\n"
            "Creates a pull request to merge a source ref into a target ref.\n"
            "The source repo is specified with --source-repo and can be a fork\n"
            "or the same repo. The body can be piped from stdin with `--body -`.\n"
            "\n"
            "Examples:\n"
            "\n"
            "  create-pull teams/platform/website --source-repo alice/website --source-ref feature "
            "--target-ref main --title \"Add feature\"\n"
            "  echo \"Pull description\" | create-pull website --source-repo alice/website --source-ref fix "
            "--target-ref main --title \"Bug fix\" --body -",
    };

    CreatePullArgs args;

    static void bind(auto& arguments) { arguments.group(&CreatePull::args); }
};

// Arguments of list-pulls: paging options plus filters that are each an empty optional unless
// given, so `--target-ref main --created-by alice` sets just those two.
struct ListPullsArgs {
    PagingArgs paging;
    std::string repo;
    std::optional<PullStatus> status;
    std::optional<std::string> target_ref;
    std::optional<std::string> created_by;
    std::optional<std::string> merged_by;
    std::optional<std::string> closed_by;
    std::optional<PullVisibility> visibility;

    static void bind(auto& arguments) {
        using R = ListPullsArgs;
        // The paging group is bound first, ahead of the repo positional and the filters.
        arguments.group(&R::paging);
        pulls::bind_repo<R>(arguments);
        arguments.option(&R::status, {.id = "status", .help = "Filter by pull status"});
        arguments.option(&R::target_ref, {.id = "target_ref", .help = "Filter by target branch"});
        arguments.option(&R::created_by, {.id = "created_by", .help = "Filter by creator username (case-insensitive)"});
        arguments.option(&R::merged_by, {.id = "merged_by", .help = "Filter by merger username (case-insensitive)"});
        arguments.option(&R::closed_by, {.id = "closed_by", .help = "Filter by closer username (case-insensitive)"});
        pulls::bind_visibility<R>(arguments, "Filter by visibility");
    }
};

struct ListPulls {
    static constexpr SubcommandText subcommand{
        .name = "list-pulls",
        .about = "List pulls targeting a repo.",
        .long_about =
            "List pulls targeting a repo.\n"
            "\n"
            "Returns paginated pulls. All filters are AND'd together.\n"
            "\n"
            "Examples:\n"
            "\n"
            "  list-pulls teams/platform/website\n"
            "  list-pulls website --status open\n"
            "  list-pulls website --target-ref main --created-by alice",
    };

    ListPullsArgs args;

    static void bind(auto& arguments) { arguments.group(&ListPulls::args); }
};

// GetPull holds repo and number as its own fields, which is all bind_pull_locator needs from a
// Record.
struct GetPull {
    static constexpr SubcommandText subcommand{
        .name = "get-pull",
        .about = "Get a pull by target repo and number.",
        .long_about =
            "Get a pull by target repo and number.\n"
            "\n"
            "Returns a single pull with its current status and merge metadata.\n"
            "\n"
            "Example:\n"
            "\n"
            "  get-pull teams/platform/website 17",
    };

    std::string repo;
    std::int32_t number = 0;

    static void bind(auto& arguments) { pulls::bind_pull_locator<GetPull>(arguments); }
};

// Arguments of update-pull: the locator fields are plain values, and every editable field is an
// optional, so a field that was not passed can be told apart from one that was.
struct UpdatePullArgs {
    std::string repo;
    std::int32_t number = 0;
    std::optional<std::string> source_ref;
    std::optional<std::string> target_ref;
    std::optional<std::string> title;
    std::optional<std::string> body;
    std::optional<PullVisibility> visibility;

    static void bind(auto& arguments) {
        using R = UpdatePullArgs;
        pulls::bind_pull_locator<R>(arguments);
        arguments.option(&R::source_ref, {.id = "source_ref", .help = pulls::kSourceRefHelp});
        arguments.option(&R::target_ref, {.id = "target_ref", .help = pulls::kTargetRefHelp});
        arguments.option(&R::title, {.id = "title", .help = pulls::kTitleHelp});
        pulls::bind_body<R>(arguments);
        pulls::bind_visibility<R>(arguments, pulls::kVisibilityHelp);
    }
};

struct UpdatePull {
    static constexpr SubcommandText subcommand{
        .name = "update-pull",
        .about = "Update pull content (title/body/refs).",
        .long_about =
            "Update pull content (title/body/refs).\n"
            "\n"
            "Updates fields on an existing pull. Only provided fields are\n"
            "changed. The body can be piped from stdin with `--body -`.\n"
            "\n"
            "Examples:\n"
            "\n"
            "  update-pull teams/platform/website 17 --title \"Updated title\"\n"
            "  update-pull website 17 --source-ref new-branch",
    };

    UpdatePullArgs args;

    static void bind(auto& arguments) { arguments.group(&UpdatePull::args); }
};

// Sets one pull's status; unlike the update-pull fields, status is a plain PullStatus,
// value-initialised, not an optional.
struct UpdatePullStatus {
    static constexpr SubcommandText subcommand{
        .name = "update-pull-status",
        .about = "Update pull status.",
        .long_about =
            "Update pull status.\n"
            "\n"
            "Changes the status of a pull (open, draft, closed, or merged).\n"
            "Use the merge-pull command instead to actually merge a pull.\n"
            "\n"
            "Example:\n"
            "\n"
            "  update-pull-status teams/platform/website 17 --status closed",
    };

    std::string repo;
    std::int32_t number = 0;
    // Bound as an option after the locator, with no empty state of its own to mark it as absent.
    PullStatus status{};
    // The help ties this oid to the merged status; it stays an empty optional otherwise.
    std::optional<std::string> merge_commit_oid;

    static void bind(auto& arguments) {
        pulls::bind_pull_locator<UpdatePullStatus>(arguments);
        arguments.option(&UpdatePullStatus::status, {.id = "status", .help = "New status"});
        arguments.option(&UpdatePullStatus::merge_commit_oid,
                         {.id = "merge_commit_oid", .help = "Merge commit oid (optional, for merged status)"});
    }
};

// merge-pull arguments: both expected oids and the message are optionals that stay empty unless
// their flags are given.
struct MergePull {
    static constexpr SubcommandText subcommand{
        .name = "merge-pull",
        .about = "Merge an open pull into the target ref.",
        .long_about =
            "Merge an open pull into the target ref.\n"
            "\n"
            "Fast-forwards the target ref when possible. If the repo allows\n"
            "non-fast-forward merges and the branches have diverged, a merge\n"
            "commit is created. Pass --message to set the merge commit message,\n"
            "or --message - to read it from stdin.\n"
            "\n"
            "Use --expected-target-oid and --expected-source-oid for optimistic\n"
            "concurrency protection against stale merges.\n"
            "\n"
            "Examples:\n"
            "\n"
            "  merge-pull teams/platform/website 17\n"
            "  merge-pull website 17 --message \"Merge feature into main\"\n"
            "  merge-pull website 17 --expected-target-oid abc123",
    };

    std::string repo;
    std::int32_t number = 0;
    std::optional<std::string> expected_target_oid;
    std::optional<std::string> expected_source_oid;
    std::optional<std::string> message;

    // Registers the locator positionals first, then the two expected-oid options and the message,
    // whose '-' is documented as read-from-stdin like the pull body.
    static void bind(auto& arguments) {
        using R = MergePull;
        pulls::bind_pull_locator<R>(arguments);
        arguments.option(&R::expected_target_oid, {.id = "expected_target_oid",
                                                   .help = "Optional expected target commit oid for stale protection"});
        arguments.option(&R::expected_source_oid, {.id = "expected_source_oid",
                                                   .help = "Optional expected source commit oid for stale protection"});
        arguments.option(&R::message,
                         {.id = "message", .help = "Optional merge commit message. Pass '-' to read from stdin"});
    }
};

// Same fields and binding as GetPull: only the repo and number that name the pull.
struct GetPullProtection {
    static constexpr SubcommandText subcommand{
        .name = "get-pull-protection",
        .about = "Fetch the protection status of a pull.",
        .long_about =
            "Fetch the protection status of a pull.\n"
            "\n"
            "Shows all matching branch protection rules, per-check status,\n"
            "and whether the pull is currently blocked from merging.\n"
            "\n"
            "Example:\n"
            "\n"
            "  get-pull-protection teams/platform/website 17",
    };

    std::string repo;
    std::int32_t number = 0;

    static void bind(auto& arguments) { pulls::bind_pull_locator<GetPullProtection>(arguments); }
};

}  // namespace quarnel::cli
