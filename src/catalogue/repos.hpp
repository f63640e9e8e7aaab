/*
 * Declares the argument records for the four repo subcommands. Each record pairs a constant
 * SubcommandText with the members it fills and a static bind that registers those members on a
 * generic arguments object. The templates in namespace repos take the record type as a parameter
 * and bind members by pointer, so the same owner, repo and field flags serve several records as
 * long as each has members of those names. CreateRepo holds name, slug, visibility and
 * default_branch as plain values and the rest as optionals, while UpdateRepo makes every member
 * after the locator optional.
 */
#pragma once
// Repos: listing an owner's repos, and fetching, creating and updating one.

#include <optional>
#include <string>
#include <string_view>

#include "cli/arguments/groups.hpp"
#include "cli/arguments/values.hpp"
#include "cli/engine/bind.hpp"

namespace quarnel::cli {

namespace repos {

// Inline so every translation unit that includes this header shares one definition; bind_repo
// passes it as the REPO help.
inline constexpr std::string_view kRepoHelp =
    "Repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`) or `<repo_slug>` for "
    "authenticated user";

// Record must have an `owner` member; in ListRepos and CreateRepo it is a
// std::optional<std::string>, so an absent `--owner` is representable.
template <class Record>
void bind_owner(auto& arguments) {
    arguments.option(
        &Record::owner,
        {.id = "owner", .help = "Owner locator (`teams/<team_slug>` or `<username>`). Defaults to authenticated user"});
}

// Bound as a positional, so the locator is given without a flag, e.g. `get-repo alice/my-project`.
template <class Record>
void bind_repo(auto& arguments) {
    arguments.positional(&Record::repo, {.id = "repo", .help = kRepoHelp});
}

// The repo fields of create-repo and update-repo; `name`, `slug`, `visibility`
// and `default_branch` are required when creating.
template <class Record>
void bind_repo_fields(auto& arguments) {
    // The record must declare all six members; only their types, not these calls, differ between
    // CreateRepo and UpdateRepo.
    arguments.option(&Record::name, {.id = "name", .help = "Repo name"});
    arguments.option(&Record::description, {.id = "description", .help = "Repo description"});
    arguments.option(&Record::about, {.id = "about", .help = "Repo about markdown"});
    arguments.option(&Record::slug, {.id = "slug", .help = "Repo slug"});
    // Both records store visibility as RepoVisibility, wrapped in std::optional only in
    // UpdateRepo.
    arguments.option(&Record::visibility, {.id = "visibility", .help = "Repo visibility"});
    // The id is `default_branch`, matching the member name, while the catalogue definition spells
    // the flag `--default-branch`.
    arguments.option(&Record::default_branch, {.id = "default_branch", .help = "Default branch name"});
}

}  // namespace repos

// Record for list-repos: a paging group and an optional owner.
struct ListRepos {
    static constexpr SubcommandText subcommand{
        .name = "list-repos",
        .about = "List repos for an owner locator or self.",
        .long_about =
            "List repos for an owner locator or self.\n\n"
            "Returns paginated repos for the given owner. The owner can be a\n"
            "team (`teams/<team_slug>`) or a user (`<username>`). When omitted,\n"
            "lists repos for the authenticated user.\n\n"
            "Examples:\n\n"
            "  list-repos\n"
            "  list-repos --owner teams/platform\n"
            "  list-repos --owner alice",
    };

    PagingArgs paging;
    std::optional<std::string> owner;

    static void bind(auto& arguments) {
        // The paging group is bound before the owner option, the same order in which the catalogue
        // definition adds them.
        arguments.group(&ListRepos::paging);
        repos::bind_owner<ListRepos>(arguments);
    }
};

// Record for get-repo, whose only input is the REPO locator string.
struct GetRepo {
    static constexpr SubcommandText subcommand{
        .name = "get-repo",
        .about = "Fetch a repo by locator or self shorthand.",
        .long_about =
            "Fetch a repo by locator or self shorthand.\n\n"
            "Returns a single repo. Use the full locator form or a bare slug\n"
            "to resolve against the authenticated user.\n\n"
            "Examples:\n\n"
            "  get-repo teams/platform/website\n"
            "  get-repo alice/my-project\n"
            "  get-repo website",
    };

    std::string repo;

    static void bind(auto& arguments) { repos::bind_repo<GetRepo>(arguments); }
};

// Record for create-repo; the owner is bound on its own and the remaining members through
// bind_repo_fields.
struct CreateRepo {
    static constexpr SubcommandText subcommand{
        .name = "create-repo",
        .about = "Create a repo for an owner locator or self.",
        .long_about =
            "Create a repo for an owner locator or self.\n\n"
            "Creates a new repository under the given owner. The owner can be\n"
            "a team (`teams/<team_slug>`) or a user (`<username>`). When\n"
            "omitted, the repo is created under the authenticated user.\n\n"
            "Examples:\n\n"
            "  create-repo --name \"Website\" --slug website --visibility public --default-branch main\n"
            "  create-repo --owner teams/platform --name \"API\" --slug api --visibility private --default-branch main",
    };

    std::optional<std::string> owner;
    std::string name;
    std::optional<std::string> description;
    std::optional<std::string> about;
    std::string slug;
    // Value-initialized so the member has a defined value before binding stores the parsed one.
    RepoVisibility visibility{};
    std::string default_branch;

    static void bind(auto& arguments) {
        repos::bind_owner<CreateRepo>(arguments);
        repos::bind_repo_fields<CreateRepo>(arguments);
    }
};

// Record for update-repo; every member after `repo` is optional, in line with the long help's
// statement that only provided fields change.
struct UpdateRepo {
    static constexpr SubcommandText subcommand{
        .name = "update-repo",
        .about = "Update a repo by locator or self shorthand.",
        .long_about =
            "Update a repo by locator or self shorthand.\n\n"
            "Updates fields on an existing repo. Only provided fields are\n"
            "changed. Requires team membership or ownership.\n\n"
            "Examples:\n\n"
            "  update-repo teams/platform/website --name \"New Name\"\n"
            "  update-repo website --visibility private\n"
            "  update-repo website --max-disk-bytes \"1 GB\"",
    };

    std::string repo;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<std::string> about;
    std::optional<std::string> slug;
    std::optional<RepoVisibility> visibility;
    std::optional<std::string> default_branch;
    // Kept as the raw human-readable text, e.g. "1 GB"; nothing here converts it to a byte count.
    std::optional<std::string> max_disk_bytes;

    static void bind(auto& arguments) {
        repos::bind_repo<UpdateRepo>(arguments);
        repos::bind_repo_fields<UpdateRepo>(arguments);
        // Bound after the shared fields, since only update-repo has this member.
        arguments.option(&UpdateRepo::max_disk_bytes,
                         {.id = "max_disk_bytes", .help = "Maximum repo size in human-readable bytes"});
    }
};

}  // namespace quarnel::cli
