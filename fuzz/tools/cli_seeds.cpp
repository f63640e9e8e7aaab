// Writes one seed command line per subcommand of the catalogue into the
// directory given as argv[1]: the subcommand with every argument it takes,
// each given a value of its type, arguments separated by NUL bytes. A second
// seed asks for the subcommand's help.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli.hpp"

using namespace quarnel::cli;

namespace {

std::string sample_value(const ValueType& type) {
    switch (type.kind) {
    case ValueKind::Bool:
        return "true";
    case ValueKind::Enum:
        return type.possible_values.empty() ? "x" : std::string(type.possible_values.back());
    case ValueKind::I16:
    case ValueKind::I32:
    case ValueKind::I64:
    case ValueKind::U32:
        return "7";
    case ValueKind::SortKey:
        return "-created";
    case ValueKind::Path:
        return "dir/file.txt";
    case ValueKind::Text:
        return "teams/platform/website";
    }
    return "x";
}

std::vector<std::string> full_line(const SubcommandDef& sub) {
    std::vector<std::string> words{std::string(sub.name)};
    ArgList args;
    if (sub.define_arguments) sub.define_arguments(args);
    for (const ArgDef& arg : args) {
        if (arg.long_name.empty()) {
            words.push_back(sample_value(*arg.type));
        } else if (arg.action == Action::SetTrue) {
            words.push_back("--" + std::string(arg.long_name));
        } else {
            words.push_back("--" + std::string(arg.long_name) + "=" + sample_value(*arg.type));
        }
    }
    return words;
}

void write_seed(const std::string& path, const std::vector<std::string>& words) {
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i) out.put('\0');
        out << words[i];
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cli_seeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const CommandDef definition = Cli::build_definition();
    for (const SubcommandDef* sub : definition.subcommands) {
        write_seed(dir + "/" + std::string(sub->name), full_line(*sub));
        write_seed(dir + "/" + std::string(sub->name) + "-help", {std::string(sub->name), "--help"});
    }
    return 0;
}
