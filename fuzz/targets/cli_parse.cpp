// The command-line parser against the real catalogue. The input is the
// argument list (without the program path), arguments separated by NUL
// bytes. A line that parses goes on to the command records; a line that
// does not ends with status 0 or 2 and a text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "check.hpp"
#include "cli/cli.hpp"
#include "cli/engine/matches.hpp"

using namespace quarnel;

namespace {

std::vector<std::string> split_arguments(std::string_view input) {
    std::vector<std::string> argv{"quarnel-cli"};
    std::size_t start = 0;
    while (start <= input.size()) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        argv.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    if (input.empty()) argv.pop_back();
    return argv;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const cli::CommandDef definition = cli::Cli::build_definition();
    const auto argv = split_arguments(std::string_view(reinterpret_cast<const char*>(data), size));
    auto outcome = cli::parse(definition, argv);
    if (const auto* exit = std::get_if<cli::ParseExit>(&outcome)) {
        fuzz::check(exit->status == 0 || exit->status == 2, "a parse ends with status 0 or 2");
        fuzz::check(!exit->text.empty(), "a parse that ends prints something");
        return 0;
    }
    try {
        (void)cli::Cli::from_parsed(std::get<cli::ParsedLine>(outcome));
    } catch (const cli::CommandLineError& error) {
        fuzz::check(!cli::render_error(definition, argv[0], error).empty(), "an error renders");
    }
    return 0;
}
