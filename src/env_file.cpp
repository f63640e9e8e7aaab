#include "env_file.hpp"

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <unordered_map>

#include "base/ascii.hpp"
#include "base/error.hpp"
#include "base/fd.hpp"
#include "base/io.hpp"
#include "base/utf8.hpp"

namespace quarnel::env_file {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

using Substitute = std::function<std::string(const std::string&)>;

// Reads the value part of a line byte by byte. It can be fed more text while a
// quote is still open, so a quoted value may run over several physical lines.
// After the first fault it keeps reading (without using the result) so that the
// logical line still ends where its quotes say.
class ValueReader {
public:
    explicit ValueReader(const Substitute& substitute) : substitute_(substitute) {}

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
                output_ += '$';
                break;
            case Pending::Run:
                output_ += substitute_(name_);
                break;
            case Pending::None:
                break;
        }
        pending_ = Pending::None;
        return true;
    }

    // Byte offset of the first fault within the text fed.
    std::optional<std::size_t> fault() const { return fault_; }

    const std::string& value() const { return output_; }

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
                    output_ += *meaning;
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
                output_ += '$';  // a "$" without a name stands for itself
                pending_ = Pending::None;
                return false;
            case Pending::Run:
                if (is_substitution_char(c)) {
                    name_ += c;
                    return true;
                }
                output_ += substitute_(name_);
                pending_ = Pending::None;
                return false;
            case Pending::Braced:
                if (c == '}') {
                    output_ += substitute_(name_);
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
            output_ += c;
        }
    }

    void step_double(char c) {
        if (c == '"') {
            context_ = Context::Plain;
        } else if (!start_escape_or_substitution(c)) {
            output_ += c;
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
            output_ += c;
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

    const Substitute& substitute_;
    Context context_ = Context::Plain;
    Pending pending_ = Pending::None;
    std::string name_;
    std::string output_;
    std::optional<std::size_t> fault_;
};

// ---------------------------------------------------------------- lines

class Parser {
public:
    Parser(std::string_view text, const Lookup& lookup)
        : text_(text), lookup_(lookup), substitute_([this](const std::string& name) { return substitution(name); }) {}

    std::vector<Entry> run() {
        while (pos_ < text_.size()) parse_logical_line();
        return std::move(entries_);
    }

private:
    // The next physical line without its line feed and a carriage return before it.
    std::string_view next_physical_line() {
        const std::size_t start = pos_;
        const std::size_t feed = text_.find('\n', start);
        if (feed == std::string_view::npos) {
            pos_ = text_.size();
            return text_.substr(start);
        }
        pos_ = feed + 1;
        std::size_t end = feed;
        if (end > start && text_[end - 1] == '\r') --end;
        return text_.substr(start, end - start);
    }

    void parse_logical_line() {
        const std::size_t start = pos_;
        std::string line(next_physical_line());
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
        if (value_start < end && line[value_start] != '#') value = read_value(line, value_start, start);
        entries_.push_back(Entry{name, value});
        earlier_.try_emplace(std::move(name), std::move(value));
    }

    static std::string read_name(std::string_view line, std::size_t& i, std::size_t end) {
        if (i == end || !is_name_start(line[i])) throw line_error(line, i);
        const std::size_t start = i;
        while (i < end && is_name_char(line[i])) ++i;
        return std::string(line.substr(start, i - start));
    }

    // Reads the value from line[value_start], appending physical lines to `line`
    // while a quote is open. `line_start` is where the logical line began in the text.
    std::string read_value(std::string& line, std::size_t value_start, std::size_t line_start) {
        ValueReader reader(substitute_);
        std::size_t fed = value_start;
        std::size_t end = trimmed_end(line, fed);
        for (;;) {
            reader.feed(line, fed, end);
            if (!reader.quote_open()) break;
            reader.feed(line, end, line.size());  // trailing whitespace inside the quote
            fed = line.size();
            if (pos_ == text_.size()) {
                const std::string_view read = text_.substr(line_start);
                throw line_error(read, read.size());
            }
            line += '\n';
            line += next_physical_line();
            end = trimmed_end(line, fed);
        }

        const std::string_view value_part = std::string_view(line).substr(value_start, end - value_start);
        if (const auto fault = reader.fault()) {
            throw line_error(value_part, count_utf8_characters(value_part.substr(0, *fault - value_start)));
        }
        if (!reader.finish()) throw line_error(value_part, value_part.size() - 1);
        return reader.value();
    }

    std::string substitution(const std::string& name) const {
        if (auto value = lookup_(name)) return std::move(*value);
        if (auto earlier = earlier_.find(name); earlier != earlier_.end()) return earlier->second;
        return {};
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    const Lookup& lookup_;
    Substitute substitute_;
    std::vector<Entry> entries_;
    // The first value that a line of this text gave each name.
    std::unordered_map<std::string, std::string> earlier_;
};

// ---------------------------------------------------------------- the file

// An I/O failure as the reader reports it: the message with itself as cause.
AppError io_error(std::string_view message) {
    return AppError::with_causes(std::string(message), {std::string(message)});
}

std::string read_file(const std::string& path) {
    try {
        return read_all(open_file(path.c_str(), O_RDONLY).get());
    } catch (const AppError& error) {
        throw io_error(error.short_form());
    }
}

std::optional<std::string> environment_value(std::string_view name) {
    if (name.empty() || name.find_first_of(std::string_view("=\0", 2)) != std::string_view::npos) return std::nullopt;
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr || !is_valid_utf8(value)) return std::nullopt;
    return std::string(value);
}

void set_unless_present(const Entry& entry) {
    const char* current = std::getenv(entry.name.c_str());
    if (current != nullptr && is_valid_utf8(current)) return;
    if (::setenv(entry.name.c_str(), entry.value.c_str(), 1) != 0) throw io_error(os_error_text(errno));
}

// Whether argv element `arg` can match an option form.
bool is_option_candidate(const char* arg) { return arg != nullptr && is_valid_utf8(arg); }

}  // namespace

std::optional<std::string> find_env_path(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (!is_option_candidate(argv[i])) continue;
        const std::string_view arg = argv[i];
        if (arg == "--env" || arg == "-E") {
            if (i + 1 < argc && argv[i + 1] != nullptr) return std::string(argv[i + 1]);
            return std::nullopt;
        }
        if (arg.starts_with("--env=")) return std::string(arg.substr(6));
        if (arg.starts_with("-E") && arg.size() > 2) return std::string(arg.substr(2));
    }
    return std::nullopt;
}

std::vector<Entry> parse(std::string_view text, const Lookup& lookup) { return Parser(text, lookup).run(); }

void load(const std::string& path) {
    const std::string content = read_file(path);
    std::string_view text = content;
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    if (!is_valid_utf8(text)) throw io_error(kNotUtf8Stream);
    for (const Entry& entry : parse(text, environment_value)) set_unless_present(entry);
}

}  // namespace quarnel::env_file
