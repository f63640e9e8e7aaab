#pragma once
// API paths. User and server text enters a path only through `PathPiece`, which
// encodes it as one path segment, so that "/", "?", "#", "." and ".." in an id,
// a name or a slug can never move a request to another resource. Resolved
// prefixes (RepoPath, OwnerPath, ScopePath) were built that way and go in whole.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace quarnel::api {
class ApiClient;
}

namespace quarnel::dispatch {

// "teams/{team}/repos/{repo}" or "users/{username}/repos/{repo}".
struct RepoPath {
    std::string value;
};
// "teams/{team}" or "users/{username}".
struct OwnerPath {
    std::string value;
};
// The owner of locks and timers: a team's OwnerPath, a RepoPath or "users/{username}".
struct ScopePath {
    std::string value;
};

// `text` percent-encoded as one path segment: every byte but ASCII letters,
// digits, "-", ".", "_" and "~" becomes "%XX". Throws for "." and "..", which
// no encoding can keep from being read as a dot segment, and for the empty
// text, which would name the collection instead of one of its members.
std::string encode_segment(std::string_view text);

class PathPiece {
public:
    PathPiece(std::string_view text) : text_(encode_segment(text)) {}
    PathPiece(const std::string& text) : text_(encode_segment(text)) {}
    PathPiece(const char* text) : text_(encode_segment(text)) {}
    template <std::integral Number>
    PathPiece(Number number) : text_(std::to_string(number)) {}
    PathPiece(const RepoPath& path) : text_(path.value) {}
    PathPiece(const OwnerPath& path) : text_(path.value) {}
    PathPiece(const ScopePath& path) : text_(path.value) {}

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Fills each "{}" of `pattern` with the next piece: api_path("teams/{}/members/{}", {team, user}).
std::string api_path(std::string_view pattern, std::initializer_list<PathPiece> pieces);

// A repo locator: teams/<team_slug>/<repo_slug>, <username>/<repo_slug>, or a
// bare <repo_slug> of the authenticated user (which costs one request).
RepoPath resolve_repo_path(api::ApiClient& client, std::string_view locator);

// The authenticated user's name, from GET "users/self" (one request each time).
std::string get_self_username(api::ApiClient& client);

// "self" stands for the authenticated user; any other text is returned unchanged.
std::string resolve_username(api::ApiClient& client, std::string_view user);

// An owner locator: teams/<team_slug> or <username>.
OwnerPath parse_owner_locator(std::string_view locator);

// "teams/platform" and "teams/teams/platform" both give "platform".
std::string_view strip_teams_prefix(std::string_view team);

// "{scope}/locks/{lock_name}/tickets" and "{scope}/timers" for the scope
// options; with neither option the scope is the authenticated user.
std::string resolve_lock_tickets_path(api::ApiClient& client, const std::optional<std::string>& team,
                                      const std::optional<std::string>& repo, std::string_view lock_name);
std::string resolve_timers_path(api::ApiClient& client, const std::optional<std::string>& team,
                                const std::optional<std::string>& repo);

}  // namespace quarnel::dispatch
