// The JSON reader: read_value and the text-record reader (of one field and of
// three) on the same bytes. A document that reads writes out compactly to a
// text that reads back to the same value and the same text, and a record of
// three texts written as an object reads back.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/json.hpp"
#include "check.hpp"

using namespace quarnel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    static constexpr std::array<std::string_view, 1> kOneField{"username"};
    static constexpr std::array<std::string_view, 3> kThreeFields{"uuid", "status", "created_at"};
    (void)json::read_text_record(bytes, kOneField);
    if (const auto texts = json::read_text_record(bytes, kThreeFields)) {
        std::string text;
        json::ObjectWriter writer(text);
        for (std::size_t i = 0; i < kThreeFields.size(); ++i) writer.field(kThreeFields[i], (*texts)[i]);
        writer.finish();
        fuzz::check(json::read_text_record(text, kThreeFields) == texts, "a written record reads back");
    }
    const auto value = json::read_value(bytes);
    if (!value) return 0;
    const std::string text = json::to_compact(*value);
    const auto again = json::read_value(text);
    fuzz::check(again.has_value(), "compact output reads back");
    fuzz::check(json::to_compact(*again) == text, "compact output is a fixed point");
    return 0;
}
