#include "api/json.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/hex.hpp"

namespace quarnel::json {

namespace {

constexpr std::size_t kMaxNestingDepth = 128;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// At most this many distinct keys of one document are shared; any further
// ones are stored at each occurrence, so that a document of many distinct
// keys costs no index.
constexpr std::size_t kMaxSharedKeys = 4096;
// Room for the nodes and texts of a document, reserved up front as a
// multiple of its length; untouched room costs no memory.
constexpr std::size_t kArenaPerByte = 2;
constexpr std::size_t kSmallestBlock = 256;

std::size_t round_up(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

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

bool key_less(const JsonMember& a, const JsonMember& b) { return a.name() < b.name(); }

// Sorts members by key, keeping members of equal keys in their order, then
// keeps only the last member of each key. Returns the new end.
JsonMember* sort_members(JsonMember* first, JsonMember* last) {
    constexpr std::ptrdiff_t kInsertionSortUpTo = 24;
    // An empty object may come with null pointers, which admit no arithmetic.
    if (last - first < 2) return last;
    if (last - first <= kInsertionSortUpTo) {
        for (JsonMember* next = first + 1; next < last; ++next) {
            const JsonMember member = *next;
            JsonMember* hole = next;
            for (; hole > first && key_less(member, hole[-1]); --hole) *hole = hole[-1];
            *hole = member;
        }
    } else {
        std::stable_sort(first, last, key_less);
    }
    JsonMember* kept = first;
    for (JsonMember* member = first; member < last; ++member) {
        if (member + 1 < last && member[1].name() == member->name()) continue;
        *kept++ = *member;
    }
    return kept;
}

// SAX handler that builds the document. Returning false from any event stops
// the parse, and nlohmann then reports failure.
//
// The elements and members of the containers that are open wait on two
// stacks; when a container closes, its part of the stack is copied into the
// arena in one piece (an object's members sorted first).
class DocumentBuilder {
public:
    DocumentBuilder(Arena& arena, TopLevelKeyCount* top_level_keys)
        : arena_(arena), top_level_keys_(top_level_keys) {}

    bool null() { return place(JsonNode()); }
    bool boolean(bool value) { return place(JsonNode::boolean(value)); }
    // The lexer hands non-negative integers to number_unsigned, so a zero
    // arriving here was written "-0"; it is kept as the double -0.0.
    bool number_integer(std::int64_t value) {
        return place(value == 0 ? JsonNode::number(-0.0) : JsonNode::integer(value));
    }
    bool number_unsigned(std::uint64_t value) { return place(JsonNode::unsigned_integer(value)); }
    bool number_float(double value, const std::string& /*text*/) {
        return std::isfinite(value) && place(JsonNode::number(value));
    }
    bool string(std::string& value) { return place(JsonNode::string(arena_.store(value))); }
    bool binary(nlohmann::json::binary_t& /*value*/) { return false; }

    bool start_object(std::size_t /*elements*/) { return open(true, members_.size()); }
    bool key(std::string& name) {
        if (top_level_keys_ != nullptr && open_.size() == 1) top_level_keys_->note(name);
        members_.push_back({stored_key(name), JsonNode()});
        return true;
    }
    bool end_object() {
        const std::size_t first = close();
        JsonMember* kept_end = sort_members(members_.data() + first, members_.data() + members_.size());
        const std::span<JsonMember> stored =
            arena_.allocate_array<JsonMember>(static_cast<std::size_t>(kept_end - (members_.data() + first)));
        std::copy(members_.data() + first, kept_end, stored.begin());
        members_.resize(first);
        return place(JsonNode::object(stored));
    }
    bool start_array(std::size_t /*elements*/) { return open(false, elements_.size()); }
    bool end_array() {
        const std::size_t first = close();
        const std::span<JsonNode> stored = arena_.allocate_array<JsonNode>(elements_.size() - first);
        std::copy(elements_.begin() + static_cast<std::ptrdiff_t>(first), elements_.end(), stored.begin());
        elements_.resize(first);
        return place(JsonNode::array(stored));
    }

    bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                     const nlohmann::json::exception& /*error*/) {
        return false;
    }

    JsonNode root() const { return root_; }

private:
    struct OpenContainer {
        bool object;
        std::size_t first;  // where its members or elements start on their stack
    };

    // Puts a value where the parse stands: the root, the next array element,
    // or the member whose key came last.
    bool place(JsonNode value) {
        if (open_.empty()) {
            root_ = value;
        } else if (open_.back().object) {
            members_.back().value = value;
        } else {
            elements_.push_back(value);
        }
        return true;
    }

    bool open(bool object, std::size_t first) {
        if (open_.size() == kMaxNestingDepth) return false;
        open_.push_back({object, first});
        return true;
    }

    std::size_t close() {
        const std::size_t first = open_.back().first;
        open_.pop_back();
        return first;
    }

    JsonNode stored_key(const std::string& name) {
        if (const auto shared = keys_.find(name); shared != keys_.end()) return shared->second;
        const JsonNode key = JsonNode::string(arena_.store(name));
        if (keys_.size() < kMaxSharedKeys) keys_.emplace(key.as_string(), key);
        return key;
    }

    Arena& arena_;
    TopLevelKeyCount* top_level_keys_;
    JsonNode root_;
    std::vector<OpenContainer> open_;
    std::vector<JsonMember> members_;
    std::vector<JsonNode> elements_;
    std::unordered_map<std::string_view, JsonNode> keys_;
};

std::optional<JsonValue> parse_document(std::string_view bytes, TopLevelKeyCount* top_level_keys) {
    // nlohmann would skip a byte-order mark silently, and it takes a NUL byte
    // outside a string for the end of the input. A raw NUL is never valid JSON.
    if (bytes.starts_with(kByteOrderMark)) return std::nullopt;
    if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
    Arena arena(bytes.size() * kArenaPerByte);
    DocumentBuilder builder(arena, top_level_keys);
    const char* begin = bytes.data();
    if (!nlohmann::json::sax_parse(begin, begin + bytes.size(), &builder)) return std::nullopt;
    return JsonValue(builder.root(), std::move(arena));
}

std::optional<std::vector<std::string>> members_as_texts(JsonObject object, std::span<const std::string_view> names) {
    std::vector<std::string> texts;
    for (std::string_view name : names) {
        const JsonNode* member = object.find(name);
        if (member == nullptr || member->kind() != Kind::String) return std::nullopt;
        texts.emplace_back(member->as_string());
    }
    return texts;
}

std::optional<std::vector<std::string>> elements_as_texts(std::span<const JsonNode> elements) {
    std::vector<std::string> texts;
    for (const JsonNode& element : elements) {
        if (element.kind() != Kind::String) return std::nullopt;
        texts.emplace_back(element.as_string());
    }
    return texts;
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

// The bytes a string must not hold as they are; a table, since every byte of
// every string written passes this test.
constexpr std::array<bool, 256> kNeedsEscape = [] {
    std::array<bool, 256> table{};
    for (std::size_t c = 0; c < 0x20; ++c) table[c] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

bool needs_escape(unsigned char c) { return kNeedsEscape[c]; }

// The writer's functions take any output with += for a character and for a
// text, and append(count, character): a std::string or a ByteBuffer.

template <class Out>
void write_escape(Out& out, unsigned char c) {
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

template <class Out, class Integer>
void write_integer(Out& out, Integer value) {
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out += std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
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
template <class Out>
void write_plain(Out& out, const DecimalDigits& digits) {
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
template <class Out>
void write_scientific(Out& out, const DecimalDigits& digits) {
    out += digits.lead;
    if (!digits.rest.empty()) {
        out += '.';
        out += digits.rest;
    }
    out += 'e';
    out += digits.exponent < 0 ? '-' : '+';
    write_integer(out, std::abs(digits.exponent));
}

template <class Out>
void write_string_to(Out& out, std::string_view text) {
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

template <class Out>
void write_double_to(Out& out, double value) {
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

// An array, or an object when the elements are members: between `open` and
// `close`, the elements separated by commas.
template <class Out, class Elements, class WriteElement>
void write_list(Out& out, const Elements& elements, WriteElement write_element, char open = '[',
                char close = ']') {
    out += open;
    bool first = true;
    for (const auto& element : elements) {
        if (!first) out += ',';
        first = false;
        write_element(out, element);
    }
    out += close;
}

template <class Out>
void write_node(Out& out, const JsonNode& node) {
    switch (node.kind()) {
        case Kind::Null:
            out += "null";
            return;
        case Kind::Boolean:
            out += node.as_boolean() ? "true" : "false";
            return;
        case Kind::Unsigned:
            write_integer(out, node.as_unsigned());
            return;
        case Kind::Integer:
            write_integer(out, node.as_integer());
            return;
        case Kind::Double:
            write_double_to(out, node.as_double());
            return;
        case Kind::String:
            write_string_to(out, node.as_string());
            return;
        case Kind::Array:
            write_list(out, node.elements(), write_node<Out>);
            return;
        case Kind::Object:
            write_list(
                out, node.members(),
                [](Out& into, const JsonMember& member) {
                    write_string_to(into, member.name());
                    into += ':';
                    write_node(into, member.value);
                },
                '{', '}');
            return;
    }
}

}  // namespace

// ---- the value ---------------------------------------------------------------

JsonNode JsonNode::boolean(bool value) noexcept {
    JsonNode node(Kind::Boolean, 0);
    node.payload_.boolean = value;
    return node;
}

JsonNode JsonNode::unsigned_integer(std::uint64_t value) noexcept {
    JsonNode node(Kind::Unsigned, 0);
    node.payload_.unsigned_integer = value;
    return node;
}

JsonNode JsonNode::integer(std::int64_t value) noexcept {
    if (value >= 0) return unsigned_integer(static_cast<std::uint64_t>(value));
    JsonNode node(Kind::Integer, 0);
    node.payload_.integer = value;
    return node;
}

JsonNode JsonNode::number(double value) noexcept {
    JsonNode node(Kind::Double, 0);
    node.payload_.number = value;
    return node;
}

JsonNode JsonNode::string(std::string_view stored_text) noexcept {
    JsonNode node(Kind::String, stored_text.size());
    node.payload_.chars = stored_text.data();
    return node;
}

JsonNode JsonNode::array(std::span<JsonNode> stored_elements) noexcept {
    JsonNode node(Kind::Array, stored_elements.size());
    node.payload_.elements = stored_elements.data();
    return node;
}

JsonNode JsonNode::object(std::span<JsonMember> stored_members) noexcept {
    JsonNode node(Kind::Object, stored_members.size());
    node.payload_.members = stored_members.data();
    return node;
}

const JsonNode* JsonObject::find(std::string_view key) const noexcept {
    const JsonMember* member = std::lower_bound(
        begin(), end(), key, [](const JsonMember& candidate, std::string_view name) { return candidate.name() < name; });
    return member != end() && member->name() == key ? &member->value : nullptr;
}

void* Arena::allocate(std::size_t bytes, std::size_t alignment) {
    if (bytes == 0) return nullptr;
    if (!blocks_.empty()) {
        ByteBuffer& block = blocks_.back();
        const std::size_t start = round_up(block.size(), alignment);
        if (start <= block.capacity() && block.capacity() - start >= bytes) {
            const std::size_t padding = start - block.size();
            return block.extend(padding + bytes) + padding;
        }
    }
    const std::size_t capacity = std::max({bytes + alignment, next_block_, kSmallestBlock});
    ByteBuffer block;
    block.reserve(capacity);
    next_block_ = capacity * 2;
    blocks_.push_back(std::move(block));
    return allocate(bytes, alignment);
}

std::string_view Arena::store(std::string_view text) {
    if (text.empty()) return {};
    char* stored = static_cast<char*>(allocate(text.size(), 1));
    std::memcpy(stored, text.data(), text.size());
    return {stored, text.size()};
}

void Arena::adopt(Arena&& other) {
    // The adopted blocks go in front, so that allocation goes on in the
    // block in use.
    blocks_.insert(blocks_.begin(), std::make_move_iterator(other.blocks_.begin()),
                   std::make_move_iterator(other.blocks_.end()));
    other.blocks_.clear();
}

JsonValue::JsonValue(std::string_view text) : arena_(text.size()) { root_ = JsonNode::string(arena_.store(text)); }

JsonValue::JsonValue(JsonNode root, Arena arena) noexcept : root_(root), arena_(std::move(arena)) {}

JsonValue JsonValue::object() {
    JsonValue value;
    value.root_ = JsonNode::object({});
    return value;
}

void JsonValue::set(std::string_view key, JsonValue value) {
    if (!is_object()) throw std::logic_error("JsonValue::set on a value that is not an object");
    arena_.adopt(std::move(value.arena_));
    const std::span<JsonMember> members(root_.stored_members(), root_.count());
    const auto position = std::lower_bound(members.begin(), members.end(), key,
                                           [](const JsonMember& member, std::string_view name) { return member.name() < name; });
    if (position != members.end() && position->name() == key) {
        position->value = value.root_;
        return;
    }
    const std::span<JsonMember> grown = arena_.allocate_array<JsonMember>(members.size() + 1);
    const auto inserted = std::copy(members.begin(), position, grown.begin());
    *inserted = JsonMember{JsonNode::string(arena_.store(key)), value.root_};
    std::copy(position, members.end(), inserted + 1);
    root_ = JsonNode::object(grown);
}

// ---- reading -------------------------------------------------------------------

std::optional<JsonValue> read_value(std::string_view bytes) { return parse_document(bytes, nullptr); }

std::optional<std::vector<std::string>> read_text_record(std::string_view bytes,
                                                         std::span<const std::string_view> names) {
    TopLevelKeyCount top_level_keys(names);
    const std::optional<JsonValue> document = parse_document(bytes, &top_level_keys);
    if (!document) return std::nullopt;
    const JsonNode& root = document->root();
    if (root.kind() == Kind::Object) {
        if (!top_level_keys.each_exactly_once()) return std::nullopt;
        return members_as_texts(root.members(), names);
    }
    if (root.kind() == Kind::Array && root.elements().size() == names.size()) return elements_as_texts(root.elements());
    return std::nullopt;
}

// ---- writing -------------------------------------------------------------------

void write_string(std::string& out, std::string_view text) { write_string_to(out, text); }

void write_double(std::string& out, double value) { write_double_to(out, value); }

void write_value(std::string& out, const JsonValue& value) { write_node(out, value.root()); }

void write_value(ByteBuffer& out, const JsonValue& value) { write_node(out, value.root()); }

std::string to_compact(const JsonValue& value) {
    std::string out;
    out.reserve(128);
    write_value(out, value);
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
    write_list(out_, texts, write_string_to<std::string>);
    return *this;
}

ObjectWriter& ObjectWriter::field(std::string_view key, const std::vector<JsonValue>& values) {
    begin_member(key);
    write_list(out_, values, [](std::string& into, const JsonValue& value) { write_node(into, value.root()); });
    return *this;
}

void ObjectWriter::finish() { out_ += '}'; }

}  // namespace quarnel::json
