/*
 * Declares the fork subcommands as records whose static bind maps each field to a positional or an
 * option through member pointers for the binding engine. Every command binds its repo as a
 * positional through bind_repo. CreateFork adds optional fork settings and a wait option,
 * ListForks binds a paging group first, and GetFork adds an optional owner. The help text and ids
 * mirror the fork definitions in the catalogue source, so editing one without the other makes them
 * differ.
 */
#pragma once
// Fork subcommands: create (optionally waiting for completion), list and fetch.

#include <optional>
#include <string>
#include <string_view>

#include "cli/arguments/groups.hpp"
#include "cli/arguments/values.hpp"
#include "cli/engine/bind.hpp"

namespace quarnel::cli {

namespace forks {

// inline constexpr lets every translation unit that includes this header share one definition of
// this help text.
inline constexpr std::string_view kUpstreamRepoHelp =
    "Upstream repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`), "
    "or `<repo_slug>` for authenticated user";

// Record needs a member named repo. The help is a parameter because get-fork describes the repo
// differently from create and list.
template <class Record>
void bind_repo(auto& arguments, std::string_view help) {
    arguments.positional(&Record::repo, {.id = "repo", .help = help});
}

}  // namespace forks

struct CreateFork {
    static constexpr SubcommandText subcommand{
        .name = "create-fork",
        .about = "Create a fork of a repo.",
        .long_about =
            "Create a fork of a repo.\n"
            "\n"
            "Forks the upstream repo. The fork is created asynchronously. Use\n"
            "`--wait` to block until the fork completes, or `--wait 60s` to\n"
            "set a timeout.\n"
            "\n"
            "Examples:\n"
            "\n"
            "  create-fork teams/platform/website\n"
            "  create-fork teams/platform/website --slug my-fork --wait\n"
            "  create-fork teams/platform/website --owner-team-slug my-team --wait 120s",
    };

    // Filled by the repo positional, which is bound before any option.
    std::string repo;
    // Each optional stays empty when its option is absent, so "not given" can be told apart from
    // an empty string.
    std::optional<std::string> owner_team_slug;
    std::optional<std::string> name;
    std::optional<std::string> slug;
    std::optional<RepoVisibility> visibility;
    // Has three states: empty without --wait, "forever" for a bare --wait through default_missing,
    // or the duration text as typed, such as "60s".
    std::optional<std::string> wait;

    static void bind(auto& arguments) {
        using R = CreateFork;
        forks::bind_repo<R>(arguments, forks::kUpstreamRepoHelp);
        arguments.option(&R::owner_team_slug, {.id = "owner_team_slug", .help = "Fork owner team slug (optional)"});
        arguments.option(&R::name, {.id = "name", .help = "Fork repo name (optional)"});
        arguments.option(&R::slug, {.id = "slug", .help = "Fork repo slug (optional)"});
        arguments.option(&R::visibility, {.id = "visibility", .help = "Fork repo visibility (optional)"});
        // `--wait` alone waits without a time limit; the duration text is checked when the command runs.
        arguments.option(&R::wait, {.id = "wait",
                                    .default_missing = "forever",
                                    .help = "Wait for the fork to finish. Pass a timeout like `60s`, "
                                            "or omit the value to wait forever"});
    }
};

struct ListForks {
    static constexpr SubcommandText subcommand{
        .name = "list-forks",
        .about = "List forks of a repo.",
        .long_about =
            "List forks of a repo.\n"
            "\n"
            "Returns paginated forks of the upstream repo.\n"
            "\n"
            "Example:\n"
            "\n"
            "  list-forks teams/platform/website",
    };

    // Paging is bound as a group before repo, the same order as in the catalogue definition.
    PagingArgs paging;
    std::string repo;

    static void bind(auto& arguments) {
        arguments.group(&ListForks::paging);
        forks::bind_repo<ListForks>(arguments, forks::kUpstreamRepoHelp);
    }
};

struct GetFork {
    static constexpr SubcommandText subcommand{
        .name = "get-fork",
        .about = "Get a repo's upstream fork record, or a specific owner's fork of an upstream repo.",
        .long_about =
            "Get a repo's upstream fork record, or a specific owner's fork of an upstream repo.\n"
            "\n"
            "Without --owner, returns this repo's upstream fork record (i.e.\n"
            "what repo it was forked from). With --owner, returns the specified\n"
            "owner's fork of this upstream repo.\n"
            "\n"
            "Examples:\n"
            "\n"
            "  get-fork teams/platform/website\n"
            "  get-fork teams/platform/website --owner alice\n"
            "  get-fork teams/platform/website --owner teams/my-team",
    };

    std::string repo;
    // Empty means fetch this repo's own upstream fork record; when set, it selects that owner's
    // fork of this upstream repo.
    std::optional<std::string> owner;

    static void bind(auto& arguments) {
        // The repo help is passed as a literal; it matches kRepoHelp in the catalogue source,
        // which drops the word Upstream.
        forks::bind_repo<GetFork>(arguments,
                                  "Repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`), or "
                                  "`<repo_slug>` for authenticated user");
        arguments.option(&GetFork::owner, {.id = "owner",
                                           .help = "Fork owner locator (`teams/<team_slug>` or `<username>`). "
                                                   "When omitted, gets this repo's upstream fork record"});
    }
};

}  // namespace quarnel::cli
