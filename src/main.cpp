// The entry: prepares the process, loads the env file named by --env, parses
// the command line, runs the command and ends with its exit status:
// 0 success or help/version, 1 a failed command or env file (or memory
// running out), 2 a command line that does not parse, 101 an HTTP library that
// cannot be set up or lacks what the program needs.

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "api/error.hpp"
#include "api/http.hpp"
#include "base/output.hpp"
#include "base/terminate.hpp"
#include "cli/cli.hpp"
#include "dispatch/run.hpp"
#include "env_file.hpp"

namespace {

using namespace quarnel;

// Standard streams that are closed are opened on /dev/null, so that no file the
// program opens later takes their place. SIGPIPE and SIGXFSZ are ignored, so
// that a write to a closed pipe (EPIPE) or past the file size limit (EFBIG)
// fails and is reported instead of killing the process.
void prepare_process() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1 && ::open("/dev/null", O_RDWR) != fd) std::abort();
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

[[noreturn]] void finish(int status) { std::_Exit(status); }

void load_env_file(int argc, char** argv) {
    const auto path = env_file::find_env_path(argc, argv);
    if (!path) return;
    try {
        env_file::load(*path);
    } catch (const AppError& error) {
        print_line_stderr(error.full_form());
        finish(1);
    }
}

cli::Cli parse_command_line(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    const cli::CommandDef definition = cli::Cli::build_definition();
    auto outcome = cli::parse(definition, args);
    if (auto* exit = std::get_if<cli::ParseExit>(&outcome)) {
        if (exit->status == 0) {
            try {
                write_stdout(exit->text);
            } catch (const AppError&) {
            }
        } else {
            write_stderr(exit->text);
        }
        finish(exit->status);
    }
    try {
        return cli::Cli::from_parsed(std::get<cli::ParsedLine>(outcome));
    } catch (const cli::CommandLineError& error) {
        write_stderr(cli::render_error(cli::Cli::build_definition(), args.empty() ? "" : args[0], error));
        finish(2);
    }
}

void set_up_http() {
    try {
        http::global_init();
    } catch (const AppError& error) {
        write_stderr("Failed building the Runtime: " + error.short_form() + "\n");
        finish(101);
    }
}

}  // namespace

// The C++ runtime's default terminate handler, replaced: the runtime's own
// one names the exception's type through its demangler, which would be linked
// into the program (about 40 KB of code and 3 KB of tables relocated at every
// start) for a message nobody here needs. Ours names the exception by its
// message (see base/terminate.hpp).
void __gnu_cxx::__verbose_terminate_handler() { terminate_handler(); }

int main(int argc, char** argv) {
    std::set_terminate(terminate_handler);
    try {
        prepare_process();
        load_env_file(argc, argv);
        const cli::Cli cli = parse_command_line(argc, argv);
        set_up_http();
        try {
            dispatch::run(cli.command);
        } catch (const AppError& error) {
            print_line_stderr(error.short_form());
            finish(1);
        }
    } catch (const std::bad_alloc&) {
        exit_out_of_memory();
    }
    return 0;
}
