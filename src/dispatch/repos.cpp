// Repos: an owner's repo list, and fetching, creating and updating one repo.

#include <cstdint>
#include <limits>
#include <variant>

#include "api/error.hpp"
#include "dispatch/arms.hpp"
#include "dispatch/byte_size.hpp"
#include "dispatch/common.hpp"
#include "dispatch/paths.hpp"

namespace quarnel::dispatch {

namespace {

// Request bodies: their fields stand in the order of the keys on the wire.

struct UpdateRepoBody {
    OptText name, description, about, slug, visibility, default_branch;
    // max_disk_bytes is a signed 64-bit count, parsed from text such as a size option.
    std::optional<std::int64_t> max_disk_bytes;
    void write(json::ObjectWriter& w) const {
        w.field("name", name).field("description", description).field("about", about).field("slug", slug);
        w.field("visibility", visibility).field("default_branch", default_branch);
        w.field("max_disk_bytes", max_disk_bytes);
    }
};

struct CreateRepoBody {
    // Creation requires name, slug, visibility and default_branch; description and about are
    // optional.
    Text name;
    OptText description, about;
    Text slug, visibility, default_branch;
    void write(json::ObjectWriter& w) const {
        w.field("name", name).field("description", description).field("about", about).field("slug", slug);
        w.field("visibility", visibility).field("default_branch", default_branch);
    }
};

// The owner of `--owner`, or the authenticated user when it is omitted.
OwnerPath resolve_owner(ApiClient& client, const std::optional<std::string>& owner) {
    // A given owner is validated by parse_owner_locator; omitting it costs one request.
    if (owner) return parse_owner_locator(*owner);
    return OwnerPath{api_path("users/{}", {get_self_username(client)})};
}

std::string repos_path(const OwnerPath& owner) { return api_path("{}/repos", {owner}); }

// A member that holds an integer within the signed 64-bit range becomes its
// display text; anything else (absent, null, text, fraction, larger) stays.
void show_byte_size(json::JsonValue& repo, std::string_view key) {
    const json::JsonNode* member = repo.members().find(key);
    if (member == nullptr) return;
    if (member->kind() == json::Kind::Unsigned) {
        const std::uint64_t count = member->as_unsigned();
        // Counts above the signed 64-bit maximum, such as 2^63, keep their numeric value.
        if (count > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return;
        repo.set(key, json::JsonValue(format_byte_size(static_cast<std::int64_t>(count))));
    } else if (member->kind() == json::Kind::Integer) {
        // Signed integers are formatted directly, negatives included.
        repo.set(key, json::JsonValue(format_byte_size(member->as_integer())));
    }
}

std::optional<std::int64_t> max_disk_bytes(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    // The text is parsed by parse_byte_size; without the option, the field stays unset.
    return parse_byte_size(*text);
}

}  // namespace

void execute(ApiClient& client, const cli::ListRepos& command) {
    const OwnerPath owner = resolve_owner(client, command.owner);
    client.get(repos_path(owner), query_pairs(command.paging));
}

void execute(ApiClient& client, const cli::GetRepo& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // Unlike the other arms, this one fetches the value and prints it itself, so the size members
    // can be rewritten first.
    auto value = client.get_json<json::JsonValue>(repo.value);
    // Only an object is rewritten; any other JSON value is printed unchanged.
    if (value.is_object()) {
        show_byte_size(value, "max_disk_bytes");
        show_byte_size(value, "disk_bytes");
    }
    api::print_json(value);
}

void execute(ApiClient& client, const cli::CreateRepo& command) {
    const OwnerPath owner = resolve_owner(client, command.owner);
    const CreateRepoBody body{
        .name = command.name,
        .description = command.description,
        .about = command.about,
        .slug = command.slug,
        .visibility = cli::to_text(command.visibility),
        .default_branch = command.default_branch,
    };
    client.post_json(repos_path(owner), body);
}

void execute(ApiClient& client, const cli::UpdateRepo& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    const UpdateRepoBody body{
        .name = command.name,
        .description = command.description,
        .about = command.about,
        .slug = command.slug,
        .visibility = optional_text(command.visibility),
        .default_branch = command.default_branch,
        .max_disk_bytes = max_disk_bytes(command.max_disk_bytes),
    };
    // The update is a PUT to the repo's own path.
    client.put_json(repo.value, body);
}

}  // namespace quarnel::dispatch
