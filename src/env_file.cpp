#include "env_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>

#include "base/ascii.hpp"
#include "base/error.hpp"
#include "base/fd.hpp"
#include "base/io.hpp"
#include "base/utf8.hpp"

namespace quarnel::env_file {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Bounds of what a file may make the program hold: a line, the whole file, one
// value after its substitutions, and all values together.
constexpr std::size_t kMiB = 1024 * 1024;
constexpr std::size_t kMaxLineBytes = kMiB;
constexpr std::size_t kMaxFileBytes = 16 * kMiB;
constexpr std::size_t kMaxValueBytes = kMiB;
constexpr std::size_t kMaxValuesBytes = 16 * kMiB;
constexpr std::size_t kReadBufferBytes = 8 * 1024;

// How the messages of the bounds name a text given to parse().
constexpr std::string_view kTextLabel = "env text";

// ---------------------------------------------------------------- characters

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_whitespace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool is_name_start(char c) { return is_ascii_alpha(c) || c == '_'; }

bool is_name_char(char c) { return is_ascii_alpha(c) || is_ascii_digit(c) || c == '_' || c == '.'; }

// Characters of an unbraced substitution: an underscore ends it.
bool is_substitution_char(char c) { return is_ascii_alpha(c) || is_ascii_digit(c); }

// What a backslash followed by `c` stands for, or nullopt when it is no escape.
std::optional<char> unescape(char c) {
    switch (c) {
        case '\\':
        case '\'':
        case '"':
        case '$':
        case ' ':
            return c;
        case 'n':
            return '\n';
        default:
            return std::nullopt;
    }
}

std::size_t skip_whitespace(std::string_view line, std::size_t i, std::size_t end) {
    while (i < end && is_whitespace(line[i])) ++i;
    return i;
}

// End of `line` without its trailing whitespace, never before `from`.
std::size_t trimmed_end(std::string_view line, std::size_t from) {
    std::size_t end = line.size();
    while (end > from && is_whitespace(line[end - 1])) --end;
    return end;
}

AppError line_error(std::string_view shown, std::size_t index) {
    return AppError("Error parsing line: '" + std::string(shown) + "', error at line index: " + std::to_string(index));
}

// ---------------------------------------------------------------- values

// What the lines of a text feed: their entries, and the values that their
// substitutions stand for.
class Variables {
public:
    virtual ~Variables() = default;

    // What a substitution of `name` stands for (the empty text for an unknown name).
    virtual std::string substitution(std::string_view name) const = 0;

    // Takes the entry of one line, in file order.
    virtual void add(Entry entry) = 0;
};

// Reads the value part of a line byte by byte. It can be fed more text while a
// quote is still open, so a quoted value may run over several physical lines.
// After the first fault it keeps reading (without using the result) so that the
// logical line still ends where its quotes say.
class ValueReader {
public:
    explicit ValueReader(const Variables& variables) : variables_(variables) {}

    void feed(std::string_view line, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) step(line[i], i);
    }

    // Whether the value goes on over the next physical line. A "${" that is still
    // open ends it even inside double quotes: a name never spans lines.
    bool quote_open() const {
        return context_ == Context::Single || (context_ == Context::Double && pending_ != Pending::Braced);
    }

    // Ends the value; false when an escape or a "${" is left open.
    bool finish() {
        switch (pending_) {
            case Pending::Escape:
            case Pending::Braced:
                return false;
            case Pending::Dollar:
                append('$');
                break;
            case Pending::Run:
                append_substitution();
                break;
            case Pending::None:
                break;
        }
        pending_ = Pending::None;
        return true;
    }

    // Byte offset of the first fault within the text fed.
    std::optional<std::size_t> fault() const { return fault_; }

    // Whether the value outgrew kMaxValueBytes (it is then left empty).
    bool too_long() const { return too_long_; }

    std::string take_value() { return std::move(output_); }

private:
    enum class Context { Plain, AfterBlank, Single, Double, Comment };
    enum class Pending { None, Escape, Dollar, Run, Braced };

    void step(char c, std::size_t at) {
        if (c == '\0' && context_ != Context::Comment) record_fault(at);  // cannot live in the environment
        if (pending_ != Pending::None && consume_pending(c, at)) return;
        switch (context_) {
            case Context::Comment:
                return;
            case Context::Single:
                return step_single(c);
            case Context::Double:
                return step_double(c);
            case Context::AfterBlank:
                return step_after_blank(c, at);
            case Context::Plain:
                return step_plain(c);
        }
    }

    // Handles `c` as part of an escape or substitution in progress; false when
    // that has ended and `c` is still to be read in the current context.
    bool consume_pending(char c, std::size_t at) {
        switch (pending_) {
            case Pending::Escape:
                if (auto meaning = unescape(c)) {
                    append(*meaning);
                } else {
                    record_fault(at);
                }
                pending_ = Pending::None;
                return true;
            case Pending::Dollar:
                if (c == '{') {
                    pending_ = Pending::Braced;
                    return true;
                }
                if (is_substitution_char(c)) {
                    pending_ = Pending::Run;
                    name_.assign(1, c);
                    return true;
                }
                append('$');  // a "$" without a name stands for itself
                pending_ = Pending::None;
                return false;
            case Pending::Run:
                if (is_substitution_char(c)) {
                    name_ += c;
                    return true;
                }
                append_substitution();
                pending_ = Pending::None;
                return false;
            case Pending::Braced:
                if (c == '}') {
                    append_substitution();
                    pending_ = Pending::None;
                } else {
                    name_ += c;
                }
                return true;
            case Pending::None:
                break;
        }
        return false;
    }

    void step_single(char c) {
        if (c == '\'') {
            context_ = Context::Plain;
        } else {
            append(c);
        }
    }

    void step_double(char c) {
        if (c == '"') {
            context_ = Context::Plain;
        } else if (!start_escape_or_substitution(c)) {
            append(c);
        }
    }

    void step_after_blank(char c, std::size_t at) {
        if (is_blank(c)) return;
        if (c == '#') {
            context_ = Context::Comment;
            return;
        }
        record_fault(at);
        context_ = Context::Plain;
        step_plain(c);
    }

    void step_plain(char c) {
        if (c == '\'') {
            context_ = Context::Single;
        } else if (c == '"') {
            context_ = Context::Double;
        } else if (is_blank(c)) {
            context_ = Context::AfterBlank;
        } else if (!start_escape_or_substitution(c)) {
            append(c);
        }
    }

    bool start_escape_or_substitution(char c) {
        if (c == '\\') {
            pending_ = Pending::Escape;
        } else if (c == '$') {
            pending_ = Pending::Dollar;
            name_.clear();
        } else {
            return false;
        }
        return true;
    }

    void record_fault(std::size_t at) {
        if (!fault_) fault_ = at;
    }

    // Past kMaxValueBytes the value is dropped and no longer built: only the
    // line's syntax is still followed, and names are no longer looked up.
    void append(std::string_view text) {
        if (too_long_) return;
        if (output_.size() + text.size() > kMaxValueBytes) {
            too_long_ = true;
            std::string().swap(output_);
            return;
        }
        output_ += text;
    }

    void append(char c) { append(std::string_view(&c, 1)); }

    void append_substitution() {
        if (!too_long_) append(variables_.substitution(name_));
    }

    const Variables& variables_;
    Context context_ = Context::Plain;
    Pending pending_ = Pending::None;
    std::string name_;
    std::string output_;
    std::optional<std::size_t> fault_;
    bool too_long_ = false;
};

// ---------------------------------------------------------------- physical lines

// A text's physical lines in order, each as read: with its line feed when it
// has one.
class Lines {
public:
    virtual ~Lines() = default;

    // The next line, valid until the next call; nullopt at the end.
    virtual std::optional<std::string_view> next() = 0;

    // The number of the line that next() returned last, counting from 1.
    std::size_t number() const { return number_; }

protected:
    std::size_t number_ = 0;
};

class TextLines final : public Lines {
public:
    explicit TextLines(std::string_view text) : text_(text) {}

    std::optional<std::string_view> next() override {
        if (text_.empty()) return std::nullopt;
        const std::size_t feed = text_.find('\n');
        const std::size_t length = feed == std::string_view::npos ? text_.size() : feed + 1;
        const std::string_view line = text_.substr(0, length);
        text_.remove_prefix(length);
        ++number_;
        return line;
    }

private:
    std::string_view text_;
};

// An I/O failure as the reader reports it: the message with itself as cause.
AppError io_error(std::string_view message) {
    return AppError::with_causes(std::string(message), {std::string(message)});
}

// The lines of an open file, read through a small buffer only as they are
// asked for, so that a line's faults are reported before anything of a later
// line. A byte-order mark at the start is skipped; a line that is not UTF-8, a
// line beyond kMaxLineBytes and a file beyond kMaxFileBytes are errors.
class FileLines final : public Lines {
public:
    FileLines(int fd, std::string label) : fd_(fd), label_(std::move(label)) {}

    std::optional<std::string_view> next() override {
        std::size_t scanned = start_;
        for (;;) {
            const std::size_t feed = buffer_.find('\n', scanned);
            if (feed != std::string::npos) {
                check_length(feed, true);
                return take(feed + 1);
            }
            check_length(buffer_.size(), true);  // a line feed may still follow
            buffer_.erase(0, start_);
            start_ = 0;
            scanned = buffer_.size();
            if (!read_more()) break;
        }
        if (buffer_.empty()) return std::nullopt;
        check_length(buffer_.size(), false);
        return take(buffer_.size());
    }

private:
    // Throws when the line from start_ to `end` (its line feed left out) holds
    // more than kMaxLineBytes. What the line does not hold is not counted: the
    // byte-order mark of the first line, and a carriage return at `end` when
    // it stands before a line feed (`before_feed`).
    void check_length(std::size_t end, bool before_feed) const {
        std::string_view line = std::string_view(buffer_).substr(start_, end - start_);
        if (number_ == 0 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
        if (before_feed && line.ends_with('\r')) line.remove_suffix(1);
        if (line.size() > kMaxLineBytes) throw line_too_long();
    }

    std::string_view take(std::size_t end) {
        std::string_view line = std::string_view(buffer_).substr(start_, end - start_);
        start_ = end;
        if (++number_ == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
        if (!is_valid_utf8(line)) throw io_error(kNotUtf8Stream);
        return line;
    }

    // Appends one read to the buffer; false at the end of the file.
    bool read_more() {
        const std::size_t filled = buffer_.size();
        buffer_.resize(filled + kReadBufferBytes);
        std::size_t got = 0;
        try {
            got = read_some(fd_, buffer_.data() + filled, kReadBufferBytes);
        } catch (const AppError& error) {
            throw io_error(error.short_form());
        }
        buffer_.resize(filled + got);
        read_bytes_ += got;
        if (read_bytes_ > kMaxFileBytes) throw AppError(label_ + " is larger than 16 MiB");
        return got != 0;
    }

    AppError line_too_long() const {
        return AppError(label_ + ": line " + std::to_string(number_ + 1) + " is longer than 1 MiB");
    }

    int fd_;
    std::string label_;
    std::string buffer_;
    std::size_t start_ = 0;  // where the lines not yet taken begin in buffer_
    std::size_t read_bytes_ = 0;
};

// ---------------------------------------------------------------- logical lines

class Parser {
public:
    // `label` names the text in the messages of the bounds.
    Parser(Lines& lines, Variables& variables, std::string_view label)
        : lines_(lines), variables_(variables), label_(label) {}

    void run() {
        while (const auto line = lines_.next()) parse_logical_line(*line);
    }

private:
    // A physical line without its line feed and a carriage return before it.
    static std::string_view without_line_end(std::string_view raw) {
        if (raw.ends_with('\n')) {
            raw.remove_suffix(1);
            if (raw.ends_with('\r')) raw.remove_suffix(1);
        }
        return raw;
    }

    void parse_logical_line(std::string_view raw) {
        const std::size_t line_number = lines_.number();
        std::string line(without_line_end(raw));
        const std::size_t end = trimmed_end(line, 0);
        std::size_t i = skip_whitespace(line, 0, end);
        if (i == end || line[i] == '#') return;

        std::string name = read_name(line, i, end);
        i = skip_whitespace(line, i, end);
        if (name == "export" && (i == end || line[i] != '=')) {
            name = read_name(line, i, end);
            i = skip_whitespace(line, i, end);
        }
        if (i == end || line[i] != '=') throw line_error(line, i);
        const std::size_t value_start = skip_whitespace(line, i + 1, end);

        std::string value;
        if (value_start < end && line[value_start] != '#') value = read_value(line, value_start, raw, name, line_number);
        add_entry(std::move(name), std::move(value), line_number);
    }

    static std::string read_name(std::string_view line, std::size_t& i, std::size_t end) {
        if (i == end || !is_name_start(line[i])) throw line_error(line, i);
        const std::size_t start = i;
        while (i < end && is_name_char(line[i])) ++i;
        return std::string(line.substr(start, i - start));
    }

    // Reads the value from line[value_start], appending physical lines to `line`
    // while a quote is open. `first_raw` is the logical line's first physical
    // line as read; `name` and `line_number` serve the message of the bound.
    std::string read_value(std::string& line, std::size_t value_start, std::string_view first_raw,
                           const std::string& name, std::size_t line_number) {
        ValueReader reader(variables_);
        std::size_t fed = value_start;
        std::size_t end = trimmed_end(line, fed);
        std::string raw;  // the physical lines as read, once the value goes on over the first
        for (;;) {
            reader.feed(line, fed, end);
            if (!reader.quote_open()) break;
            reader.feed(line, end, line.size());  // trailing whitespace inside the quote
            fed = line.size();
            if (raw.empty()) raw = first_raw;  // before the next line replaces what it views
            const auto more = lines_.next();
            if (!more) throw line_error(raw, raw.size());
            raw += *more;
            line += '\n';
            line += without_line_end(*more);
            end = trimmed_end(line, fed);
        }

        const std::string_view value_part = std::string_view(line).substr(value_start, end - value_start);
        if (const auto fault = reader.fault()) {
            throw line_error(value_part, count_utf8_characters(value_part.substr(0, *fault - value_start)));
        }
        if (!reader.finish()) throw line_error(value_part, value_part.size() - 1);
        if (reader.too_long()) {
            throw AppError(label_ + ": the value of " + name + " on line " + std::to_string(line_number) +
                           " is longer than 1 MiB after substitution");
        }
        return reader.take_value();
    }

    void add_entry(std::string name, std::string value, std::size_t line_number) {
        values_bytes_ += value.size();
        if (values_bytes_ > kMaxValuesBytes) {
            throw AppError(label_ + ": the values up to line " + std::to_string(line_number) +
                           " hold more than 16 MiB after substitution");
        }
        variables_.add(Entry{std::move(name), std::move(value)});
    }

    Lines& lines_;
    Variables& variables_;
    std::string label_;
    std::size_t values_bytes_ = 0;
};

// ---------------------------------------------------------------- parsed text

// Hashes names for lookups by string_view without a copy.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

template <typename Value>
using NameMap = std::unordered_map<std::string, Value, NameHash, std::equal_to<>>;

// The entries of a text in file order, substituting from `lookup` first, then
// from the first earlier line that gave the name a value.
class EntryList final : public Variables {
public:
    explicit EntryList(const Lookup& lookup) : lookup_(lookup) {}

    std::string substitution(std::string_view name) const override {
        if (auto value = lookup_(name)) return std::move(*value);
        if (auto earlier = earlier_.find(name); earlier != earlier_.end()) return earlier->second;
        return {};
    }

    void add(Entry entry) override {
        earlier_.try_emplace(entry.name, entry.value);
        entries_.push_back(std::move(entry));
    }

    std::vector<Entry> take() { return std::move(entries_); }

private:
    const Lookup& lookup_;
    std::vector<Entry> entries_;
    NameMap<std::string> earlier_;
};


// ---------------------------------------------------------------- the environment

// The process environment, indexed once, taking a file's entries. getenv and
// setenv search the whole environment on every call, so calling them for each
// line made loading take time in the square of the number of lines; here
// names are looked up in the index, and install() places the variables with
// one new `environ` array.
class Environment final : public Variables {
public:
    Environment() {
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string_view text = *variable;
            const std::size_t equals = text.find('=');
            if (equals != std::string_view::npos) index_.try_emplace(std::string(text.substr(0, equals)), variables_.size());
            variables_.push_back(*variable);
        }
    }

    // The variable's value when it is set and valid UTF-8. Since a line sets
    // its name unless it is set to such a value, that is the environment's
    // value first, then the first value that a line gave the name.
    std::string substitution(std::string_view name) const override {
        const auto slot = index_.find(name);
        if (slot == index_.end()) return {};
        const char* value = value_at(*slot);
        return is_valid_utf8(value) ? std::string(value) : std::string();
    }

    // Sets the entry's name unless it is set to a valid UTF-8 value; so of
    // entries with the same name the first is set.
    void add(Entry entry) override {
        const auto slot = index_.find(entry.name);
        if (slot != index_.end() && is_valid_utf8(value_at(*slot))) return;
        char* variable = strings_.emplace_back(entry.name + "=" + entry.value).data();
        if (slot != index_.end()) {
            variables_[slot->second] = variable;
        } else {
            index_.emplace(std::move(entry.name), variables_.size());
            variables_.push_back(variable);
        }
        changed_ = true;
    }

    // Makes `environ` the environment with the variables taken. Returns whether
    // it changed anything; `environ` then points into this object, which must
    // live as long as the process.
    bool install() {
        if (!changed_) return false;
        array_ = variables_;
        array_.push_back(nullptr);
        environ = array_.data();
        return true;
    }

private:
    const char* value_at(const NameMap<std::size_t>::value_type& slot) const {
        return variables_[slot.second] + slot.first.size() + 1;
    }

    std::vector<char*> variables_;
    NameMap<std::size_t> index_;       // name -> position in variables_
    std::deque<std::string> strings_;  // the NAME=VALUE texts taken; a deque never moves them
    std::vector<char*> array_;         // what `environ` points to after install()
    bool changed_ = false;
};

// Every Environment that was installed, kept to the end of the process and
// never destroyed: `environ` points into the last, and may still hold
// variables of earlier ones.
std::vector<std::unique_ptr<Environment>>& installed_environments() {
    static auto* installed = new std::vector<std::unique_ptr<Environment>>();
    return *installed;
}

// Whether argv element `arg` can match an option form.
bool is_option_candidate(const char* arg) { return arg != nullptr && is_valid_utf8(arg); }

}  // namespace

std::optional<std::string> find_env_path(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (!is_option_candidate(argv[i])) continue;
        const std::string_view arg = argv[i];
        if (arg == "--") return std::nullopt;
        if (arg == "--env" || arg == "-E") {
            if (i + 1 < argc && argv[i + 1] != nullptr) return std::string(argv[i + 1]);
            return std::nullopt;
        }
        if (arg.starts_with("--env=")) return std::string(arg.substr(6));
        if (arg.starts_with("-E") && arg.size() > 2) return std::string(arg.substr(2));
    }
    return std::nullopt;
}

std::vector<Entry> parse(std::string_view text, const Lookup& lookup) {
    TextLines lines(text);
    EntryList entries(lookup);
    Parser(lines, entries, kTextLabel).run();
    return entries.take();
}

void load(const std::string& path) {
    FileDescriptor file;
    try {
        file = open_file(path.c_str(), O_RDONLY);
    } catch (const AppError& error) {
        throw io_error(error.short_form());
    }
    const std::string label = "env file '" + decode_utf8_lossy(path) + "'";
    FileLines lines(file.get(), label);
    auto environment = std::make_unique<Environment>();
    Parser(lines, *environment, label).run();
    if (environment->install()) installed_environments().push_back(std::move(environment));
}

}  // namespace quarnel::env_file
