// Help, usage and error texts of the command line. Nothing here runs unless a
// text is printed. Texts from the definitions are printed line for line as
// given; only the layout around them is made here.

#include <algorithm>
#include <string>

#include "cli/engine/parser.hpp"

namespace quarnel::cli::detail {

namespace {

// The help option's line points to the other form: the short help points to --help, the long help
// points to -h. kPlainHelp is used for a subcommand without long_about, because both forms then
// show the same about line.
constexpr std::string_view kShortHelpWithMore = "Print help (see more with '--help')";
constexpr std::string_view kLongHelpWithSummary = "Print help (see a summary with '-h')";
constexpr std::string_view kPlainHelp = "Print help";
constexpr std::string_view kVersionHelp = "Print version";
constexpr std::string_view kHelpSubcommandHelp = "Print this message or the help of the given subcommand(s)";
// Ten spaces: the indent of every help and addition line under a left column in the long form.
constexpr std::string_view kLongIndent = "          ";

// A positional has no long name. parser.cpp keeps an identical test of its own.
bool is_positional(const ArgDef& arg) { return arg.long_name.empty(); }

// A positional as usage and the help list show it: "<REPO>", or "[USERNAME]" when optional.
std::string positional_usage(const ArgDef& arg) {
    // A default makes a required positional optional, because check_required in parser.cpp excuses
    // it. A required REPO without a default shows "<REPO>"; an optional appended FILE shows
    // "[FILE]...".
    const bool optional = !arg.required || !arg.default_value.empty();
    const std::string name(arg.value_name);
    std::string form = optional ? "[" + name + "]" : "<" + name + ">";
    if (arg.action == Action::Append) form += "...";
    return form;
}

// Splits at every '\n' and keeps empty lines. A text without a newline, the empty one included,
// gives exactly one line, so back() always has an element. A trailing '\n' adds an empty last
// line. At npos the length is huge and substr takes the rest.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t from = 0;;) {
        const std::size_t to = text.find('\n', from);
        lines.push_back(text.substr(from, to - from));
        if (to == std::string_view::npos) return lines;
        from = to + 1;
    }
}

// Items are separated by ", "; no items give the empty text.
std::string joined(std::span<const std::string_view> items) {
    std::string text;
    for (const std::string_view item : items) {
        if (!text.empty()) text += ", ";
        text += item;
    }
    return text;
}

// One row of a help list: the left column, its help text and the bracketed
// additions ("[default: 60]", "[possible values: ...]").
struct Entry {
    // Left column text. help views the definition's text, so that text must outlive the Entry.
    // extras starts empty so that command rows can be written with two initialisers.
    std::string form;
    std::string_view help;
    std::vector<std::string> extras{};
};

// A flag gets no additions, not even its default. Any other argument dereferences its type, so
// type must be set. A bool option with default "true" gets "[default: true]" and then "[possible
// values: true, false]".
std::vector<std::string> extras_of(const ArgDef& arg) {
    std::vector<std::string> extras;
    if (arg.action == Action::SetTrue) return extras;
    if (!arg.default_value.empty()) extras.push_back("[default: " + std::string(arg.default_value) + "]");
    if (const auto choices = choices_of(*arg.type); !choices.empty()) extras.push_back(possible_values_note(choices));
    return extras;
}

std::string option_column(const ArgDef& arg) {
    // Options without a short name get four spaces instead of "-X, ", so all long names line up.
    // For example, short 'E', long "env" and value FILE give "-E, --env <FILE>".
    const std::string prefix = arg.short_name != 0 ? std::string{'-', arg.short_name, ',', ' '} : std::string(4, ' ');
    return prefix + display_form(arg);
}

// Short form: the help beside the left column, continuation lines aligned under it.
void append_short_entry(std::string& out, const Entry& entry, std::size_t width) {
    // The additions are appended to the last help line, each after a space. A single empty help
    // line with no additions ends the row right after the form.
    std::vector<std::string_view> body = lines_of(entry.help);
    std::string last(body.back());
    for (const std::string& extra : entry.extras) last += (last.empty() ? "" : " ") + extra;
    out += "  " + entry.form;
    if (body.size() == 1 && last.empty()) {
        out += '\n';
        return;
    }
    // Two leading spaces, the form padded to width, and two spaces of gap. Continuation lines are
    // indented by width + 4 so they start under the first help line. The padding needs width >=
    // form size, which column_width gives. With width 10 and form "--env <F>" (9), the padding is
    // 3 spaces and the indent 14.
    const std::string indent(width + 4, ' ');
    out += std::string(width - entry.form.size() + 2, ' ');
    for (std::size_t i = 0; i + 1 < body.size(); ++i) {
        out.append(body[i]);
        out += '\n';
        out += indent;
    }
    out += last + '\n';
}

void append_long_line(std::string& out, std::string_view line) {
    // Blank help lines stay blank, without trailing spaces.
    if (!line.empty()) out += std::string(kLongIndent) + std::string(line);
    out += '\n';
}

// Long form: the left column alone, the help on the lines below, additions after a blank line.
void append_long_entry(std::string& out, const Entry& entry) {
    // The blank line before the additions comes only after help text; without help, the additions
    // sit directly under the form.
    out += "  " + entry.form + '\n';
    if (!entry.help.empty()) {
        for (const std::string_view line : lines_of(entry.help)) append_long_line(out, line);
        if (!entry.extras.empty()) out += '\n';
    }
    for (const std::string& extra : entry.extras) append_long_line(out, extra);
}

std::size_t column_width(const std::vector<Entry>& a, const std::vector<Entry>& b) {
    // The widest form of both lists, so Arguments and Options share one column.
    std::size_t width = 0;
    for (const auto* entries : {&a, &b}) {
        for (const Entry& entry : *entries) width = std::max(width, entry.form.size());
    }
    return width;
}

std::string section(std::string_view title, const std::vector<Entry>& entries, std::size_t width, bool long_form) {
    std::string out = std::string(title) + ":\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!long_form) {
            append_short_entry(out, entries[i], width);
            continue;
        }
        // In the long form entries are separated by a blank line; short form rows follow each
        // other directly.
        if (i > 0) out += '\n';
        append_long_entry(out, entries[i]);
    }
    return out;
}

std::vector<Entry> argument_entries(const ArgList& args) {
    std::vector<Entry> entries;
    for (const ArgDef& arg : args) {
        // Positionals keep their definition order; options_entries below takes the rest, also in
        // order.
        if (is_positional(arg)) entries.push_back({positional_usage(arg), arg.help, extras_of(arg)});
    }
    return entries;
}

std::vector<Entry> option_entries(const ArgList& args) {
    std::vector<Entry> entries;
    for (const ArgDef& arg : args) {
        if (!is_positional(arg)) entries.push_back({option_column(arg), arg.help, extras_of(arg)});
    }
    return entries;
}

// The list of arguments and options of one command, aligned together.
std::string argument_sections(const std::vector<Entry>& arguments, const std::vector<Entry>& options, bool long_form) {
    // The width is shared even though the two lists print as separate sections.
    const std::size_t width = column_width(arguments, options);
    std::string out;
    // The Arguments section is left out when empty. Options is always printed, because callers
    // always add at least -h.
    if (!arguments.empty()) out += section("Arguments", arguments, width, long_form) + '\n';
    return out + section("Options", options, width, long_form);
}

std::string commands_section(const CommandDef& def) {
    std::vector<Entry> entries;
    // Room for every subcommand plus the built-in "help" entry, which always comes last.
    entries.reserve(def.subcommands.size() + 1);
    for (const SubcommandDef* sub : def.subcommands) entries.push_back({std::string(sub->name), sub->about});
    entries.push_back({"help", kHelpSubcommandHelp});
    // Commands are always laid out in the short form, aligned on their own names only.
    return section("Commands", entries, column_width(entries, {}), false);
}

}  // namespace

std::span<const std::string_view> choices_of(const ValueType& type) {
    // Bool has fixed choices and Enum its own list. Every other kind has none, so it gets no
    // possible-values note and no suggestion.
    static constexpr std::string_view kBoolValues[] = {"true", "false"};
    if (type.kind == ValueKind::Bool) return kBoolValues;
    if (type.kind == ValueKind::Enum) return type.possible_values;
    return {};
}

std::string possible_values_note(std::span<const std::string_view> choices) {
    return "[possible values: " + joined(choices) + "]";
}

// The form used in error messages and usage. Unlike positional_usage, a positional is always in
// angle brackets. Examples: a flag gives "--quiet", require_equals gives "--env=<FILE>",
// default_missing gives "--env [<FILE>]", and otherwise "--env <FILE>".
std::string display_form(const ArgDef& arg) {
    const std::string name(arg.value_name);
    if (is_positional(arg)) return "<" + name + ">" + (arg.action == Action::Append ? "..." : "");
    const std::string option = "--" + std::string(arg.long_name);
    if (arg.action == Action::SetTrue) return option;
    if (arg.require_equals) return option + "=<" + name + ">";
    if (!arg.default_missing.empty()) return option + " [<" + name + ">]";
    return option + " <" + name + ">";
}

std::string top_usage(std::string_view program) { return std::string(program) + " [OPTIONS] <COMMAND>"; }

// Required options come first in definition order; optional ones are summed up as [OPTIONS]. After
// them come all positionals, each bracketed by whether it is optional.
std::string subcommand_usage(std::string_view program, const SubcommandDef& sub, const ArgList& args) {
    std::string usage = std::string(program) + " " + std::string(sub.name) + " [OPTIONS]";
    for (const ArgDef& arg : args) {
        if (!is_positional(arg) && arg.required) usage += " " + display_form(arg);
    }
    for (const ArgDef& arg : args) {
        if (is_positional(arg)) usage += " " + positional_usage(arg);
    }
    return usage;
}

std::string error_text(const CommandLineError& error, std::string_view usage) {
    // Layout: the message, each note indented two spaces, the tip after a blank line, then the
    // usage and a pointer to --help.
    std::string out = "error: " + error.short_form() + '\n';
    for (const std::string& note : error.notes) out += "  " + note + '\n';
    if (!error.tip.empty()) out += "\n  tip: " + error.tip + '\n';
    out += "\nUsage: " + std::string(usage) + "\n\nFor more information, try '--help'.\n";
    return out;
}

std::string top_help(const CommandDef& def, std::string_view program, bool long_form) {
    // The top level has no positionals, so it gets no Arguments section. The built-in -h and -V
    // come after the program's own options.
    std::vector<Entry> options = option_entries(def.args);
    options.push_back({"-h, --help", long_form ? kLongHelpWithSummary : kShortHelpWithMore});
    options.push_back({"-V, --version", kVersionHelp});
    std::string out(long_form ? def.long_about : def.about);
    out += "\n\nUsage: " + top_usage(program) + "\n\n";
    out += commands_section(def) + '\n';
    return out + argument_sections({}, options, long_form);
}

std::string subcommand_help(std::string_view program, const SubcommandDef& sub, const ArgList& args, bool long_form) {
    const bool has_long_help = !sub.long_about.empty();
    std::vector<Entry> options = option_entries(args);
    // Without long_about, the help line does not point to another form. The layout of the entries
    // still follows long_form.
    const std::string_view help_help = !has_long_help ? kPlainHelp : long_form ? kLongHelpWithSummary : kShortHelpWithMore;
    options.push_back({"-h, --help", help_help});
    std::string out(long_form && has_long_help ? sub.long_about : sub.about);
    out += "\n\nUsage: " + subcommand_usage(program, sub, args) + "\n\n";
    return out + argument_sections(argument_entries(args), options, long_form);
}

// The program name and its version, separated by a space, on one line.
std::string version_text(const CommandDef& def) { return std::string(def.name) + " " + std::string(def.version) + '\n'; }

}  // namespace quarnel::cli::detail
