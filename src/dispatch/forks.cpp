// Forks: creation (optionally waiting until the service has finished the copy),
// listing and fetching.

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/error.hpp"
#include "base/output.hpp"
#include "dispatch/arms.hpp"
#include "dispatch/common.hpp"
#include "dispatch/duration.hpp"
#include "dispatch/paths.hpp"

namespace quarnel::dispatch {

namespace {

AppError err_invalid_wait_duration(std::string_view text, std::string_view parser_message) {
    return AppError("invalid wait duration '" + std::string(text) + "': " + std::string(parser_message));
}

// Request bodies: their fields stand in the order of the keys on the wire.

struct CreateForkBody {
    // Sent in the order owner_team_slug, name, slug, visibility.
    OptText owner_team_slug, name, slug, visibility;
    void write(json::ObjectWriter& w) const {
        w.field("owner_team_slug", owner_team_slug).field("name", name).field("slug", slug);
        w.field("visibility", visibility);
    }
};

// The answer of create-fork and of a fork's status request: three texts,
// printed in this order.
struct RepoForkResponse {
    std::string uuid;
    std::string status;
    std::string created_at;

    // read_text_record yields the texts in kNames order, so fields[0..2] map to uuid, status and
    // created_at; keep both lists aligned. An answer it cannot read gives std::nullopt.
    static std::optional<RepoForkResponse> from_json(std::string_view bytes) {
        static constexpr std::array<std::string_view, 3> kNames{"uuid", "status", "created_at"};
        std::optional<std::vector<std::string>> texts = json::read_text_record(bytes, kNames);
        if (!texts) return std::nullopt;
        std::vector<std::string>& fields = *texts;
        return RepoForkResponse{std::move(fields[0]), std::move(fields[1]), std::move(fields[2])};
    }

    void write(json::ObjectWriter& w) const {
        w.field("uuid", uuid).field("status", status).field("created_at", created_at);
    }
};

using Clock = std::chrono::steady_clock;

// The pause after each "pending" answer. The limit is checked before this pause, so a wait may run
// up to one interval plus one request past its limit.
constexpr auto kPollInterval = std::chrono::seconds(2);
constexpr std::string_view kPending = "pending";

// An absent --wait gives NoWait; "forever" gives Forever; any other text is a duration limit.
struct ForkWait {
    enum class Mode { NoWait, Forever, Timeout };
    Mode mode = Mode::NoWait;
    Duration limit;  // for Mode::Timeout
};

ForkWait parse_fork_wait(const std::optional<std::string>& wait) {
    if (!wait) return {};
    // Matched exactly and before parsing, so "forever" is never handed to parse_duration.
    if (*wait == "forever") return {ForkWait::Mode::Forever, {}};
    try {
        // For example, "90s" gives Timeout with a limit of {90, 0}.
        return {ForkWait::Mode::Timeout, parse_duration(*wait)};
    } catch (const AppError& reason) {
        // The parser's reason is kept after the typed text: "invalid wait duration 'x': ...".
        throw err_invalid_wait_duration(*wait, reason.short_form());
    }
}

Duration elapsed_since(Clock::time_point start) {
    // A negative span is clamped to zero before the casts to unsigned. For example, 2.5 s gives
    // seconds 2 and nanoseconds 500,000,000. The defaulted comparison of Duration orders by
    // seconds, then nanoseconds.
    const auto elapsed = std::max(Clock::now() - start, Clock::duration::zero());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - seconds);
    return {static_cast<std::uint64_t>(seconds.count()), static_cast<std::uint32_t>(nanoseconds.count())};
}

// Polls the fork every two seconds until its status is no longer "pending". The
// limit is looked at only after a "pending" answer, so an answer that arrives
// late still counts.
RepoForkResponse wait_for_fork(ApiClient& client, const std::string& uuid, const ForkWait& wait) {
    const Clock::time_point start = Clock::now();
    const std::string path = api_path("forks/{}", {uuid});
    while (true) {
        RepoForkResponse fork = client.get_json<RepoForkResponse>(path);
        // Any status other than "pending" ends the poll, "failed" included; the caller judges it.
        if (fork.status != kPending) return fork;
        // Only Timeout mode can end here; Forever polls until the status changes.
        if (wait.mode == ForkWait::Mode::Timeout && elapsed_since(start) >= wait.limit) {
            throw AppError("timed out waiting for fork " + uuid);
        }
        client.wait(kPollInterval);
    }
}

// {repo}/forks/user/{name} or {repo}/forks/team/{slug}.
std::string fork_owner_path(const RepoPath& repo, std::string_view owner) {
    const OwnerPath owner_path = parse_owner_locator(owner);
    const std::string_view value = owner_path.value;
    // Drops the six bytes of "users/" from the locator value.
    if (value.starts_with("users/")) return api_path("{}/forks/user/{}", {repo, value.substr(6)});
    // Any other locator takes the team form, also dropping its first six bytes.
    return api_path("{}/forks/team/{}", {repo, value.substr(6)});
}

}  // namespace

void execute(ApiClient& client, const cli::CreateFork& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // Parsed before the POST, so a bad --wait fails without creating a fork.
    const ForkWait wait = parse_fork_wait(command.wait);
    const CreateForkBody body{command.owner_team_slug, command.name, command.slug, optional_text(command.visibility)};
    const auto created =
        client.post_json_returning<CreateForkBody, RepoForkResponse>(api_path("{}/forks", {repo}), body);
    if (wait.mode == ForkWait::Mode::NoWait) {
        api::print_json(created);
        return;
    }
    print_line_stderr("Fork created in pending state; waiting...");
    // Polls by the uuid from the create answer; that answer itself is not printed in this mode.
    const RepoForkResponse fork = wait_for_fork(client, created.uuid, wait);
    api::print_json(fork);
    // A failed fork is still printed to standard output, then the command ends with an error.
    if (fork.status == "failed") {
        print_line_stderr("Fork failed.");
        throw AppError("fork failed");
    }
}

void execute(ApiClient& client, const cli::ListForks& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    client.get(api_path("{}/forks", {repo}), query_pairs(command.paging));
}

void execute(ApiClient& client, const cli::GetFork& command) {
    const RepoPath repo = resolve_repo_path(client, command.repo);
    // Without --owner the repository's own fork is fetched.
    const std::string path = command.owner ? fork_owner_path(repo, *command.owner) : api_path("{}/fork", {repo});
    client.get(path);
}

}  // namespace quarnel::dispatch
