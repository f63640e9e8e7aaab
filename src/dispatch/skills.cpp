// Skills of a user, a team or a repo: list, get, create, update (a full
// replacement) and delete. Each arm resolves its owner first, then reads the
// skill text where it uploads one, then sends its one request.

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "api/error.hpp"
#include "base/fd.hpp"
#include "base/io.hpp"
#include "base/utf8.hpp"
#include "dispatch/arms.hpp"
#include "dispatch/common.hpp"
#include "dispatch/paths.hpp"

namespace quarnel::dispatch {

namespace {

// Request bodies: their fields stand in the order of the keys on the wire.

struct SkillBody {
    Text content;
    void write(json::ObjectWriter& w) const { w.field("content", content); }
};

// ---- skill text ----

// "-" stands for standard input when it is the path's only component: "-" and
// "-/" (or "-/.") select it, while "./-", "/-" and "" name files.
bool names_standard_input(std::string_view path) {
    // Only a leading "-" can select standard input, so "" and "./-" return false here. "-x" passes
    // this test but fails the slash test below.
    if (path.empty() || path.front() != '-') return false;
    path.remove_prefix(1);
    if (path.empty()) return true;
    if (path.front() != '/') return false;
    // Each piece between slashes must be empty or ".". For "-/./", after the "-" is dropped: piece
    // "" then "." then nothing, giving true. For "-/a" the piece "a" gives false.
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view piece = path.substr(0, slash);
        if (!piece.empty() && piece != ".") return false;
        // A last piece with no slash after it ends the walk.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return true;
}

std::string read_skill_stdin() {
    try {
        // The read must yield UTF-8. Any failure is rethrown with a message naming standard input.
        return read_all_utf8(STDIN_FILENO);
    } catch (AppError& cause) {
        // The original error is moved in as the cause, so its detail stays under the new message.
        throw AppError("failed to read skill content from stdin", std::move(cause));
    }
}

std::string read_skill_file(const std::filesystem::path& file) {
    try {
        // The object open_file returns is a temporary that lasts until the end of this full
        // expression, so the descriptor stays open through the whole read.
        return read_all_utf8(open_file(file.c_str(), O_RDONLY).get());
    } catch (AppError& cause) {
        // The path bytes are decoded lossily for the message, so a name that is not valid UTF-8
        // can still be shown.
        throw AppError("failed to read skill file '" + decode_utf8_lossy(file.native()) + "'", std::move(cause));
    }
}

// The skill text, unchanged, from the file or from standard input ("-").
std::string read_skill_content(const std::filesystem::path& file) {
    // The test runs on the native path text, so a file literally named "-" is reached only through
    // a form such as "./-".
    if (names_standard_input(file.native())) return read_skill_stdin();
    return read_skill_file(file);
}

// ---- owners ----

std::string user_skills_path(ApiClient& client, std::string_view user) {
    // User and repo owners go through resolvers that take the client. A team slug is placed in the
    // path as typed.
    return api_path("users/{}/skills", {resolve_username(client, user)});
}

std::string team_skills_path(std::string_view team) { return api_path("teams/{}/skills", {team}); }

std::string repo_skills_path(ApiClient& client, std::string_view repo) {
    return api_path("{}/skills", {resolve_repo_path(client, repo)});
}

// Only the slug goes through api_path. The owner path is already formatted and is joined
// unchanged, e.g. "teams/core/skills" + "/" + formatted slug.
std::string skill_path(const std::string& skills, std::string_view slug) {
    return skills + "/" + api_path("{}", {slug});
}

// ---- the five operations, on an owner's skills path ----

void list_skills(ApiClient& client, const std::string& skills, const cli::PagingArgs& paging) {
    // Only listing takes paging, passed as query pairs.
    client.get(skills, query_pairs(paging));
}

void get_skill(ApiClient& client, const std::string& skills, std::string_view slug) {
    client.get(skill_path(skills, slug));
}

void create_skill(ApiClient& client, const std::string& skills, const std::filesystem::path& file) {
    // The text is read before post_json, so a read failure throws here and no create request is
    // sent.
    const std::string content = read_skill_content(file);
    client.post_json(skills, SkillBody{.content = content});
}

void update_skill(ApiClient& client, const std::string& skills, std::string_view slug,
                  const std::filesystem::path& file) {
    const std::string content = read_skill_content(file);
    // The same one-field body as create, sent with PUT to the skill's own path.
    client.put_json(skill_path(skills, slug), SkillBody{.content = content});
}

void delete_skill(ApiClient& client, const std::string& skills, std::string_view slug) {
    client.delete_(skill_path(skills, slug));
}

}  // namespace

// ---- user skills ----

void execute(ApiClient& client, const cli::ListUserSkills& command) {
    // The owner path is an argument, so it is resolved before the helper runs and before any file
    // is read.
    list_skills(client, user_skills_path(client, command.username), command.paging);
}

void execute(ApiClient& client, const cli::GetUserSkill& command) {
    get_skill(client, user_skills_path(client, command.user), command.slug);
}

void execute(ApiClient& client, const cli::CreateUserSkill& command) {
    create_skill(client, user_skills_path(client, command.user), command.file);
}

void execute(ApiClient& client, const cli::UpdateUserSkill& command) {
    update_skill(client, user_skills_path(client, command.user), command.slug, command.file);
}

void execute(ApiClient& client, const cli::DeleteUserSkill& command) {
    delete_skill(client, user_skills_path(client, command.user), command.slug);
}

// ---- team skills ----

void execute(ApiClient& client, const cli::ListTeamSkills& command) {
    list_skills(client, team_skills_path(command.team), command.paging);
}

void execute(ApiClient& client, const cli::GetTeamSkill& command) {
    get_skill(client, team_skills_path(command.team), command.slug);
}

void execute(ApiClient& client, const cli::CreateTeamSkill& command) {
    create_skill(client, team_skills_path(command.team), command.file);
}

void execute(ApiClient& client, const cli::UpdateTeamSkill& command) {
    update_skill(client, team_skills_path(command.team), command.slug, command.file);
}

void execute(ApiClient& client, const cli::DeleteTeamSkill& command) {
    delete_skill(client, team_skills_path(command.team), command.slug);
}

// ---- repo skills ----

void execute(ApiClient& client, const cli::ListRepoSkills& command) {
    list_skills(client, repo_skills_path(client, command.repo), command.paging);
}

void execute(ApiClient& client, const cli::GetRepoSkill& command) {
    get_skill(client, repo_skills_path(client, command.repo), command.slug);
}

void execute(ApiClient& client, const cli::CreateRepoSkill& command) {
    create_skill(client, repo_skills_path(client, command.repo), command.file);
}

void execute(ApiClient& client, const cli::UpdateRepoSkill& command) {
    update_skill(client, repo_skills_path(client, command.repo), command.slug, command.file);
}

void execute(ApiClient& client, const cli::DeleteRepoSkill& command) {
    delete_skill(client, repo_skills_path(client, command.repo), command.slug);
}

}  // namespace quarnel::dispatch
