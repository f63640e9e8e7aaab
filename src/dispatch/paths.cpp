/*
 * Turns command-line locators into API path prefixes and fills path patterns with percent-encoded
 * pieces. resolve_repo_path and parse_owner_locator split a locator at slashes, check each part
 * with is_slug or is_username, and pass the parts to api_path, where the PathPiece conversion
 * encodes each one as a single segment. The lock and timer resolvers take the team option first,
 * then the repo option, then the authenticated user. A bare repo slug and the no-scope case each
 * cost one GET of "users/self" through get_self_username.
 */
#include "dispatch/paths.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "api/client.hpp"
#include "api/error.hpp"
#include "api/url.hpp"
#include "base/ascii.hpp"

namespace quarnel::dispatch {

namespace {

// The answer of "users/self", of which only the username is read.
struct SelfUser {
    std::string username;

    // Reads only the "username" text member and yields nullopt when read_text_record fails; index
    // 0 matches the single entry of kNames.
    static std::optional<SelfUser> from_json(std::string_view bytes) {
        static constexpr std::array<std::string_view, 1> kNames{"username"};
        std::optional<std::vector<std::string>> texts = json::read_text_record(bytes, kNames);
        if (!texts) return std::nullopt;
        return SelfUser{std::move((*texts)[0])};
    }
};

// Non-empty ASCII letters, digits and hyphens: "web-app" passes, "web_app" fails, since
// underscores are allowed only in usernames.
bool is_slug(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return is_ascii_alnum(c) || c == '-'; });
}

// Between 2 and 20 characters inclusive, so "a" fails and "ann_b" passes.
bool is_username(std::string_view text) {
    return text.size() >= 2 && text.size() <= 20 &&
           std::all_of(text.begin(), text.end(), [](char c) { return is_ascii_alnum(c) || c == '-' || c == '_'; });
}

// Always yields at least one part, and empty parts are kept: "teams/x/y" gives "teams", "x", "y";
// "a//b" gives "a", "", "b"; "" gives one empty part. The later size and slug checks reject empty
// parts.
std::vector<std::string_view> split_at_slashes(std::string_view text) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto slash = text.find('/');
        parts.push_back(text.substr(0, slash));
        if (slash == std::string_view::npos) return parts;
        text.remove_prefix(slash + 1);
    }
}

// bare_form also lists the bare '<repo_slug>' form; it is true only when the locator held no
// slash.
AppError invalid_repo_locator(std::string_view locator, bool bare_form) {
    std::string message = "invalid repo locator '" + std::string(locator) +
                          "', expected 'teams/<team_slug>/<repo_slug>'";
    message += bare_form ? ", '<username>/<repo_slug>', or '<repo_slug>'" : " or '<username>/<repo_slug>'";
    return AppError(message);
}

std::string user_path(const std::string& username) { return api_path("users/{}", {username}); }

ScopePath resolve_scope(api::ApiClient& client, const std::optional<std::string>& team,
                        const std::optional<std::string>& repo) {
    // A team given as "platform", "teams/platform" or "teams/teams/platform" becomes
    // "teams/platform", and parse_owner_locator then rejects it unless the remainder is a slug.
    if (team) return ScopePath{parse_owner_locator("teams/" + std::string(strip_teams_prefix(*team))).value};
    if (repo) return ScopePath{resolve_repo_path(client, *repo).value};
    return ScopePath{user_path(get_self_username(client))};
}

}  // namespace

// Example: "v1.2" stays "v1.2", while "a b" keeps "a" and "b" and turns the space into a %XX
// triple.
std::string encode_segment(std::string_view text) {
    // An empty piece would address the collection above it; "." and ".." would
    // be resolved as dot segments whatever their encoding.
    if (text.empty() || text == "." || text == "..") {
        throw AppError("invalid path segment '" + std::string(text) + "'");
    }
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        if (is_ascii_alnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            // The cast keeps bytes at or above 0x80, such as UTF-8 sequences, as their byte value
            // instead of a negative char.
            url::append_percent_byte(encoded, static_cast<unsigned char>(c));
        }
    }
    return encoded;
}

// Scans the pattern character by character. At "{}", while pieces remain, it appends the next
// piece and skips the "}". A surplus "{}" is copied literally and surplus pieces are ignored.
// Example: "{}/pulls/{}" with RepoPath "users/ann/repos/web" and 7 gives
// "users/ann/repos/web/pulls/7".
std::string api_path(std::string_view pattern, std::initializer_list<PathPiece> pieces) {
    std::string path;
    auto piece = pieces.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // At the last character, compare takes a one-character substring, so a lone trailing "{"
        // never matches.
        if (pattern.compare(i, 2, "{}") == 0 && piece != pieces.end()) {
            path += piece->text();
            ++piece;
            ++i;
        } else {
            path += pattern[i];
        }
    }
    return path;
}

RepoPath resolve_repo_path(api::ApiClient& client, std::string_view locator) {
    // Without a slash the locator is a bare slug of the authenticated user, which costs one
    // request.
    if (locator.find('/') == std::string_view::npos) {
        if (!is_slug(locator)) throw invalid_repo_locator(locator, true);
        return RepoPath{api_path("users/{}/repos/{}", {get_self_username(client), locator})};
    }
    const auto parts = split_at_slashes(locator);
    if (parts.size() == 3 && parts[0] == "teams" && is_slug(parts[1]) && is_slug(parts[2])) {
        return RepoPath{api_path("teams/{}/repos/{}", {parts[1], parts[2]})};
    }
    // A two-part "teams/web" matches here as user "teams" with repo "web", because "teams" passes
    // is_username.
    if (parts.size() == 2 && is_username(parts[0]) && is_slug(parts[1])) {
        return RepoPath{api_path("users/{}/repos/{}", {parts[0], parts[1]})};
    }
    // Reached for more than three parts, empty parts or failing slug or username checks.
    throw invalid_repo_locator(locator, false);
}

std::string get_self_username(api::ApiClient& client) { return client.get_json<SelfUser>("users/self").username; }

// Text other than "self" is not validated here; it is encoded only when it later enters a path
// through PathPiece.
std::string resolve_username(api::ApiClient& client, std::string_view user) {
    if (user == "self") return get_self_username(client);
    return std::string(user);
}

// "teams/x" gives "teams/x" and "ann" gives "users/ann"; a lone "teams" is a valid username and
// gives "users/teams".
OwnerPath parse_owner_locator(std::string_view locator) {
    const auto parts = split_at_slashes(locator);
    if (parts.size() == 2 && parts[0] == "teams" && is_slug(parts[1])) {
        return OwnerPath{api_path("teams/{}", {parts[1]})};
    }
    if (parts.size() == 1 && is_username(parts[0])) return OwnerPath{api_path("users/{}", {parts[0]})};
    throw AppError("invalid owner locator '" + std::string(locator) + "', expected 'teams/<team_slug>' or '<username>'");
}

std::string_view strip_teams_prefix(std::string_view team) {
    while (team.starts_with("teams/")) team.remove_prefix(6);
    return team;
}

std::string resolve_lock_tickets_path(api::ApiClient& client, const std::optional<std::string>& team,
                                      const std::optional<std::string>& repo, std::string_view lock_name) {
    // The scope goes in whole, while lock_name is encoded as one segment, so an empty name, "." or
    // ".." throws.
    return api_path("{}/locks/{}/tickets", {resolve_scope(client, team, repo), lock_name});
}

std::string resolve_timers_path(api::ApiClient& client, const std::optional<std::string>& team,
                                const std::optional<std::string>& repo) {
    return api_path("{}/timers", {resolve_scope(client, team, repo)});
}

}  // namespace quarnel::dispatch
