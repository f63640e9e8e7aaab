#include "dispatch/event_stream.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

#include "api/error.hpp"
#include "api/http.hpp"
#include "base/output.hpp"
#include "api/url.hpp"
#include "base/ascii.hpp"
#include "base/utf8.hpp"

namespace quarnel::dispatch {

namespace {

void append_prefixed(ScopeFilterList& filters, std::string_view prefix, const std::vector<std::string>& values) {
    for (const auto& value : values) filters.push_back(std::string(prefix) + value);
}

// The length of the separator that starts at `at`, or 0 when none starts there
// (or when the text is too short to tell yet).
std::size_t separator_at(std::string_view text, std::size_t at) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("\r\n\r\n")) return 4;
    if (rest.starts_with("\n\n") || rest.starts_with("\r\r")) return 2;
    return 0;
}

// A separator is at most 4 bytes long: one that starts this far from the end
// of the text may still be completed by the next text.
constexpr std::size_t kLongestSeparatorTail = 3;

AppError encoding_error(std::string_view bytes, std::size_t index) {
    return AppError("invalid SSE response encoding: invalid utf-8 sequence of " +
                    std::to_string(utf8_fault_length(bytes, index)) + " bytes from index " + std::to_string(index));
}

}  // namespace

// ---- scope filters and the request -------------------------------------------

ScopeFilterList expand_scope_filters(const std::vector<std::string>& scope, bool scope_self,
                                     const std::vector<std::string>& team, const std::vector<std::string>& repo,
                                     const std::vector<std::string>& thread, const std::vector<std::string>& user) {
    ScopeFilterList filters(scope.begin(), scope.end());
    if (scope_self) filters.emplace_back("self");
    append_prefixed(filters, "team:", team);
    append_prefixed(filters, "repo:", repo);
    append_prefixed(filters, "thread:", thread);
    append_prefixed(filters, "user:", user);
    return filters;
}

api::QueryPairs tail_events_pairs(const TailEventsQuery& query) {
    api::QueryPairs pairs;
    for (const auto& scope : query.scopes) pairs.emplace_back("scope", scope);
    for (const auto& kind : query.kinds) pairs.emplace_back("kind", kind);
    if (query.html) pairs.emplace_back("html", "true");
    return pairs;
}

// ---- decoding -----------------------------------------------------------------

std::string_view Utf8ChunkDecoder::decode(std::string_view chunk) {
    std::string_view bytes = chunk;
    if (!held_.empty()) {
        joined_.assign(held_);
        joined_.append(chunk);
        held_.clear();
        bytes = joined_;
    }
    bool invalid = false;
    const std::size_t valid = valid_utf8_prefix(bytes, &invalid);
    if (invalid) throw encoding_error(bytes, valid);
    held_.assign(bytes.substr(valid));
    return bytes.substr(0, valid);
}

// ---- cutting blocks -------------------------------------------------------------

void BlockCutter::append(std::string_view text) {
    // Dropping the text already cut costs no more than the text after the
    // last cut, which arrived with the latest chunks; the work stays linear.
    if (start_ > 0) {
        buffer_.erase(0, start_);
        searched_ -= start_;
        start_ = 0;
    }
    buffer_.append(text);
}

std::optional<std::string_view> BlockCutter::next_block() {
    const std::string_view text = buffer_;
    for (std::size_t at = std::max(searched_, start_); at < text.size(); ++at) {
        if (text[at] != '\r' && text[at] != '\n') continue;
        if (const std::size_t length = separator_at(text, at)) {
            const std::string_view block = text.substr(start_, at - start_);
            start_ = at + length;
            searched_ = start_;
            return block;
        }
    }
    searched_ = std::max(start_, text.size() - std::min(text.size(), kLongestSeparatorTail));
    if (pending_size() > kMaxPendingEventBytes) {
        throw AppError("SSE event block exceeds " + std::to_string(kMaxPendingEventBytes / (1024 * 1024)) +
                       " MiB without a separator");
    }
    return std::nullopt;
}

// ---- parsing a block ------------------------------------------------------------

std::optional<std::chrono::milliseconds> parse_retry(std::string_view value) {
    if (value.starts_with('+')) value.remove_prefix(1);
    if (!is_ascii_digits(value)) return std::nullopt;
    std::uint64_t milliseconds = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), milliseconds);
    if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
    const auto limit = static_cast<std::uint64_t>(kMaxReconnectDelay.count());
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(std::min(milliseconds, limit)));
}

std::optional<std::int64_t> parse_event_id(std::string_view value) {
    const bool has_sign = value.starts_with('+') || value.starts_with('-');
    if (!is_ascii_digits(value.substr(has_sign ? 1 : 0))) return std::nullopt;
    if (value.starts_with('+')) value.remove_prefix(1);  // from_chars takes a '-' but not a '+'
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), id);
    if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return id;
}

SseEvent parse_event_block(std::string_view block) {
    SseEvent event;
    std::size_t position = 0;
    while (position <= block.size()) {
        const std::size_t newline = block.find('\n', position);
        const std::size_t line_end = newline == std::string_view::npos ? block.size() : newline;
        std::string_view line = block.substr(position, line_end - position);
        position = line_end + 1;

        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.front() == ':') continue;
        const std::size_t colon = line.find(':');
        const std::string_view name = line.substr(0, colon);
        std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
        if (value.starts_with(' ')) value.remove_prefix(1);

        if (name == "data") {
            if (event.data) {
                event.data->push_back('\n');
                event.data->append(value);
            } else {
                event.data.emplace(value);
            }
        } else if (name == "id") {
            event.id.emplace(value);
        } else if (name == "event") {
            event.event.emplace(value);
        } else if (name == "retry") {
            if (auto retry = parse_retry(value)) event.retry = retry;
        }
    }
    return event;
}

// ---- applying events ------------------------------------------------------------

void TailEventsState::apply(const SseEvent& event) {
    if (event.retry) reconnect_delay = *event.retry;
    if (event.id) {
        if (auto id = parse_event_id(*event.id)) last_event_id = id;
    }
}

// Writes go straight to the file descriptor, so each piece is out (flushed)
// as soon as its write returns; there is no separate flush that could fail.
void StdoutEventOutput::raw_chunk(std::string_view text) {
    try {
        write_stdout(text);
    } catch (AppError& error) {
        throw AppError("failed to write raw tail-events output", std::move(error));
    }
}

// The data and its newline go out in one write; when it fails, the bytes that
// went out tell which of the two failed.
void StdoutEventOutput::event_data(std::string_view data) {
    line_.assign(data);
    if (data.empty() || data.back() != '\n') line_.push_back('\n');
    std::size_t written = 0;
    try {
        write_stdout_counted(line_, written);
    } catch (AppError& error) {
        throw AppError(written < data.size() ? "failed to write tail-events payload"
                                             : "failed to write tail-events newline",
                       std::move(error));
    }
}

void EventStreamReader::feed(std::string_view bytes) {
    const std::string_view text = decoder_.decode(bytes);
    if (state_.raw && !text.empty()) output_.raw_chunk(text);
    cutter_.append(text);
    while (const auto block = cutter_.next_block()) {
        const SseEvent event = parse_event_block(*block);
        state_.apply(event);
        if (event.data && !state_.raw) output_.event_data(*event.data);
    }
}

// ---- the connection loop ----------------------------------------------------------

namespace {

// A 2xx body goes to the event reader; any other body is kept for the failure.
class TailSink : public http::ResponseSink {
public:
    explicit TailSink(EventStreamReader& reader) : reader_(reader) {}

    void begin(long status, std::int64_t /*content_length*/) override { status_ = status; }

    void chunk(std::string_view bytes) override {
        if (api::is_success(status_)) {
            reader_.feed(bytes);
        } else {
            failure_body_.append(bytes);
        }
    }

    long status() const { return status_; }
    std::string& failure_body() { return failure_body_; }

private:
    EventStreamReader& reader_;
    long status_ = 0;
    std::string failure_body_;
};

http::Request tail_request(const api::ApiClient& client, const TailEventsQuery& query, const TailEventsState& state) {
    url::Url endpoint = client.url("tail-events");
    url::append_query_pairs(endpoint, tail_events_pairs(query));
    http::Request request = client.request("GET", std::move(endpoint));
    request.headers.push_back("Accept: text/event-stream");
    if (state.last_event_id) request.headers.push_back("Last-Event-ID: " + std::to_string(*state.last_event_id));
    return request;
}

// One connection, from the request to the end of its body; throws on every
// failure that ends the command. A body that ends or breaks off returns.
void follow_connection(api::ApiClient& client, const TailEventsQuery& query, TailEventsState& state,
                       EventOutput& output) {
    EventStreamReader reader(state, output);
    TailSink sink(reader);
    const http::Result result = client.stream(tail_request(client, query, state), sink);
    if (!api::is_success(sink.status())) {
        api::fail_with_status(api::Response{sink.status(), std::move(sink.failure_body()),
                                            result.body_complete});
    }
}

}  // namespace

void tail_events(api::ApiClient& client, const TailEventsQuery& query, std::optional<std::int64_t> last_event_id,
                 bool raw) {
    TailEventsState state{last_event_id, std::chrono::milliseconds(0), raw};
    StdoutEventOutput output;
    for (;;) {
        follow_connection(client, query, state, output);
        client.wait(state.reconnect_delay);
    }
}

}  // namespace quarnel::dispatch
