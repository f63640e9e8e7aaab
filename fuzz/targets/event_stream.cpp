// The event stream's stages on one connection's body: the first byte of the
// input chooses the chunk size (so characters and separators get cut at every
// place), the rest is the body. Every event's data that reaches the output is
// valid UTF-8; a refusal is an AppError. The field parsers also get the body
// as one block and as single values.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "api/error.hpp"
#include "base/utf8.hpp"
#include "check.hpp"
#include "dispatch/event_stream.hpp"

using namespace quarnel;

namespace {

class CheckingOutput : public dispatch::EventOutput {
public:
    void raw_chunk(std::string_view text) override {
        fuzz::check(is_valid_utf8(text), "a raw chunk is valid UTF-8");
    }
    void event_data(std::string_view data) override {
        fuzz::check(is_valid_utf8(data), "event data is valid UTF-8");
    }
};

void feed_in_chunks(std::string_view body, std::size_t chunk, bool raw) {
    dispatch::TailEventsState state;
    state.raw = raw;
    CheckingOutput output;
    dispatch::EventStreamReader reader(state, output);
    try {
        for (std::size_t at = 0; at < body.size(); at += chunk) reader.feed(body.substr(at, chunk));
    } catch (const AppError& error) {
        fuzz::check(!error.short_form().empty(), "a refusal says why");
    }
    fuzz::check(state.reconnect_delay <= dispatch::kMaxReconnectDelay, "the delay is clamped");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t chunk = 1 + data[0] % 64;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    feed_in_chunks(body, chunk, false);
    feed_in_chunks(body, chunk, true);

    const dispatch::SseEvent event = dispatch::parse_event_block(body);
    if (event.retry) fuzz::check(*event.retry <= dispatch::kMaxReconnectDelay, "a block's retry is clamped");
    if (const auto retry = dispatch::parse_retry(body)) {
        fuzz::check(*retry <= dispatch::kMaxReconnectDelay && retry->count() >= 0, "retry is within range");
    }
    (void)dispatch::parse_event_id(body);
    return 0;
}
