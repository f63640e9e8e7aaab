/*
 * Team and membership subcommands are modelled as plain records. Each struct holds its help in a
 * constexpr SubcommandText, holds fields that receive the parsed values, and has a static bind
 * that registers member pointers on whatever binder it is given. The templates in `teams` take the
 * record type and refer to its members by name, so any record with fields named team_slug,
 * username, name, slug or role can reuse them, and a record missing one fails to compile. No spec
 * here states whether an argument is required; records differ only in whether a field is a plain
 * std::string or a std::optional. Arguments are registered in bind order, so team slug always
 * comes before username.
 */
#pragma once
// Teams and team memberships.

#include <optional>
#include <string>

#include "cli/arguments/groups.hpp"
#include "cli/arguments/values.hpp"
#include "cli/engine/bind.hpp"

namespace quarnel::cli {

namespace teams {

// Registers Record::team_slug as the positional "team_slug". Because `arguments` is `auto&`, this
// works with any binder that has a positional member.
template <class Record>
void bind_team_slug(auto& arguments) {
    arguments.positional(&Record::team_slug, {.id = "team_slug", .help = "Team slug"});
}

// Registers Record::username as the positional "username". Record must declare that member.
template <class Record>
void bind_username(auto& arguments) {
    arguments.positional(&Record::username, {.id = "username", .help = "Username"});
}

// The team fields of create-team (required there) and update-team (optional).
template <class Record>
void bind_team_fields(auto& arguments) {
    // CreateTeam and UpdateTeam receive identical specs. The only difference the binder sees is
    // the member type: std::string in CreateTeam, std::optional<std::string> in UpdateTeam.
    arguments.option(&Record::name, {.id = "name", .help = "Team name"});
    arguments.option(&Record::slug, {.id = "slug", .help = "Team slug"});
}

// The role, team and user of create-member and update-member.
template <class Record>
void bind_member(auto& arguments) {
    // Registers the --role option first, then the positionals slug and username. This is the same
    // order as add_member_args in the catalogue.
    arguments.option(&Record::role, {.id = "role", .help = "Member role"});
    bind_team_slug<Record>(arguments);
    bind_username<Record>(arguments);
}

}  // namespace teams

struct ListTeams {
    static constexpr SubcommandText subcommand{
        .name = "list-teams",
        .about = "List teams the caller is a member of. Use --all for all teams (staff only).",
        .long_about =
            "List teams the caller is a member of. Use --all for all teams (staff only).\n\n"
            "Without --all, returns only teams the authenticated user belongs to.\n"
            "With --all, returns all teams (staff only).\n\n"
            "Examples:\n\n"
            "  list-teams\n"
            "  list-teams --all",
    };

    // Registered with `group`, so the paging record binds as one nested unit ahead of --all.
    PagingArgs paging;
    // Starts false and is set through `flag`, so it stays false unless --all is given.
    bool all = false;

    static void bind(auto& arguments) {
        arguments.group(&ListTeams::paging);
        arguments.flag(&ListTeams::all, {.id = "all", .help = "List all teams (staff only)"});
    }
};

struct GetTeam {
    static constexpr SubcommandText subcommand{
        .name = "get-team",
        .about = "Fetch a team by slug.",
        .long_about =
            "Fetch a team by slug.\n\n"
            "Returns a single team. Requires team membership.\n\n"
            "Example:\n\n"
            "  get-team platform",
    };

    std::string team_slug;

    static void bind(auto& arguments) { teams::bind_team_slug<GetTeam>(arguments); }
};

// The sort text is passed through unchecked; descending keys begin with '-'.
struct GetTeamActivity {
    static constexpr SubcommandText subcommand{
        .name = "get-team-activity",
        .about = "Get team member activity.",
        .long_about =
            "Get team member activity.\n\n"
            "Lists the current activity of all active team members. Sorted by\n"
            "most recently active by default.\n\n"
            "Examples:\n\n"
            "  get-team-activity quarnel\n"
            "  get-team-activity quarnel --sort activity_updated_at\n"
            "  get-team-activity quarnel --page 2 --per-page 10",
    };

    std::string team_slug;
    // Holds nothing when --sort is absent. In that case the long_about text says results are
    // ordered by most recent activity.
    std::optional<std::string> sort;
    PagingArgs paging;

    // Registration order is slug, then --sort, then paging. This matches define_get_team_activity.
    static void bind(auto& arguments) {
        teams::bind_team_slug<GetTeamActivity>(arguments);
        arguments.option(&GetTeamActivity::sort, {.id = "sort",
                                                  .allow_hyphen_values = true,
                                                  .help = "Sort by one of: activity_updated_at, -activity_updated_at"});
        arguments.group(&GetTeamActivity::paging);
    }
};

struct CreateTeam {
    static constexpr SubcommandText subcommand{
        .name = "create-team",
        .about = "Create a team.",
        .long_about =
            "Create a team.\n\n"
            "Creates a new team and adds the authenticated user as owner.\n\n"
            "Example:\n\n"
            "  create-team --name \"Platform\" --slug platform",
    };

    // Plain strings, unlike UpdateTeam, even though both records bind through bind_team_fields.
    std::string name;
    std::string slug;

    static void bind(auto& arguments) { teams::bind_team_fields<CreateTeam>(arguments); }
};

struct UpdateTeam {
    static constexpr SubcommandText subcommand{
        .name = "update-team",
        .about = "Update a team.",
        .long_about =
            "Update a team.\n\n"
            "Updates the team name or slug. Requires team owner role.\n\n"
            "Example:\n\n"
            "  update-team platform --name \"Platform Engineering\"",
    };

    // Optional, so either field can be left unset. team_slug stays a plain string because the team
    // to update must always be named.
    std::optional<std::string> name;
    std::optional<std::string> slug;
    std::string team_slug;

    static void bind(auto& arguments) {
        // The optional fields are bound before the selecting slug, the same order
        // define_update_team pushes them.
        teams::bind_team_fields<UpdateTeam>(arguments);
        teams::bind_team_slug<UpdateTeam>(arguments);
    }
};

struct DeleteTeam {
    static constexpr SubcommandText subcommand{
        .name = "delete-team",
        .about = "Delete a team.",
        .long_about =
            "Delete a team.\n\n"
            "Deletes the team. Requires team owner role.\n\n"
            "Example:\n\n"
            "  delete-team platform",
    };

    std::string team_slug;

    static void bind(auto& arguments) { teams::bind_team_slug<DeleteTeam>(arguments); }
};

struct ListMembers {
    static constexpr SubcommandText subcommand{
        .name = "list-members",
        .about = "List members of a team.",
        .long_about =
            "List members of a team.\n\n"
            "Returns paginated team membership details. Requires team\n"
            "membership.\n\n"
            "Example:\n\n"
            "  list-members platform",
    };

    // Paging is bound before the positional slug.
    PagingArgs paging;
    std::string team_slug;

    static void bind(auto& arguments) {
        arguments.group(&ListMembers::paging);
        teams::bind_team_slug<ListMembers>(arguments);
    }
};

struct CreateMember {
    static constexpr SubcommandText subcommand{
        .name = "create-member",
        .about = "Create a member of a team.",
        .long_about =
            "Create a member of a team.\n\n"
            "Adds a user to a team with the specified role. Requires team\n"
            "owner role.\n\n"
            "Example:\n\n"
            "  create-member platform alice --role member\n"
            "  create-member platform bob --role owner",
    };

    // `role{}` value-initialises the enum until the binder fills it. UpdateMember has the same
    // three fields, so bind_member serves both records.
    MemberRole role{};
    std::string team_slug;
    std::string username;

    static void bind(auto& arguments) { teams::bind_member<CreateMember>(arguments); }
};

struct UpdateMember {
    static constexpr SubcommandText subcommand{
        .name = "update-member",
        .about = "Update a member of a team.",
        .long_about =
            "Update a member of a team.\n\n"
            "Changes a team member's role. Requires team owner role.\n\n"
            "Example:\n\n"
            "  update-member platform alice --role owner",
    };

    MemberRole role{};
    std::string team_slug;
    std::string username;

    static void bind(auto& arguments) { teams::bind_member<UpdateMember>(arguments); }
};

struct DeleteMember {
    static constexpr SubcommandText subcommand{
        .name = "delete-member",
        .about = "Delete a member of a team.",
        .long_about =
            "Delete a member of a team.\n\n"
            "Removes a user from a team. Requires team owner role.\n\n"
            "Example:\n\n"
            "  delete-member platform alice",
    };

    std::string team_slug;
    std::string username;

    // Binds the slug and username directly because there is no role. bind_member would require a
    // `role` member.
    static void bind(auto& arguments) {
        teams::bind_team_slug<DeleteMember>(arguments);
        teams::bind_username<DeleteMember>(arguments);
    }
};

}  // namespace quarnel::cli
