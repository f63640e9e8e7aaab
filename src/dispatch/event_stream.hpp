#pragma once
// The live event stream of tail-events, and the scope filters it shares with
// list-events. The body of the stream passes through three pure stages, each
// testable alone: UTF-8 decoding that tolerates a character cut by a chunk
// boundary, cutting the text into event blocks, and parsing a block's fields.
// `tail_events` runs them over one connection after another.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/client.hpp"
#include "api/query.hpp"

namespace quarnel::dispatch {

// ---- scope filters ----------------------------------------------------------

// The scope filter texts of list-events and tail-events, in sending order.
using ScopeFilterList = std::vector<std::string>;

// The raw --scope values, then "self", then "team:", "repo:", "thread:" and
// "user:" before each shortcut value, all as typed.
ScopeFilterList expand_scope_filters(const std::vector<std::string>& scope, bool scope_self,
                                     const std::vector<std::string>& team, const std::vector<std::string>& repo,
                                     const std::vector<std::string>& thread, const std::vector<std::string>& user);

// ---- the request ------------------------------------------------------------

struct TailEventsQuery {
    ScopeFilterList scopes;  // never empty
    std::vector<std::string> kinds;
    bool html = false;
};

// ("scope", filter)..., ("kind", kind)..., then ("html", "true") when set.
api::QueryPairs tail_events_pairs(const TailEventsQuery& query);

// ---- decoding ---------------------------------------------------------------

// Decodes body chunks as UTF-8. A character whose bytes are cut by the end of
// a chunk is held back and completed by the next chunk; bytes that are invalid
// in themselves throw "invalid SSE response encoding: {}". Fault offsets count
// from the first byte not yet decoded (a held-back byte, else the chunk's first).
class Utf8ChunkDecoder {
public:
    // The text that is complete so far; valid until the next call.
    std::string_view decode(std::string_view chunk);

private:
    std::string held_;    // the start of a cut character (at most 3 bytes)
    std::string joined_;  // held_ followed by a chunk
};

// ---- cutting blocks ---------------------------------------------------------

// The unparsed text may not grow beyond this: a server that never sends a
// separator would otherwise exhaust memory.
inline constexpr std::size_t kMaxPendingEventBytes = std::size_t{64} * 1024 * 1024;

// Collects decoded text and cuts it into event blocks at the earliest of
// "\r\n\r\n", "\n\n" and "\r\r". Text already searched is not searched again.
class BlockCutter {
public:
    void append(std::string_view text);

    // The next complete block, without its separator; valid until the next
    // call of either function. std::nullopt when no separator is left; throws
    // instead when the text that waits for one exceeds kMaxPendingEventBytes.
    std::optional<std::string_view> next_block();

    // Bytes received but not yet cut off as a block.
    std::size_t pending_size() const { return buffer_.size() - start_; }

private:
    std::string buffer_;
    std::size_t start_ = 0;     // where the uncut text begins
    std::size_t searched_ = 0;  // no separator starts in [start_, searched_)
};

// ---- parsing a block --------------------------------------------------------

// "retry" values above this are clamped to it.
inline constexpr std::chrono::milliseconds kMaxReconnectDelay = std::chrono::hours(24);

struct SseEvent {
    std::optional<std::string> id;     // the last "id" line
    std::optional<std::string> event;  // the last "event" line; it has no effect
    std::optional<std::string> data;   // the "data" lines joined with "\n"
    std::optional<std::chrono::milliseconds> retry;  // the last valid "retry" value
};

SseEvent parse_event_block(std::string_view block);

// A "retry" value: digits after at most one '+', fitting 64 bits unsigned;
// clamped to kMaxReconnectDelay.
std::optional<std::chrono::milliseconds> parse_retry(std::string_view value);

// An "id" value read as a signed 64-bit decimal (at most one '+' or '-').
std::optional<std::int64_t> parse_event_id(std::string_view value);

// ---- applying events --------------------------------------------------------

struct TailEventsState {
    std::optional<std::int64_t> last_event_id;
    std::chrono::milliseconds reconnect_delay{0};
    bool raw = false;

    // Takes over the event's valid "retry" and "id".
    void apply(const SseEvent& event);
};

// Where one connection's output goes; standard output in the program.
class EventOutput {
public:
    virtual ~EventOutput() = default;
    virtual void raw_chunk(std::string_view text) = 0;  // --raw: the text as received
    virtual void event_data(std::string_view data) = 0;
};

// Writes to standard output, each piece at once (nothing is buffered).
class StdoutEventOutput : public EventOutput {
public:
    void raw_chunk(std::string_view text) override;
    void event_data(std::string_view data) override;

private:
    std::string line_;  // the data and its newline
};

// One connection's body: decodes, writes raw chunks, cuts and parses blocks,
// applies each event to the state and writes its data.
class EventStreamReader {
public:
    EventStreamReader(TailEventsState& state, EventOutput& output) : state_(state), output_(output) {}
    void feed(std::string_view bytes);

private:
    TailEventsState& state_;
    EventOutput& output_;
    Utf8ChunkDecoder decoder_;
    BlockCutter cutter_;
};

// ---- the connection loop ----------------------------------------------------

// Follows the stream until a failure, reconnecting after the body ends or a
// read fails; every ending is an AppError.
[[noreturn]] void tail_events(api::ApiClient& client, const TailEventsQuery& query,
                              std::optional<std::int64_t> last_event_id, bool raw);

}  // namespace quarnel::dispatch
