// Timers of the calling user, a team or a repo.

#include <optional>
#include <string>

#include "api/query.hpp"
#include "dispatch/arms.hpp"
#include "dispatch/common.hpp"
#include "dispatch/paths.hpp"
#include "dispatch/stdin_text.hpp"

namespace quarnel::dispatch {

namespace {

// Request bodies: their fields stand in the order of the keys on the wire.

struct TimerBody {
    OptText message, status, run_in, run_at;
    std::optional<std::int32_t> every_seconds;
    OptText time_of_day;
    std::optional<std::vector<std::string>> days_of_week;
    OptText timezone;
    void write(json::ObjectWriter& w) const {
        w.field("message", message).field("status", status).field("run_in", run_in).field("run_at", run_at);
        w.field("every_seconds", every_seconds).field("time_of_day", time_of_day);
        w.field("days_of_week", days_of_week).field("timezone", timezone);
    }
};

std::string timers_path(ApiClient& client, const cli::TimerScopeArgs& scope) {
    return resolve_timers_path(client, scope.team, scope.repo);
}

template <class Command>
std::string timer_path(ApiClient& client, const Command& command) {
    return api_path("{}/{}", {ScopePath{timers_path(client, command.timer_scope)}, command.timer_uuid});
}

// The fields as given: nothing is checked or converted, and an empty text is sent.
TimerBody timer_body(std::optional<std::string_view> message, const std::optional<std::string>& status,
                     const cli::TimerScheduleArgs& schedule) {
    return {.message = message,
            .status = status,
            .run_in = schedule.run_in,
            .run_at = schedule.run_at,
            .every_seconds = schedule.every_seconds,
            .time_of_day = schedule.time_of_day,
            .days_of_week = schedule.days_of_week,
            .timezone = schedule.timezone};
}

}  // namespace

void execute(ApiClient& client, const cli::ListTimers& command) {
    const std::string path = timers_path(client, command.timer_scope);
    client.get(path, api::OptionalQueryPair{.key = "status", .value = command.status});
}

void execute(ApiClient& client, const cli::GetTimer& command) { client.get(timer_path(client, command)); }

// Standard input is read before the scope lookup, so a failed read sends nothing.
void execute(ApiClient& client, const cli::CreateTimer& command) {
    const std::string message = required_text_or_stdin(command.message, "message");
    const std::string path = timers_path(client, command.timer_scope);
    client.post_json(path, timer_body(message, command.status, command.schedule));
}

void execute(ApiClient& client, const cli::UpdateTimer& command) {
    const std::optional<std::string> message = optional_text_or_stdin(command.message);
    const std::string path = timer_path(client, command);
    client.put_json(path, timer_body(message, command.status, command.schedule));
}

void execute(ApiClient& client, const cli::DeleteTimer& command) { client.delete_(timer_path(client, command)); }

}  // namespace quarnel::dispatch
