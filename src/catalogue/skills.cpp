// Skill subcommands: list, get, create, update and delete for each of the three
// owner kinds (user, team, repo). Their arguments carry no help text and the
// subcommands no long help, so `--help` shows the about line alone.

#include "catalogue/catalogue.hpp"
#include "cli/groups.hpp"

namespace quarnel::catalogue {

// A user skill's owner defaults to the authenticated user.
constexpr std::string_view kSelfUser = "self";

// The skill slug positional: required, and like every argument in this file it has no help text.
static void add_slug(cli::ArgList& args) {
    args.push_back({.id = "slug", .long_name = {}, .value_name = "SLUG", .required = true});
}

// Required `--file`, parsed as a path; per the about text of the create and update subcommands,
// `-` reads the skill from stdin.
static void add_skill_file(cli::ArgList& args) {
    args.push_back(
        {.id = "file", .long_name = "file", .value_name = "FILE", .type = &cli::vt::path, .required = true});
}

// Optional `--user` whose default_value is kSelfUser, so an omitted owner becomes "self".
static void add_user_option(cli::ArgList& args) {
    args.push_back({.id = "user", .long_name = "user", .value_name = "USER", .default_value = kSelfUser});
}

// Required TEAM positional, with no long name.
static void add_team(cli::ArgList& args) {
    args.push_back({.id = "team", .long_name = {}, .value_name = "TEAM", .required = true});
}

// Being static, this add_repo stays separate from the same-named helper in repos.cpp; this one
// carries no help text.
static void add_repo(cli::ArgList& args) {
    args.push_back({.id = "repo", .long_name = {}, .value_name = "REPO", .required = true});
}

// User skills: the owner comes last, as `--user` (or the positional USERNAME when listing).

static void define_list_user_skills(cli::ArgList& args) {
    cli::PagingArgs::define_arguments(args);
    // An optional USERNAME positional defaulting to kSelfUser, added after the paging arguments;
    // only the list subcommand takes the user this way.
    args.push_back(
        {.id = "username", .long_name = {}, .value_name = "USERNAME", .default_value = kSelfUser});
}

// e.g. `get-user-skill SLUG --user alice`, or without `--user` for the authenticated user.
static void define_get_user_skill(cli::ArgList& args) {
    add_slug(args);
    add_user_option(args);
}

static void define_create_user_skill(cli::ArgList& args) {
    add_skill_file(args);
    add_user_option(args);
}

// Order is slug, file, then user, so the slug is the sole positional and both options follow it.
static void define_update_user_skill(cli::ArgList& args) {
    add_slug(args);
    add_skill_file(args);
    add_user_option(args);
}

// Same arguments as get-user-skill.
static void define_delete_user_skill(cli::ArgList& args) {
    add_slug(args);
    add_user_option(args);
}

// Team skills: the team slug is the first positional.

static void define_list_team_skills(cli::ArgList& args) {
    // Paging first, then the required TEAM positional.
    cli::PagingArgs::define_arguments(args);
    add_team(args);
}

// TEAM is added before SLUG, giving `get-team-skill TEAM SLUG`.
static void define_get_team_skill(cli::ArgList& args) {
    add_team(args);
    add_slug(args);
}

// Creating takes no slug, only the team and the file.
static void define_create_team_skill(cli::ArgList& args) {
    add_team(args);
    add_skill_file(args);
}

static void define_update_team_skill(cli::ArgList& args) {
    add_team(args);
    add_slug(args);
    add_skill_file(args);
}

static void define_delete_team_skill(cli::ArgList& args) {
    add_team(args);
    add_slug(args);
}

// Repo skills: the repo locator is the first positional.

static void define_list_repo_skills(cli::ArgList& args) {
    // Mirrors the team variants with REPO in place of TEAM.
    cli::PagingArgs::define_arguments(args);
    add_repo(args);
}

static void define_get_repo_skill(cli::ArgList& args) {
    add_repo(args);
    add_slug(args);
}

static void define_create_repo_skill(cli::ArgList& args) {
    add_repo(args);
    add_skill_file(args);
}

static void define_update_repo_skill(cli::ArgList& args) {
    add_repo(args);
    add_slug(args);
    add_skill_file(args);
}

static void define_delete_repo_skill(cli::ArgList& args) {
    add_repo(args);
    add_slug(args);
}

// Every definition below passes an empty string as long help and ends with its argument definer.
const cli::SubcommandDef list_user_skills = {
    "list-user-skills",
    "List skills owned by a user. Defaults to the authenticated user",
    "",
    define_list_user_skills};

const cli::SubcommandDef get_user_skill = {
    "get-user-skill",
    "Fetch a user skill by slug",
    "",
    define_get_user_skill};

const cli::SubcommandDef create_user_skill = {
    "create-user-skill",
    "Create a user skill from a canonical SKILL.md file. Use '-' for stdin",
    "",
    define_create_user_skill};

const cli::SubcommandDef update_user_skill = {
    "update-user-skill",
    "Replace a user skill from a canonical SKILL.md file. Use '-' for stdin",
    "",
    define_update_user_skill};

// Deletion takes the same slug and `--user` as fetching.
const cli::SubcommandDef delete_user_skill = {
    "delete-user-skill",
    "Permanently delete a user skill",
    "",
    define_delete_user_skill};

const cli::SubcommandDef list_team_skills = {
    "list-team-skills",
    "List skills owned by a team",
    "",
    define_list_team_skills};

const cli::SubcommandDef get_team_skill = {
    "get-team-skill",
    "Fetch a team skill by slug",
    "",
    define_get_team_skill};

const cli::SubcommandDef create_team_skill = {
    "create-team-skill",
    "Create a team skill from a canonical SKILL.md file. Use '-' for stdin",
    "",
    define_create_team_skill};

const cli::SubcommandDef update_team_skill = {
    "update-team-skill",
    "Replace a team skill from a canonical SKILL.md file. Use '-' for stdin",
    "",
    define_update_team_skill};

const cli::SubcommandDef delete_team_skill = {
    "delete-team-skill",
    "Permanently delete a team skill",
    "",
    define_delete_team_skill};

const cli::SubcommandDef list_repo_skills = {
    "list-repo-skills",
    "List skills owned by a repo",
    "",
    define_list_repo_skills};

const cli::SubcommandDef get_repo_skill = {
    "get-repo-skill",
    "Fetch a repo skill by slug",
    "",
    define_get_repo_skill};

const cli::SubcommandDef create_repo_skill = {
    "create-repo-skill",
    "Create a repo skill from a canonical SKILL.md file. Use '-' for stdin",
    "",
    define_create_repo_skill};

const cli::SubcommandDef update_repo_skill = {
    "update-repo-skill",
    "Replace a repo skill from a canonical SKILL.md file. Use '-' for stdin",
    "",
    define_update_repo_skill};

// The last of fifteen definitions: five actions for each of the three owner kinds.
const cli::SubcommandDef delete_repo_skill = {
    "delete-repo-skill",
    "Permanently delete a repo skill",
    "",
    define_delete_repo_skill};

}  // namespace quarnel::catalogue
