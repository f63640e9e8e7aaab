// Teams and team memberships.

#include "catalogue/catalogue.hpp"
#include "cli/groups.hpp"

namespace quarnel::catalogue {

// The team slug is a required positional argument. Its long_name is left empty, so it is given as
// a bare value, as in "get-team platform". Every command that names one team calls this helper.
static void add_team_slug(cli::ArgList& args) {
    args.push_back(
        {.id = "team_slug", .long_name = {}, .value_name = "TEAM_SLUG", .required = true, .help = "Team slug"});
}

// The username is also a required bare positional. Member commands push it after the team slug,
// which matches the order in "create-member platform alice".
static void add_username(cli::ArgList& args) {
    args.push_back({.id = "username", .long_name = {}, .value_name = "USERNAME", .required = true, .help = "Username"});
}

// The team fields of create-team (required) and update-team (optional).
static void add_team_fields(cli::ArgList& args, bool creating) {
    // `creating` sets `.required` on both options. For create-team (true), --name and --slug are
    // both required. For update-team (false), both are optional, so one can be sent alone, as in
    // its --name example.
    args.push_back(
        {.id = "name", .long_name = "name", .value_name = "NAME", .required = creating, .help = "Team name"});
    // This --slug is an option that carries the team's new slug. It is a separate argument from
    // the positional team_slug that picks the team, even though both use the help text "Team
    // slug".
    args.push_back(
        {.id = "slug", .long_name = "slug", .value_name = "SLUG", .required = creating, .help = "Team slug"});
}

// --role is required and its value is typed through value_type_of<MemberRole>. create-member and
// update-member share it through add_member_args.
static void add_role(cli::ArgList& args) {
    args.push_back({.id = "role",
                    .long_name = "role",
                    .value_name = "ROLE",
                    .type = &cli::value_type_of<cli::MemberRole>,
                    .required = true,
                    .help = "Member role"});
}

// Paging arguments are pushed first, then --all. --all has the boolean type, Action::SetTrue and
// no value_name, so it is a bare switch that takes no value.
static void define_list_teams(cli::ArgList& args) {
    cli::PagingArgs::define_arguments(args);
    args.push_back({.id = "all",
                    .long_name = "all",
                    .value_name = {},
                    .type = &cli::vt::boolean,
                    .action = cli::Action::SetTrue,
                    .help = "List all teams (staff only)"});
}

static void define_get_team(cli::ArgList& args) {
    add_team_slug(args);
}

// The sort text is passed through unchecked; descending keys begin with '-'.
static void define_get_team_activity(cli::ArgList& args) {
    add_team_slug(args);
    args.push_back({.id = "sort",
                    .long_name = "sort",
                    .value_name = "SORT",
                    .allow_hyphen_values = true,
                    .help = "Sort by one of: activity_updated_at, -activity_updated_at"});
    // Paging comes after --sort here. list-teams and list-members push paging before their other
    // arguments instead.
    cli::PagingArgs::define_arguments(args);
}

static void define_create_team(cli::ArgList& args) {
    // Passing true makes both --name and --slug required for create-team.
    add_team_fields(args, true);
}

// The optional fields come first, then the positional slug that picks the team. In "update-team
// platform --name ...", platform selects the team and only --name is supplied.
static void define_update_team(cli::ArgList& args) {
    add_team_fields(args, false);
    add_team_slug(args);
}

static void define_delete_team(cli::ArgList& args) {
    add_team_slug(args);
}

// Paging is pushed before the positional team slug.
static void define_list_members(cli::ArgList& args) {
    cli::PagingArgs::define_arguments(args);
    add_team_slug(args);
}

// create-member and update-member take exactly these arguments: the --role option, then
// positionals in the order slug, username.
static void add_member_args(cli::ArgList& args) {
    add_role(args);
    add_team_slug(args);
    add_username(args);
}

static void define_create_member(cli::ArgList& args) {
    add_member_args(args);
}

static void define_update_member(cli::ArgList& args) {
    add_member_args(args);
}

// delete-member takes no role, so it adds the slug and username directly instead of calling
// add_member_args.
static void define_delete_member(cli::ArgList& args) {
    add_team_slug(args);
    add_username(args);
}

// Each SubcommandDef is initialised by position in this order: name, one-line summary, long help,
// and the define function that fills its ArgList. Reordering the entries changes their meaning.
const cli::SubcommandDef list_teams = {
    "list-teams",
    "List teams the caller is a member of. Use --all for all teams (staff only).",
    "List teams the caller is a member of. Use --all for all teams (staff only).\n\n"
    "Without --all, returns only teams the authenticated user belongs to.\n"
    "With --all, returns all teams (staff only).\n\n"
    "Examples:\n\n"
    "  list-teams\n"
    "  list-teams --all",
    define_list_teams,
};

const cli::SubcommandDef get_team = {
    "get-team",
    "Fetch a team by slug.",
    "Fetch a team by slug.\n\n"
    "Returns a single team. Requires team membership.\n\n"
    "Example:\n\n"
    "  get-team platform",
    define_get_team,
};

const cli::SubcommandDef get_team_activity = {
    "get-team-activity",
    "Get team member activity.",
    "Get team member activity.\n\n"
    "Lists the current activity of all active team members. Sorted by\n"
    "most recently active by default.\n\n"
    "Examples:\n\n"
    "  get-team-activity quarnel\n"
    "  get-team-activity quarnel --sort activity_updated_at\n"
    "  get-team-activity quarnel --page 2 --per-page 10",
    define_get_team_activity,
};

// The long help says the creator becomes owner. This command only needs --name and --slug.
const cli::SubcommandDef create_team = {
    "create-team",
    "Create a team.",
    "Create a team.\n\n"
    "Creates a new team and adds the authenticated user as owner.\n\n"
    "Example:\n\n"
    "  create-team --name \"Platform\" --slug platform",
    define_create_team,
};

const cli::SubcommandDef update_team = {
    "update-team",
    "Update a team.",
    "Update a team.\n\n"
    "Updates the team name or slug. Requires team owner role.\n\n"
    "Example:\n\n"
    "  update-team platform --name \"Platform Engineering\"",
    define_update_team,
};

const cli::SubcommandDef delete_team = {
    "delete-team",
    "Delete a team.",
    "Delete a team.\n\n"
    "Deletes the team. Requires team owner role.\n\n"
    "Example:\n\n"
    "  delete-team platform",
    define_delete_team,
};

const cli::SubcommandDef list_members = {
    "list-members",
    "List members of a team.",
    "List members of a team.\n\n"
    "Returns paginated team membership details. Requires team\n"
    "membership.\n\n"
    "Example:\n\n"
    "  list-members platform",
    define_list_members,
};

// Both examples put the slug before the username, which matches the push order in add_member_args.
const cli::SubcommandDef create_member = {
    "create-member",
    "Create a member of a team.",
    "Create a member of a team.\n\n"
    "Adds a user to a team with the specified role. Requires team\n"
    "owner role.\n\n"
    "Example:\n\n"
    "  create-member platform alice --role member\n"
    "  create-member platform bob --role owner",
    define_create_member,
};

const cli::SubcommandDef update_member = {
    "update-member",
    "Update a member of a team.",
    "Update a member of a team.\n\n"
    "Changes a team member's role. Requires team owner role.\n\n"
    "Example:\n\n"
    "  update-member platform alice --role owner",
    define_update_member,
};

const cli::SubcommandDef delete_member = {
    "delete-member",
    "Delete a member of a team.",
    "Delete a member of a team.\n\n"
    "Removes a user from a team. Requires team owner role.\n\n"
    "Example:\n\n"
    "  delete-member platform alice",
    define_delete_member,
};

}  // namespace quarnel::catalogue
