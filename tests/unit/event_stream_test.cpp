/*
 * Tests the event-stream side of dispatch: the scope filters and query pairs of a tail request,
 * the parsing of id and retry values and of one event block, the cutting of text into blocks and
 * the decoding of UTF-8 across chunks. It also tests EventStreamReader, which combines these
 * steps, writes either raw text or event data to an EventOutput, and records the last id and the
 * retry delay in a TailEventsState. Each stream case is rerun under every two-way split of its
 * input and again byte by byte, so no result may depend on where a chunk ends.
 */
#include "dispatch/event_stream.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "api/error.hpp"
#include "support/error_of.hpp"

namespace quarnel::dispatch {
namespace {

using std::chrono::milliseconds;
using testing::error_of;

// ---- scope filters and query ---------------------------------------------------

TEST(ScopeFilters, RawScopesFirstThenShortcutsInFixedOrder) {
    // Raw scopes pass through untouched: "a,b" is not split, and the raw "self" is not merged with
    // the one the true flag adds. The lists then follow in the fixed order team, repo, thread,
    // user, each with its own prefix.
    const ScopeFilterList filters =
        expand_scope_filters({"self", "a,b"}, true, {"teams/platform"}, {"teams/platform/website"}, {"x/1"}, {"self"});
    EXPECT_EQ(filters, (ScopeFilterList{"self", "a,b", "self", "team:teams/platform", "repo:teams/platform/website",
                                        "thread:x/1", "user:self"}));
    EXPECT_TRUE(expand_scope_filters({}, false, {}, {}, {}, {}).empty());
}

TEST(TailEventsPairs, ScopesThenKindsThenHtml) {
    // The fields are scopes, kinds and the html flag. A false flag leaves the html pair out rather
    // than sending "false".
    const TailEventsQuery query{{"self", "team:quarnel"}, {"thread-created"}, true};
    EXPECT_EQ(tail_events_pairs(query), (api::QueryPairs{{"scope", "self"},
                                                         {"scope", "team:quarnel"},
                                                         {"kind", "thread-created"},
                                                         {"html", "true"}}));
    EXPECT_EQ(tail_events_pairs({{"self"}, {}, false}), (api::QueryPairs{{"scope", "self"}}));
}

// ---- field values --------------------------------------------------------------

TEST(ParseEventId, SignedDecimalWithinRange) {
    // One leading sign is allowed, leading zeros are fine, and both ends of the int64 range are
    // reached. Anything past them, a blank, a bare or doubled sign, or a fraction gives nullopt
    // rather than a clamped or partial value.
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
        {"7", 7},
        {"-4", -4},
        {"+5", 5},
        {"007", 7},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parse_event_id(text), expected) << text;
}

TEST(ParseRetry, UnsignedMillisecondsClampedToOneDay) {
    // A plus sign is accepted, but a minus is not, even on zero. A value above one day that still
    // fits in 64 bits is clamped to kMaxReconnectDelay, while 18446744073709551616, which does not
    // fit in 64 bits, is refused.
    const std::vector<std::pair<std::string, std::optional<milliseconds>>> cases = {
        {"3000", milliseconds(3000)},
        {"+250", milliseconds(250)},
        {"0", milliseconds(0)},
        {"86400000", milliseconds(86400000)},
        {"86400001", kMaxReconnectDelay},
        {"18446744073709551615", kMaxReconnectDelay},
        {"18446744073709551616", std::nullopt},
        {"-1", std::nullopt},
        {"-0", std::nullopt},
        {"1.5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"++1", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parse_retry(text), expected) << text;
}

// ---- parsing a block -----------------------------------------------------------

struct BlockCase {
    std::string block;
    // nullopt means no data line was seen, which differs from the empty string that a bare "data"
    // line gives.
    std::optional<std::string> data;
    std::optional<std::string> id = std::nullopt;
    std::optional<milliseconds> retry = std::nullopt;
    std::optional<std::string> event = std::nullopt;
};

TEST(ParseEventBlock, Fields) {
    // Only one space after the colon is dropped, and several data lines join with \n. A line
    // without a colon is a field with an empty value, field names are case-sensitive, and unknown
    // names are ignored. A lone \r does not end a line and empty lines are skipped. A repeated id
    // keeps the last one even if it is empty, and a bad retry leaves the last good one in place.
    const std::vector<BlockCase> cases = {
        {"data: hello", "hello"},
        {"data:hello", "hello"},
        {"data:  hello", " hello"},
        {"data: a\ndata: b", "a\nb"},
        {"data: a\r\ndata: b\r\n", "a\nb"},
        {"data", ""},
        {"data:", ""},
        {"data: a\ndata", "a\n"},
        {": keep-alive", std::nullopt},
        {"", std::nullopt},
        {"id: 7", std::nullopt, "7"},
        {"id: 1\nid:", std::nullopt, ""},
        {"id", std::nullopt, ""},
        {"event: ping\ndata: x", "x", std::nullopt, std::nullopt, "ping"},
        {"retry: 3000", std::nullopt, std::nullopt, milliseconds(3000)},
        {"retry: 5\nretry: abc\nretry: -1", std::nullopt, std::nullopt, milliseconds(5)},
        {"retry: 5\nretry: +7", std::nullopt, std::nullopt, milliseconds(7)},
        {"data: a\rdata: b", "a\rdata: b"},
        {"data: a\n\r\ndata: b", "a\nb"},
        {"Data: x\nDATA: y\nfoo: bar", std::nullopt},
        {"data: a: b", "a: b"},
        {"data: x\r\r", "x\r"},
    };
    for (const auto& c : cases) {
        const SseEvent event = parse_event_block(c.block);
        EXPECT_EQ(event.data, c.data) << c.block;
        EXPECT_EQ(event.id, c.id) << c.block;
        EXPECT_EQ(event.retry, c.retry) << c.block;
        EXPECT_EQ(event.event, c.event) << c.block;
    }
}

// ---- cutting blocks ------------------------------------------------------------

std::vector<std::string> cut_all(const std::vector<std::string>& pieces, std::string* rest = nullptr) {
    // Drains every finished block after each append, as a reader would, and returns the leftover
    // byte count as text.
    BlockCutter cutter;
    std::vector<std::string> blocks;
    for (const auto& piece : pieces) {
        cutter.append(piece);
        while (auto block = cutter.next_block()) blocks.emplace_back(*block);
    }
    if (rest) *rest = std::to_string(cutter.pending_size());
    return blocks;
}

// Every way of splitting `text` in two, and one byte at a time.
std::vector<std::vector<std::string>> splittings(const std::string& text) {
    std::vector<std::vector<std::string>> result;
    // at runs up to the size itself, so the first and last splits each include an empty piece.
    for (std::size_t at = 0; at <= text.size(); ++at) result.push_back({text.substr(0, at), text.substr(at)});
    std::vector<std::string> bytes;
    for (const char c : text) bytes.emplace_back(1, c);
    result.push_back(bytes);
    return result;
}

TEST(BlockCutter, EarliestSeparatorWinsWhateverTheChunks) {
    struct Case {
        std::string text;
        std::vector<std::string> blocks;
        std::size_t pending;
    };
    // Only the exact pairs \n\n, \r\r and \r\n\r\n end a block; the earliest one wins and its
    // bytes are dropped. In "a\r\n\r\r" the \r\r at index 3 gives the block "a\r\n", and "\n\r\n"
    // is not a separator, so that text stays one block.
    const std::vector<Case> cases = {
        {"data: a\n\ndata: b\r\n\r\n", {"data: a", "data: b"}, 0},
        {"data: a\r\n\r\ndata: b\n\n", {"data: a", "data: b"}, 0},
        {"data: a\rdata: b\r\r", {"data: a\rdata: b"}, 0},
        {"data: a\n\r\ndata: b\n\n", {"data: a\n\r\ndata: b"}, 0},
        {"a\r\n\rb\r\r", {"a\r\n\rb"}, 0},
        {"a\r\n\r\r", {"a\r\n"}, 0},
        {"\n\n\n\n", {"", ""}, 0},
        {"\r\n\n", {"\r"}, 0},
        {"a\n\nb\n", {"a"}, 2},
        {"no separator\r\n", {}, 14},
    };
    for (const auto& c : cases) {
        for (const auto& pieces : splittings(c.text)) {
            std::string pending;
            EXPECT_EQ(cut_all(pieces, &pending), c.blocks) << ::testing::PrintToString(c.text);
            EXPECT_EQ(pending, std::to_string(c.pending)) << ::testing::PrintToString(c.text);
        }
    }
}

TEST(BlockCutter, RefusesAnEndlessBlock) {
    BlockCutter cutter;
    const std::string megabyte(1024 * 1024, 'x');
    // Exactly 64 MiB with no separator is still held and only yields no block.
    for (int i = 0; i < 64; ++i) cutter.append(megabyte);
    EXPECT_FALSE(cutter.next_block());
    cutter.append("y");
    // The append of the next byte succeeds; the limit is reported by the next_block call that
    // follows it.
    EXPECT_EQ(error_of([&] { (void)cutter.next_block(); }), "SSE event block exceeds 64 MiB without a separator");
}

// ---- decoding ------------------------------------------------------------------

TEST(Utf8ChunkDecoder, CompletesACharacterCutByAChunk) {
    const std::string text = "a\xE2\x82\xAC b \xF0\x9F\x98\x80 c \xC3\xA9";  // a€ b😀 c é
    for (const auto& pieces : splittings(text)) {
        Utf8ChunkDecoder decoder;
        std::string decoded;
        for (const auto& piece : pieces) decoded += decoder.decode(piece);
        EXPECT_EQ(decoded, text);
    }
}

TEST(Utf8ChunkDecoder, InvalidBytesEndTheStream) {
    const std::string prefix = "invalid SSE response encoding: ";
    // Indexes count from the start of the text decoded in that call, with held bytes first. The
    // \xE2 kept back from "ab\xE2" sits at index 0 when "A" fails to continue it.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"\xFF"}, "invalid utf-8 sequence of 1 bytes from index 0"},
        {{"ab\xE2\x82" "A"}, "invalid utf-8 sequence of 2 bytes from index 2"},
        {{"ok", "xy\xC0\x80"}, "invalid utf-8 sequence of 1 bytes from index 2"},
        {{"ab\xE2", "A"}, "invalid utf-8 sequence of 1 bytes from index 0"},
        {{"\xED\xA0\x80"}, "invalid utf-8 sequence of 1 bytes from index 0"},
    };
    for (const auto& [pieces, message] : cases) {
        Utf8ChunkDecoder decoder;
        EXPECT_EQ(error_of([&] {
                      for (const auto& piece : pieces) (void)decoder.decode(piece);
                  }),
                  prefix + message);
    }
}

// ---- the whole reader ----------------------------------------------------------

class RecordingOutput : public EventOutput {
public:
    void raw_chunk(std::string_view text) override { raw += text; }
    void event_data(std::string_view data) override { events.emplace_back(data); }
    std::string raw;
    std::vector<std::string> events;
};

TEST(EventStreamReader, PrintsDataAndTracksIdAndRetryAcrossChunks) {
    // The last block has no separator, so its data and its id 9 are never applied. "id: abc" is
    // invalid, so 7 stays, while that block's retry still applies.
    const std::string stream =
        ": keep-alive\n\n"
        "id: 7\nevent: ping\ndata: caf\xC3\xA9\n\n"
        "retry: 3000\r\nid: abc\r\n\r\n"
        "data: a\r\ndata: b\r\n\r\n"
        "id: 9\ndata: cut off";
    for (const auto& pieces : splittings(stream)) {
        // false selects event mode, where only data reaches event_data and nothing reaches
        // raw_chunk.
        TailEventsState state{std::nullopt, milliseconds(0), false};
        RecordingOutput output;
        EventStreamReader reader(state, output);
        for (const auto& piece : pieces) reader.feed(piece);
        EXPECT_EQ(output.events, (std::vector<std::string>{"caf\xC3\xA9", "a\nb"}));
        EXPECT_EQ(output.raw, "");
        EXPECT_EQ(state.last_event_id, 7);
        EXPECT_EQ(state.reconnect_delay, milliseconds(3000));
    }
}

TEST(EventStreamReader, RawModeWritesTheTextAndStillTracksState) {
    const std::string stream = "id: 4\nretry: +250\ndata: x\n\ndata: y";
    // In raw mode the text goes out as received, including the unfinished last block. Finished
    // blocks still update the state, replacing the starting id -1.
    TailEventsState state{-1, milliseconds(0), true};
    RecordingOutput output;
    EventStreamReader reader(state, output);
    // This piece stops before the newline of "id: 4", so the id is applied only once the block
    // ends in the second piece.
    reader.feed(stream.substr(0, 5));
    reader.feed(stream.substr(5));
    EXPECT_EQ(output.raw, stream);
    EXPECT_TRUE(output.events.empty());
    EXPECT_EQ(state.last_event_id, 4);
    EXPECT_EQ(state.reconnect_delay, milliseconds(250));
}

TEST(TailEventsState, InvalidIdsAndRetriesChangeNothing) {
    TailEventsState state{120, milliseconds(500), false};
    // An empty id does not clear the stored one, even though the parsed block holds an empty id
    // for "id:".
    for (const char* block : {"id: abc", "id:", "id: 99999999999999999999", "retry: 1.5", "retry: -1"}) {
        state.apply(parse_event_block(block));
    }
    EXPECT_EQ(state.last_event_id, 120);
    EXPECT_EQ(state.reconnect_delay, milliseconds(500));
    state.apply(parse_event_block("id: -4"));
    EXPECT_EQ(state.last_event_id, -4);
}

}  // namespace
}  // namespace quarnel::dispatch
