/*
 * Declares one argument record per skill subcommand, fifteen in all, each with a SubcommandText
 * holding the same name and about line as the matching catalogue definition and a static bind that
 * registers its members. The helpers in namespace skills are templates over the record type that
 * bind a member by pointer, so each needs the record to have a member of the given name: slug,
 * file, user, team or repo. Within each bind the team or repo locator is bound before the slug and
 * file, while the user comes after them, matching the argument order of the catalogue definitions.
 * Records that take a user start that member at kSelfUser, which is where its default comes from.
 */
#pragma once
// Skill subcommands: list, get, create, update and delete for each of the three
// owner kinds (user, team, repo). Their arguments carry no help text and the
// subcommands no long help, so `--help` shows the about line alone.

#include <filesystem>
#include <string>
#include <string_view>

#include "cli/arguments/groups.hpp"
#include "cli/engine/bind.hpp"

namespace quarnel::cli {

namespace skills {

// A user skill's owner defaults to the authenticated user.
inline constexpr std::string_view kSelfUser = "self";

// Bound as a positional with no help; every record that binds it keeps the slug as a std::string.
template <class Record>
void bind_slug(auto& arguments) {
    arguments.positional(&Record::slug, {.id = "slug"});
}

// Binds `--file`; every record that uses it stores a std::filesystem::path.
template <class Record>
void bind_skill_file(auto& arguments) {
    arguments.option(&Record::file, {.id = "file"});
}

// has_default marks the option as defaulted without passing a value; each record supplies the
// default by initializing `user` to kSelfUser.
template <class Record>
void bind_user_option(auto& arguments) {
    arguments.option(&Record::user, {.id = "user", .has_default = true});
}

// The team positional; the records store it as a plain std::string with no default.
template <class Record>
void bind_team(auto& arguments) {
    arguments.positional(&Record::team, {.id = "team"});
}

// Same as bind_team but for the repo locator.
template <class Record>
void bind_repo(auto& arguments) {
    arguments.positional(&Record::repo, {.id = "repo"});
}

}  // namespace skills

// User skills: the owner comes last, as `--user` (or the positional USERNAME when listing).

struct ListUserSkills {
    static constexpr SubcommandText subcommand{
        .name = "list-user-skills",
        .about = "List skills owned by a user. Defaults to the authenticated user",
    };

    PagingArgs paging;
    // Initialized to kSelfUser so a list without USERNAME targets the authenticated user's skills.
    std::string username{skills::kSelfUser};

    static void bind(auto& arguments) {
        arguments.group(&ListUserSkills::paging);
        // The only user positional with has_default, bound after the paging group.
        arguments.positional(&ListUserSkills::username, {.id = "username", .has_default = true});
    }
};

struct GetUserSkill {
    static constexpr SubcommandText subcommand{
        .name = "get-user-skill",
        .about = "Fetch a user skill by slug",
    };

    std::string slug;
    // Starts as kSelfUser and is replaced only when `--user` is given.
    std::string user{skills::kSelfUser};

    static void bind(auto& arguments) {
        skills::bind_slug<GetUserSkill>(arguments);
        skills::bind_user_option<GetUserSkill>(arguments);
    }
};

struct CreateUserSkill {
    static constexpr SubcommandText subcommand{
        .name = "create-user-skill",
        .about = "Create a user skill from a canonical SKILL.md file. Use '-' for stdin",
    };

    // A path, where `-` stands for stdin per the about text.
    std::filesystem::path file;
    std::string user{skills::kSelfUser};

    static void bind(auto& arguments) {
        skills::bind_skill_file<CreateUserSkill>(arguments);
        skills::bind_user_option<CreateUserSkill>(arguments);
    }
};

struct UpdateUserSkill {
    static constexpr SubcommandText subcommand{
        .name = "update-user-skill",
        .about = "Replace a user skill from a canonical SKILL.md file. Use '-' for stdin",
    };

    std::string slug;
    std::filesystem::path file;
    std::string user{skills::kSelfUser};

    // Slug, file, then user: the same order as define_update_user_skill.
    static void bind(auto& arguments) {
        skills::bind_slug<UpdateUserSkill>(arguments);
        skills::bind_skill_file<UpdateUserSkill>(arguments);
        skills::bind_user_option<UpdateUserSkill>(arguments);
    }
};

struct DeleteUserSkill {
    static constexpr SubcommandText subcommand{
        .name = "delete-user-skill",
        .about = "Permanently delete a user skill",
    };

    std::string slug;
    std::string user{skills::kSelfUser};

    static void bind(auto& arguments) {
        skills::bind_slug<DeleteUserSkill>(arguments);
        skills::bind_user_option<DeleteUserSkill>(arguments);
    }
};

// Team skills: the team slug is the first positional.

struct ListTeamSkills {
    static constexpr SubcommandText subcommand{
        .name = "list-team-skills",
        .about = "List skills owned by a team",
    };

    PagingArgs paging;
    // Required, with no initializer, unlike the user records' owner.
    std::string team;

    static void bind(auto& arguments) {
        arguments.group(&ListTeamSkills::paging);
        skills::bind_team<ListTeamSkills>(arguments);
    }
};

struct GetTeamSkill {
    static constexpr SubcommandText subcommand{
        .name = "get-team-skill",
        .about = "Fetch a team skill by slug",
    };

    std::string team;
    std::string slug;

    // Team before slug, since the team is the first positional.
    static void bind(auto& arguments) {
        skills::bind_team<GetTeamSkill>(arguments);
        skills::bind_slug<GetTeamSkill>(arguments);
    }
};

struct CreateTeamSkill {
    static constexpr SubcommandText subcommand{
        .name = "create-team-skill",
        .about = "Create a team skill from a canonical SKILL.md file. Use '-' for stdin",
    };

    std::string team;
    std::filesystem::path file;

    // Create binds no slug, only the team and the file.
    static void bind(auto& arguments) {
        skills::bind_team<CreateTeamSkill>(arguments);
        skills::bind_skill_file<CreateTeamSkill>(arguments);
    }
};

struct UpdateTeamSkill {
    static constexpr SubcommandText subcommand{
        .name = "update-team-skill",
        .about = "Replace a team skill from a canonical SKILL.md file. Use '-' for stdin",
    };

    std::string team;
    std::string slug;
    std::filesystem::path file;

    // Team, slug, file: the order every update record uses.
    static void bind(auto& arguments) {
        skills::bind_team<UpdateTeamSkill>(arguments);
        skills::bind_slug<UpdateTeamSkill>(arguments);
        skills::bind_skill_file<UpdateTeamSkill>(arguments);
    }
};

struct DeleteTeamSkill {
    static constexpr SubcommandText subcommand{
        .name = "delete-team-skill",
        .about = "Permanently delete a team skill",
    };

    std::string team;
    std::string slug;

    static void bind(auto& arguments) {
        skills::bind_team<DeleteTeamSkill>(arguments);
        skills::bind_slug<DeleteTeamSkill>(arguments);
    }
};

// Repo skills: the repo locator is the first positional.

struct ListRepoSkills {
    static constexpr SubcommandText subcommand{
        .name = "list-repo-skills",
        .about = "List skills owned by a repo",
    };

    PagingArgs paging;
    std::string repo;

    static void bind(auto& arguments) {
        arguments.group(&ListRepoSkills::paging);
        // Paging group first, then the repo positional, as in the team listing.
        skills::bind_repo<ListRepoSkills>(arguments);
    }
};

struct GetRepoSkill {
    static constexpr SubcommandText subcommand{
        .name = "get-repo-skill",
        .about = "Fetch a repo skill by slug",
    };

    std::string repo;
    std::string slug;

    // Repo before slug, as for teams.
    static void bind(auto& arguments) {
        skills::bind_repo<GetRepoSkill>(arguments);
        skills::bind_slug<GetRepoSkill>(arguments);
    }
};

struct CreateRepoSkill {
    static constexpr SubcommandText subcommand{
        .name = "create-repo-skill",
        .about = "Create a repo skill from a canonical SKILL.md file. Use '-' for stdin",
    };

    std::string repo;
    std::filesystem::path file;

    static void bind(auto& arguments) {
        skills::bind_repo<CreateRepoSkill>(arguments);
        skills::bind_skill_file<CreateRepoSkill>(arguments);
    }
};

struct UpdateRepoSkill {
    static constexpr SubcommandText subcommand{
        .name = "update-repo-skill",
        .about = "Replace a repo skill from a canonical SKILL.md file. Use '-' for stdin",
    };

    std::string repo;
    std::string slug;
    std::filesystem::path file;

    // Repo, slug, then file, mirroring UpdateTeamSkill.
    static void bind(auto& arguments) {
        skills::bind_repo<UpdateRepoSkill>(arguments);
        skills::bind_slug<UpdateRepoSkill>(arguments);
        skills::bind_skill_file<UpdateRepoSkill>(arguments);
    }
};

struct DeleteRepoSkill {
    static constexpr SubcommandText subcommand{
        .name = "delete-repo-skill",
        .about = "Permanently delete a repo skill",
    };

    std::string repo;
    std::string slug;

    // The last of the fifteen binds; deletion needs no file.
    static void bind(auto& arguments) {
        skills::bind_repo<DeleteRepoSkill>(arguments);
        skills::bind_slug<DeleteRepoSkill>(arguments);
    }
};

}  // namespace quarnel::cli
