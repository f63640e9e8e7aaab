/*
 * Parses a command line against a CommandDef in two levels: the top level's options up to the
 * first word that is no option, which must name a subcommand, then that subcommand's own words.
 * Each Level reads its words, checks every value and stores it in Matches; its finish then checks
 * conflicts and required arguments and fills in defaults. CommandLine drives both levels and
 * builds a subcommand's arguments only once that subcommand is chosen. Help and version requests
 * become exit 0 with a text from help.cpp; a CommandLineError, or an empty command line, becomes
 * exit 2 with the matching usage. A misspelled option, subcommand or choice gets a tip chosen by
 * Jaro-Winkler similarity.
 */
#include "cli/engine/parser.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "base/utf8.hpp"

namespace quarnel::cli {


namespace {

// Built by appending: g++ 12 at -O3 reports a bogus -Wrestrict for "'" + std::string&&.
std::string quoted(std::string_view text) {
    // Invalid UTF-8 is decoded lossily so any bytes can be shown in a message.
    std::string out = "'";
    out += decode_utf8_lossy(text);
    out += '\'';
    return out;
}

// ---- Suggestions -------------------------------------------------------------

double jaro(std::string_view a, std::string_view b) {
    // Two empty texts count as identical; one empty text has nothing in common with the other.
    if (a.empty() || b.empty()) return a.empty() && b.empty() ? 1.0 : 0.0;
    const std::size_t longer = std::max(a.size(), b.size());
    // The usual matching window, widened to one so that short names still see a swap ("evn").
    const std::size_t window = std::max<std::size_t>(longer / 2, 2) - 1;
    std::vector<bool> a_matched(a.size());
    std::vector<bool> b_matched(b.size());
    std::size_t matches = 0;
    // Each byte of a is matched to the first unmatched equal byte of b inside the window around
    // its position.
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::size_t from = i > window ? i - window : 0;
        const std::size_t to = std::min(i + window + 1, b.size());
        for (std::size_t j = from; j < to; ++j) {
            if (b_matched[j] || a[i] != b[j]) continue;
            a_matched[i] = b_matched[j] = true;
            ++matches;
            break;
        }
    }
    // Without a match the ratios below would divide by zero.
    if (matches == 0) return 0.0;
    std::size_t out_of_order = 0;
    // Walks the matched bytes of both texts in order; each pair that differs counts as half a
    // transposition. Both sides have the same number of matches, so j always finds one.
    for (std::size_t i = 0, j = 0; i < a.size(); ++i) {
        if (!a_matched[i]) continue;
        while (!b_matched[j]) ++j;
        if (a[i] != b[j]) ++out_of_order;
        ++j;
    }
    const auto m = static_cast<double>(matches);
    const double transpositions = static_cast<double>(out_of_order) / 2.0;
    // "env" against "evn": window 1, three matches, and the pairs n/v and v/n count two out of
    // order, so one transposition. That gives (1 + 1 + 2/3) / 3 ≈ 0.889.
    return (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) + (m - transpositions) / m) / 3.0;
}

// Jaro-Winkler: the Jaro similarity raised for a common prefix of up to four bytes.
double similarity(std::string_view a, std::string_view b) {
    const double base = jaro(a, b);
    std::size_t prefix = 0;
    while (prefix < 4 && prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
    // Each common leading byte closes a tenth of the remaining gap. "env"/"evn" share one, so
    // 0.889 + 0.1 × 0.111 = 0.9.
    return base + static_cast<double>(prefix) * 0.1 * (1.0 - base);
}

// Candidates below this score are never suggested.
constexpr double kSuggestionThreshold = 0.8;

// The candidate most similar to `typed`, when one is similar enough.
template <class Candidates, class NameOf>
std::optional<std::string_view> closest(std::string_view typed, const Candidates& candidates, NameOf name_of) {
    std::optional<std::string_view> best;
    double best_score = kSuggestionThreshold;
    for (const auto& candidate : candidates) {
        const std::string_view name = name_of(candidate);
        const double score = similarity(typed, name);
        // The first candidate needs at least the threshold; later ones must beat the best so far,
        // so on a tie the earlier candidate wins.
        if (score >= best_score && (!best || score > best_score)) {
            best = name;
            best_score = score;
        }
    }
    return best;
}

// ---- Failures ----------------------------------------------------------------

CommandLineError unexpected_argument(std::string_view word) {
    return CommandLineError("unexpected argument " + quoted(word) + " found");
}

// The message shared by invalid_value and checked_choice, which adds notes instead of a cause.
std::string invalid_value_message(std::string_view value, const ArgDef& arg) {
    return "invalid value " + quoted(value) + " for '" + detail::display_form(arg) + "'";
}

CommandLineError invalid_value(std::string_view value, const ArgDef& arg, std::string_view cause) {
    return CommandLineError(invalid_value_message(value, arg) + ": " + std::string(cause));
}

CommandLineError invalid_utf8(const ArgDef& arg) {
    return CommandLineError("invalid UTF-8 was detected in the value of '" + detail::display_form(arg) + "'");
}

// ---- Value checks, one per kind ------------------------------------------------

struct IntegerRange {
    // Signed 64-bit bounds hold every kind's range, UINT32_MAX included.
    std::int64_t min;
    std::int64_t max;
};

// A decimal integer: an optional "+", or "-" for signed kinds, then digits
// only. Stored in its canonical form ("+007" as "7").
std::string checked_integer(std::string_view value, const ArgDef& arg, IntegerRange range) {
    std::string_view digits = value;
    const bool negative = digits.starts_with('-');
    // Any sign is accepted here; a '-' on an unsigned kind is refused below, "-0" included.
    if (negative || digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        throw invalid_value(value, arg, "expected a decimal integer");
    }
    const auto out_of_range = [&] {
        return invalid_value(value, arg,
                             decode_utf8_lossy(value) + " is not in " + std::to_string(range.min) + "..=" + std::to_string(range.max));
    };
    std::uint64_t magnitude = 0;
    for (const char digit : digits) {
        const auto next = static_cast<std::uint64_t>(digit - '0');
        // Checks before multiplying, so a magnitude beyond 64 bits is reported as out of range
        // instead of wrapping.
        if (magnitude > (UINT64_MAX - next) / 10) throw out_of_range();
        magnitude = magnitude * 10 + next;
    }
    if (negative && range.min == 0) throw out_of_range();
    // The magnitude of min is computed as -(min + 1) + 1 so that negating INT64_MIN does not
    // overflow. For I16, -(-32767) + 1 = 32768.
    const std::uint64_t limit = negative ? static_cast<std::uint64_t>(-(range.min + 1)) + 1
                                         : static_cast<std::uint64_t>(range.max);
    if (magnitude > limit) throw out_of_range();
    // Leading zeros and '+' are dropped, and "-0" is stored as "0".
    std::string canonical = std::to_string(magnitude);
    if (negative && magnitude != 0) canonical.insert(0, 1, '-');
    return canonical;
}

std::string checked_choice(std::string_view value, const ArgDef& arg, std::span<const std::string_view> choices) {
    if (std::find(choices.begin(), choices.end(), value) != choices.end()) return std::string(value);
    // The possible values go in the notes, under the message.
    CommandLineError failure(invalid_value_message(value, arg), {detail::possible_values_note(choices)});
    const std::string shown = decode_utf8_lossy(value);
    // Similarity is measured on the lossily decoded text, the same as the message shows.
    if (auto near = closest(shown, choices, [](std::string_view choice) { return choice; })) {
        failure.tip = "a similar value exists: '" + std::string(*near) + "'";
    }
    throw failure;
}

// The value as it is stored in the matches; throws CommandLineError.
std::string checked_value(std::string_view value, const ArgDef& arg) {
    // Every argument that reaches a value check must have a type.
    const ValueType& type = *arg.type;
    switch (type.kind) {
        case ValueKind::Path:
            // A path keeps its bytes unchecked.
            return std::string(value);
        case ValueKind::Text:
            if (!is_valid_utf8(value)) throw invalid_utf8(arg);
            return std::string(value);
        case ValueKind::Bool:
        case ValueKind::Enum:
            return checked_choice(value, arg, detail::choices_of(type));
        // Valid UTF-8 first, then the program's check, if any. The AppError it throws becomes an
        // invalid-value error whose cause is that error's short form.
        case ValueKind::SortKey: {
            if (!is_valid_utf8(value)) throw invalid_utf8(arg);
            try {
                if (type.check) type.check(value);
            } catch (const AppError& reason) {
                throw invalid_value(value, arg, reason.short_form());
            }
            return std::string(value);
        }
        case ValueKind::I16:
            return checked_integer(value, arg, {INT16_MIN, INT16_MAX});
        case ValueKind::I32:
            return checked_integer(value, arg, {INT32_MIN, INT32_MAX});
        case ValueKind::I64:
            return checked_integer(value, arg, {INT64_MIN, INT64_MAX});
        case ValueKind::U32:
            return checked_integer(value, arg, {0, UINT32_MAX});
    }
    // Reached only for a kind value outside the enumeration.
    return std::string(value);
}

// ---- One command level ----------------------------------------------------------

enum class Request { None, ShortHelp, LongHelp, Version };

bool is_positional(const ArgDef& arg) { return arg.long_name.empty(); }

bool mentions(const std::vector<std::string_view>& ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Parses the words that belong to one command: the top level (its options, up
// to the subcommand name) or the chosen subcommand (options and positionals).
class Level {
public:
    // Pointers into args_ are kept, so the list must outlive the Level and must not change while
    // it is in use.
    Level(const ArgList& args, bool top_level) : args_(args), top_level_(top_level) {
        for (const ArgDef& arg : args_) {
            if (is_positional(arg)) positionals_.push_back(&arg);
        }
    }

    // Consumes words from `pos`. The top level stops at the first word that is
    // no option (the subcommand name). A help or version request stops at once.
    Request parse(std::span<const std::string> words, std::size_t& pos) {
        for (; pos < words.size(); ++pos) {
            const std::string_view word = words[pos];
            Request request = Request::None;
            // After "--" every word is positional, even one beginning with '-'.
            if (options_ended_) {
                positional(word);
            } else if (word == "--") {
                // "--" has no meaning at the top level, where no positionals exist.
                if (top_level_) throw unexpected_word(word);
                options_ended_ = true;
            } else if (word.starts_with("--")) {
                request = long_option(word, words, pos);
            } else if (word.size() > 1 && word.starts_with('-')) {
                request = short_options(word, words, pos);
            } else if (top_level_) {
                return Request::None;
            } else {
                positional(word);
            }
            // A request ends parsing at once; the words after it are never checked.
            if (request != Request::None) return request;
        }
        return Request::None;
    }

    // The relation checks and defaults, once every word is read.
    Matches finish() {
        // Defaults are stored only after the relation checks, so a defaulted argument never counts
        // as given for conflicts or requires_.
        check_conflicts();
        check_required();
        apply_defaults();
        return std::move(matches_);
    }

private:
    Request long_option(std::string_view word, std::span<const std::string> words, std::size_t& pos) {
        const std::size_t equals = word.find('=');
        // The name lies between "--" and '='. "--env=" attaches an empty value, which differs from
        // no value at all.
        const std::string_view name = word.substr(2, equals == std::string_view::npos ? word.npos : equals - 2);
        std::optional<std::string_view> attached;
        if (equals != std::string_view::npos) attached = word.substr(equals + 1);

        // --help is recognised at every level, --version only at the top; neither takes a value.
        if (name == "help" || (top_level_ && name == "version")) {
            if (attached) throw unexpected_value(*attached, "--" + std::string(name));
            return name == "help" ? Request::LongHelp : Request::Version;
        }
        const auto found = std::find_if(args_.begin(), args_.end(),
                                        [&](const ArgDef& arg) { return !is_positional(arg) && arg.long_name == name; });
        // The error shows the word only up to '=', without any value.
        if (found == args_.end()) throw unknown_option(word.substr(0, equals));
        option(*found, attached, words, pos);
        return Request::None;
    }

    // A cluster of short options ("-h", "-Ea.env"); an option that takes a value
    // takes the rest of the cluster, or else the next word.
    Request short_options(std::string_view word, std::span<const std::string> words, std::size_t& pos) {
        for (std::size_t at = 1; at < word.size(); ++at) {
            const char letter = word[at];
            // 'h' and, at the top level, 'V' are tested before any defined short name.
            if (letter == 'h') return Request::ShortHelp;
            if (top_level_ && letter == 'V') return Request::Version;
            const auto found = std::find_if(args_.begin(), args_.end(),
                                            [&](const ArgDef& arg) { return arg.short_name != 0 && arg.short_name == letter; });
            if (found == args_.end()) {
                // An unknown first letter reports the whole word, which may get the
                // negative-number tip; a later letter reports only "-X".
                if (at == 1) throw unexpected_word(word);
                throw unexpected_argument(std::string{'-', letter});
            }
            // A flag consumes nothing more, so the next letter of the cluster is read as another
            // option.
            if (found->action == Action::SetTrue) {
                option(*found, std::nullopt, words, pos);
                continue;
            }
            std::optional<std::string_view> attached;
            // A value option takes the rest of the cluster, or the next word when it is the last
            // letter, so the cluster ends here.
            if (at + 1 < word.size()) attached = word.substr(at + 1);
            option(*found, attached, words, pos);
            break;
        }
        return Request::None;
    }

    void option(const ArgDef& arg, std::optional<std::string_view> attached, std::span<const std::string> words,
                std::size_t& pos) {
        // Marked before the value is read, so a repeated Set option fails even without a value.
        mark_given(arg);
        if (arg.action == Action::SetTrue) {
            // Only "--flag=x" reaches this error; a short flag never gets an attached value.
            if (attached) throw unexpected_value(*attached, detail::display_form(arg));
            store(arg, "true");
            return;
        }
        std::optional<std::string_view> value = attached;
        // The order is: attached value, then the next word unless require_equals, then
        // default_missing, else an error.
        if (!value && !arg.require_equals) value = following_value(arg, words, pos);
        if (!value && !arg.default_missing.empty()) value = arg.default_missing;
        // The next word is passed along so the error can suggest "--name=value".
        if (!value) throw missing_value(arg, pos + 1 < words.size() ? words[pos + 1] : std::string_view{});
        store(arg, *value);
    }

    // The next word as the option's value: taken unless it begins with '-'
    // (a lone "-" is a value), or whatever it is where the option allows that.
    static std::optional<std::string_view> following_value(const ArgDef& arg, std::span<const std::string> words,
                                                           std::size_t& pos) {
        if (pos + 1 >= words.size()) return std::nullopt;
        const std::string_view next = words[pos + 1];
        // A lone "-" is taken as a value.
        if (next.starts_with('-') && next != "-" && !arg.allow_hyphen_values) return std::nullopt;
        ++pos;
        return next;
    }

    void positional(std::string_view word) {
        // Words beyond the last positional are refused. An appended positional never advances the
        // index, so it takes all remaining words.
        if (next_positional_ >= positionals_.size()) throw unexpected_word(word);
        const ArgDef& arg = *positionals_[next_positional_];
        if (arg.action != Action::Append) ++next_positional_;  // a repeated positional takes the rest
        mark_given(arg);
        store(arg, word);
    }

    void mark_given(const ArgDef& arg) {
        if (is_given(arg)) {
            // A repeated Append argument is accepted; it is already in given_.
            if (arg.action == Action::Append) return;
            throw CommandLineError("the argument '" + detail::display_form(arg) + "' cannot be used multiple times");
        }
        given_.push_back(&arg);
    }

    bool is_given(const ArgDef& arg) const { return std::find(given_.begin(), given_.end(), &arg) != given_.end(); }

    void store(const ArgDef& arg, std::string_view value) {
        // The entry is created on the first store and keyed by the argument's id.
        MatchedArg& matched = matches_[std::string(arg.id)];
        matched.type = arg.type;
        if (arg.action == Action::SetTrue) {
            // A flag's value replaces the old one, so a flag always holds exactly one value.
            matched.values = {std::string(value)};
            return;
        }
        if (arg.delimiter == 0) {
            matched.values.push_back(checked_value(value, arg));
            return;
        }
        // Each piece is checked on its own and empty pieces are kept: "a,,b" split at ',' stores
        // "a", "", "b".
        for (std::size_t from = 0;;) {
            const std::size_t to = value.find(arg.delimiter, from);
            matched.values.push_back(checked_value(value.substr(from, to - from), arg));
            if (to == std::string_view::npos) break;
            from = to + 1;
        }
    }

    // Each given argument against those given before it, in both directions.
    void check_conflicts() const {
        for (std::size_t later = 0; later < given_.size(); ++later) {
            for (std::size_t earlier = 0; earlier < later; ++earlier) {
                const ArgDef& a = *given_[later];
                const ArgDef& b = *given_[earlier];
                // A conflict listed on either side counts. The error names the later argument
                // first.
                if (mentions(a.conflicts, b.id) || mentions(b.conflicts, a.id)) {
                    throw CommandLineError("the argument '" + detail::display_form(a) + "' cannot be used with '" +
                                           detail::display_form(b) + "'");
                }
            }
        }
    }

    bool required_by_given(const ArgDef& arg) const {
        return std::any_of(given_.begin(), given_.end(), [&](const ArgDef* other) { return mentions(other->requires_, arg.id); });
    }

    bool excused_by_given(const ArgDef& arg) const {
        return std::any_of(given_.begin(), given_.end(), [&](const ArgDef* other) { return mentions(arg.required_unless, other->id); });
    }

    void check_required() const {
        std::vector<std::string> missing;
        for (const ArgDef& arg : args_) {
            if (is_given(arg)) continue;
            // An argument is missing when it is demanded (required, or required_unless is set and
            // none of those ids was given) and has no default. It is also missing when a given
            // argument lists it in requires_, even if it has a default. With required_unless
            // {"x"}, no default and neither argument given, it is reported.
            const bool demanded = (arg.required || !arg.required_unless.empty()) && !excused_by_given(arg);
            const bool required = (demanded && arg.default_value.empty()) || required_by_given(arg);
            if (required) missing.push_back(detail::display_form(arg));
        }
        if (missing.empty()) return;
        const char* message = missing.size() == 1 ? "the following required argument was not provided:"
                                                   : "the following required arguments were not provided:";
        // Every missing argument is reported in one error, one note each.
        throw CommandLineError(message, std::move(missing));
    }

    void apply_defaults() {
        for (const ArgDef& arg : args_) {
            if (is_given(arg)) continue;
            if (arg.action == Action::SetTrue) {
                // Every flag ends up in the matches, "false" when absent and without a default. A
                // default goes through store, so its value is checked like a typed one.
                store(arg, arg.default_value.empty() ? std::string_view("false") : arg.default_value);
            } else if (!arg.default_value.empty()) {
                store(arg, arg.default_value);
            }
        }
    }

    CommandLineError unknown_option(std::string_view word) const {
        CommandLineError failure = unexpected_argument(word);
        std::vector<std::string_view> names;
        for (const ArgDef& arg : args_) {
            // Suggestions come from the long names plus the built-in help and, at the top level,
            // version.
            if (!is_positional(arg)) names.push_back(arg.long_name);
        }
        names.push_back("help");
        if (top_level_) names.push_back("version");
        // The leading "--" is stripped before comparing.
        if (auto near = closest(decode_utf8_lossy(word.substr(2)), names, [](std::string_view name) { return name; })) {
            failure.tip = "a similar argument exists: '--" + std::string(*near) + "'";
        }
        return failure;
    }

    // A word that fits nowhere; a negative number is shown how to pass as a positional.
    CommandLineError unexpected_word(std::string_view word) const {
        CommandLineError failure = unexpected_argument(word);
        const bool negative_number = word.size() > 1 && word[0] == '-' &&
                                     std::all_of(word.begin() + 1, word.end(), [](char c) { return c >= '0' && c <= '9'; });
        // The tip is shown only when a positional could still take the number.
        if (negative_number && next_positional_ < positionals_.size()) {
            failure.tip = "to pass " + quoted(word) + " as a value, use '-- " + decode_utf8_lossy(word) + "'";
        }
        return failure;
    }

    static CommandLineError unexpected_value(std::string_view value, const std::string& option) {
        return CommandLineError("unexpected value " + quoted(value) + " for '" + option + "' found; no more were expected");
    }

    static CommandLineError missing_value(const ArgDef& arg, std::string_view next) {
        if (arg.require_equals) {
            return CommandLineError("equal sign is needed when assigning values to '" + detail::display_form(arg) + "'");
        }
        CommandLineError failure("a value is required for '" + detail::display_form(arg) + "' but none was supplied");
        // A next word beginning with '-' was refused as the value; the tip suggests the long form
        // with '=', even for a short option.
        if (next.starts_with('-') && next != "--") {
            failure.tip = "to pass " + quoted(next) + " as a value, use '--" + std::string(arg.long_name) + "=" +
                          decode_utf8_lossy(next) + "'";
        }
        return failure;
    }

    const ArgList& args_;
    bool top_level_;
    std::vector<const ArgDef*> positionals_;
    // Index of the positional the next plain word goes to.
    std::size_t next_positional_ = 0;
    bool options_ended_ = false;
    std::vector<const ArgDef*> given_;  // in the order first given
    Matches matches_;
};

// ---- The whole command line --------------------------------------------------------

constexpr std::string_view kHelpSubcommand = "help";

class CommandLine {
public:
    // argv[0] is the program path and gives the name shown in usage; the words follow it. An empty
    // argv falls back to the definition's name.
    CommandLine(const CommandDef& def, std::span<const std::string> argv)
        : def_(def),
          program_(detail::program_name(def, argv.empty() ? std::string_view{} : std::string_view(argv[0]))),
          words_(argv.empty() ? argv : argv.subspan(1)) {}

    ParseOutcome run() {
        // A bare program name prints the short top help, but with exit status 2.
        if (words_.empty()) return ParseExit{2, detail::top_help(def_, program_, false)};
        try {
            return parse_line();
        } catch (const CommandLineError& failure) {
            // chosen_ is set before the subcommand's words are read, so its errors show its usage.
            // A failure from find_subcommand leaves chosen_ null, so the top usage is shown.
            const std::string usage =
                chosen_ ? detail::subcommand_usage(program_, *chosen_, chosen_args_) : detail::top_usage(program_);
            return ParseExit{2, detail::error_text(failure, usage)};
        }
    }

private:
    ParseOutcome parse_line() {
        std::size_t pos = 0;
        Level top(def_.args, true);
        if (const Request request = top.parse(words_, pos); request != Request::None) {
            return ParseExit{0, request == Request::Version ? detail::version_text(def_)
                                                            : detail::top_help(def_, program_, request == Request::LongHelp)};
        }
        // The top level is finished before the subcommand is read, so its relation errors show the
        // top usage.
        Matches top_matches = top.finish();
        if (pos == words_.size()) throw CommandLineError("a subcommand is required but one was not provided");
        if (words_[pos] == kHelpSubcommand) return help_subcommand(pos + 1);

        chosen_ = &find_subcommand(words_[pos]);
        // The subcommand's arguments are built only here, once it is chosen.
        if (chosen_->define_arguments) chosen_->define_arguments(chosen_args_);
        Level level(chosen_args_, false);
        // Skips the subcommand name.
        ++pos;
        if (const Request request = level.parse(words_, pos); request != Request::None) {
            return ParseExit{0, detail::subcommand_help(program_, *chosen_, chosen_args_, request == Request::LongHelp)};
        }
        return ParsedLine{std::move(top_matches), chosen_, level.finish()};
    }

    // "help" alone shows the long help of the program, "help <name>" that of a subcommand.
    ParseOutcome help_subcommand(std::size_t pos) {
        // "help" alone and "help help" both print the long top help. Any further word is an error.
        if (pos == words_.size() || words_[pos] == kHelpSubcommand) {
            if (pos + 1 < words_.size()) throw unexpected_argument(words_[pos + 1]);
            return ParseExit{0, detail::top_help(def_, program_, true)};
        }
        const SubcommandDef& sub = find_subcommand(words_[pos]);
        // Exactly one subcommand name may follow "help".
        if (pos + 1 < words_.size()) throw unexpected_argument(words_[pos + 1]);
        // A local list, because the subcommand is shown but not chosen.
        ArgList args;
        if (sub.define_arguments) sub.define_arguments(args);
        return ParseExit{0, detail::subcommand_help(program_, sub, args, true)};
    }

    const SubcommandDef& find_subcommand(std::string_view name) const {
        for (const SubcommandDef* sub : def_.subcommands) {
            if (sub->name == name) return *sub;
        }
        // No subcommand has this exact name, so the failure carries a tip when a similar name
        // exists.
        CommandLineError failure("unrecognized subcommand " + quoted(name));
        const auto name_of = [](const SubcommandDef* sub) { return sub->name; };
        if (auto near = closest(decode_utf8_lossy(name), def_.subcommands, name_of)) {
            failure.tip = "a similar subcommand exists: '" + std::string(*near) + "'";
        }
        throw failure;
    }

    const CommandDef& def_;
    std::string program_;
    std::span<const std::string> words_;
    const SubcommandDef* chosen_ = nullptr;
    ArgList chosen_args_;
};

}  // namespace

ParseOutcome parse(const CommandDef& def, std::span<const std::string> argv) { return CommandLine(def, argv).run(); }

// Errors found after parsing have no subcommand level here, so they are laid out with the top
// usage.
std::string render_error(const CommandDef& def, std::string_view program_path, const CommandLineError& error) {
    const std::string program = detail::program_name(def, program_path);
    return detail::error_text(error, detail::top_usage(program));
}

namespace detail {

std::string program_name(const CommandDef& def, std::string_view program_path) {
    std::string_view path = program_path;
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // An empty last part, "." or "..", or one that is not valid UTF-8, falls back to the
    // definition's name.
    if (last.empty() || last == "." || last == ".." || !is_valid_utf8(last)) return std::string(def.name);
    return std::string(last);
}

}  // namespace detail

}  // namespace quarnel::cli
