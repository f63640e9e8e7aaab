#include "api/json.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <span>
#include <utility>

#include "base/hex.hpp"

namespace quarnel::json {

namespace {

constexpr std::size_t kMaxNestingDepth = 128;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Counts how often each of a few names occurs as a member of the top-level
// object. A repeated key leaves only its last value in the document, so the
// repetition can be seen only while parsing.
class TopLevelKeyCount {
public:
    explicit TopLevelKeyCount(std::span<const std::string_view> names)
        : names_(names), counts_(names.size(), 0) {}

    void note(std::string_view key) {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            if (names_[i] == key) ++counts_[i];
        }
    }

    bool each_exactly_once() const {
        return std::all_of(counts_.begin(), counts_.end(), [](std::size_t n) { return n == 1; });
    }

private:
    std::span<const std::string_view> names_;
    std::vector<std::size_t> counts_;
};

// SAX handler that builds the document. Returning false from any event stops
// the parse, and nlohmann then reports failure.
class DocumentBuilder {
public:
    explicit DocumentBuilder(TopLevelKeyCount* top_level_keys) : top_level_keys_(top_level_keys) {}

    bool null() { return store(JsonValue(nullptr)); }
    bool boolean(bool value) { return store(JsonValue(value)); }
    // The lexer hands non-negative integers to number_unsigned, so a zero
    // arriving here was written "-0"; it is kept as the double -0.0.
    bool number_integer(std::int64_t value) {
        return value == 0 ? store(JsonValue(-0.0)) : store(JsonValue(value));
    }
    bool number_unsigned(std::uint64_t value) { return store(JsonValue(value)); }
    bool number_float(double value, const std::string& /*text*/) {
        return std::isfinite(value) && store(JsonValue(value));
    }
    bool string(std::string& value) { return store(JsonValue(std::move(value))); }
    bool binary(JsonValue::binary_t& /*value*/) { return false; }

    bool start_object(std::size_t /*elements*/) { return open(JsonValue::value_t::object); }
    bool key(std::string& name) {
        if (top_level_keys_ != nullptr && open_.size() == 1) top_level_keys_->note(name);
        member_ = &(*open_.back())[std::move(name)];
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t /*elements*/) { return open(JsonValue::value_t::array); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const JsonValue::exception& /*error*/) {
        return false;
    }

    JsonValue take() { return std::move(root_); }

private:
    // Puts a value where the parse stands: the root, the next array element,
    // or the member whose key came last. A repeated key overwrites its value.
    JsonValue* place(JsonValue value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        JsonValue& container = *open_.back();
        if (container.is_array()) {
            container.push_back(std::move(value));
            return &container.back();
        }
        *member_ = std::move(value);
        return member_;
    }

    bool store(JsonValue value) {
        place(std::move(value));
        return true;
    }

    bool open(JsonValue::value_t kind) {
        if (open_.size() == kMaxNestingDepth) return false;
        open_.push_back(place(JsonValue(kind)));
        return true;
    }

    bool close() {
        open_.pop_back();
        return true;
    }

    TopLevelKeyCount* top_level_keys_;
    JsonValue root_;
    std::vector<JsonValue*> open_;
    JsonValue* member_ = nullptr;
};

std::optional<JsonValue> parse_document(std::string_view bytes, TopLevelKeyCount* top_level_keys) {
    // nlohmann would skip a byte-order mark silently, and it takes a NUL byte
    // outside a string for the end of the input. A raw NUL is never valid JSON.
    if (bytes.starts_with(kByteOrderMark)) return std::nullopt;
    if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
    DocumentBuilder builder(top_level_keys);
    const char* begin = bytes.data();
    if (!JsonValue::sax_parse(begin, begin + bytes.size(), &builder)) return std::nullopt;
    return builder.take();
}

std::optional<std::vector<std::string>> members_as_texts(const JsonValue& object,
                                                         std::span<const std::string_view> names) {
    std::vector<std::string> texts;
    for (std::string_view name : names) {
        const auto member = object.find(name);
        if (member == object.end() || !member->is_string()) return std::nullopt;
        texts.push_back(member->get<std::string>());
    }
    return texts;
}

std::optional<std::vector<std::string>> elements_as_texts(const JsonValue& array) {
    std::vector<std::string> texts;
    for (const JsonValue& element : array) {
        if (!element.is_string()) return std::nullopt;
        texts.push_back(element.get<std::string>());
    }
    return texts;
}

// A record of text fields arrives as an object holding each field name exactly
// once with a string value (other members are skipped), or as an array of
// exactly one string per field, in field order.
std::optional<std::vector<std::string>> read_text_record(std::string_view bytes,
                                                         std::span<const std::string_view> names) {
    TopLevelKeyCount top_level_keys(names);
    const std::optional<JsonValue> document = parse_document(bytes, &top_level_keys);
    if (!document) return std::nullopt;
    if (document->is_object()) {
        if (!top_level_keys.each_exactly_once()) return std::nullopt;
        return members_as_texts(*document, names);
    }
    if (document->is_array() && document->size() == names.size()) return elements_as_texts(*document);
    return std::nullopt;
}

// Characters with a two-character escape; every other one below U+0020 is
// written \u00XX.
struct ShortEscape {
    char character;
    char letter;
};
constexpr std::array<ShortEscape, 7> kShortEscapes{{
    {'"', '"'},
    {'\\', '\\'},
    {'\b', 'b'},
    {'\t', 't'},
    {'\n', 'n'},
    {'\f', 'f'},
    {'\r', 'r'},
}};

bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

void write_escape(std::string& out, unsigned char c) {
    out += '\\';
    for (const ShortEscape& escape : kShortEscapes) {
        if (escape.character == static_cast<char>(c)) {
            out += escape.letter;
            return;
        }
    }
    out += "u00";
    append_hex_byte(out, c);
}

template <class Integer>
void write_integer(std::string& out, Integer value) {
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

// A finite, non-zero double in the shortest digits that read back as the
// same value: its first digit, the remaining digits, and the power of ten of
// the first digit.
struct DecimalDigits {
    bool negative;
    char lead;
    std::string_view rest;
    int exponent;
};

DecimalDigits decompose(double value, std::span<char> buffer) {
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    // text is [-]d[.ddd]e(+|-)dd
    DecimalDigits digits{};
    digits.negative = text.front() == '-';
    if (digits.negative) text.remove_prefix(1);
    const std::size_t e = text.find('e');
    digits.lead = text.front();
    digits.rest = e > 1 ? text.substr(2, e - 2) : std::string_view();
    std::string_view exponent = text.substr(e + 1);
    const bool negative_exponent = exponent.front() == '-';
    exponent.remove_prefix(1);
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), digits.exponent);
    if (negative_exponent) digits.exponent = -digits.exponent;
    return digits;
}

// 100.0, 1.5, 0.00012: at least one digit on either side of the point.
void write_plain(std::string& out, const DecimalDigits& digits) {
    if (digits.exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-digits.exponent - 1), '0');
        out += digits.lead;
        out += digits.rest;
        return;
    }
    const auto whole_tail = static_cast<std::size_t>(digits.exponent);
    const std::string_view rest_of_whole = digits.rest.substr(0, whole_tail);
    out += digits.lead;
    out += rest_of_whole;
    out.append(whole_tail - rest_of_whole.size(), '0');
    out += '.';
    const std::string_view fraction = digits.rest.substr(rest_of_whole.size());
    out += fraction.empty() ? std::string_view("0") : fraction;
}

// 1e+16, 1.5e-7, 1.8446744073709552e+19.
void write_scientific(std::string& out, const DecimalDigits& digits) {
    out += digits.lead;
    if (!digits.rest.empty()) {
        out += '.';
        out += digits.rest;
    }
    out += 'e';
    out += digits.exponent < 0 ? '-' : '+';
    write_integer(out, std::abs(digits.exponent));
}

template <class Elements, class WriteElement>
void write_list(std::string& out, const Elements& elements, WriteElement write_element) {
    out += '[';
    bool first = true;
    for (const auto& element : elements) {
        if (!first) out += ',';
        first = false;
        write_element(out, element);
    }
    out += ']';
}

void write_object(std::string& out, const JsonValue& object) {
    out += '{';
    bool first = true;
    for (const auto& [key, member] : object.items()) {
        if (!first) out += ',';
        first = false;
        write_string(out, key);
        out += ':';
        write_value(out, member);
    }
    out += '}';
}

}  // namespace

std::optional<JsonValue> read_value(std::string_view bytes) { return parse_document(bytes, nullptr); }

std::optional<SelfUser> read_self_user(std::string_view bytes) {
    static constexpr std::array<std::string_view, 1> kFields{"username"};
    std::optional<std::vector<std::string>> texts = read_text_record(bytes, kFields);
    if (!texts) return std::nullopt;
    return SelfUser{std::move((*texts)[0])};
}

std::optional<RepoForkResponse> read_repo_fork_response(std::string_view bytes) {
    static constexpr std::array<std::string_view, 3> kFields{"uuid", "status", "created_at"};
    std::optional<std::vector<std::string>> texts = read_text_record(bytes, kFields);
    if (!texts) return std::nullopt;
    std::vector<std::string>& fields = *texts;
    return RepoForkResponse{std::move(fields[0]), std::move(fields[1]), std::move(fields[2])};
}

void write_string(std::string& out, std::string_view text) {
    out += '"';
    std::size_t run_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!needs_escape(c)) continue;
        out += text.substr(run_start, i - run_start);
        write_escape(out, c);
        run_start = i + 1;
    }
    out += text.substr(run_start);
    out += '"';
}

void write_double(std::string& out, double value) {
    // A document never holds a non-finite number; one built in code is
    // written as null rather than as text that is not JSON.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    if (value == 0.0) {
        out += std::signbit(value) ? "-0.0" : "0.0";
        return;
    }
    std::array<char, 32> buffer{};
    const DecimalDigits digits = decompose(value, buffer);
    if (digits.negative) out += '-';
    if (digits.exponent >= -5 && digits.exponent <= 15) {
        write_plain(out, digits);
    } else {
        write_scientific(out, digits);
    }
}

void write_value(std::string& out, const JsonValue& value) {
    using Type = JsonValue::value_t;
    switch (value.type()) {
        case Type::boolean:
            out += value.get<bool>() ? "true" : "false";
            return;
        case Type::number_integer:
            write_integer(out, value.get<std::int64_t>());
            return;
        case Type::number_unsigned:
            write_integer(out, value.get<std::uint64_t>());
            return;
        case Type::number_float:
            write_double(out, value.get<double>());
            return;
        case Type::string:
            write_string(out, value.get_ref<const std::string&>());
            return;
        case Type::array:
            write_list(out, value, write_value);
            return;
        case Type::object:
            write_object(out, value);
            return;
        case Type::null:
        case Type::binary:     // never produced by the reader
        case Type::discarded:  // never produced by the reader
            out += "null";
            return;
    }
}

std::string to_compact(const JsonValue& value) {
    std::string out;
    out.reserve(128);
    write_value(out, value);
    return out;
}

std::string to_compact(const RepoForkResponse& value) {
    std::string out;
    out.reserve(128);
    ObjectWriter(out)
        .field("uuid", value.uuid)
        .field("status", value.status)
        .field("created_at", value.created_at)
        .finish();
    return out;
}

ObjectWriter::ObjectWriter(std::string& out) : out_(out) { out_ += '{'; }

void ObjectWriter::begin_member(std::string_view key) {
    if (!first_) out_ += ',';
    first_ = false;
    write_string(out_, key);
    out_ += ':';
}

ObjectWriter& ObjectWriter::field(std::string_view key, std::string_view text) {
    begin_member(key);
    write_string(out_, text);
    return *this;
}

ObjectWriter& ObjectWriter::field(std::string_view key, const char* text) {
    return field(key, std::string_view(text));
}

ObjectWriter& ObjectWriter::field(std::string_view key, bool value) {
    begin_member(key);
    out_ += value ? "true" : "false";
    return *this;
}

ObjectWriter& ObjectWriter::field(std::string_view key, std::int64_t value) {
    begin_member(key);
    write_integer(out_, value);
    return *this;
}

ObjectWriter& ObjectWriter::field(std::string_view key, const std::vector<std::string>& texts) {
    begin_member(key);
    write_list(out_, texts, write_string);
    return *this;
}

ObjectWriter& ObjectWriter::field(std::string_view key, const std::vector<JsonValue>& values) {
    begin_member(key);
    write_list(out_, values, write_value);
    return *this;
}

void ObjectWriter::finish() { out_ += '}'; }

}  // namespace quarnel::json
