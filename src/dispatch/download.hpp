#pragma once
// Downloads, all or nothing and in bounded memory: the body goes first to a
// spool, a file without a name in the temporary folder, and reaches its
// destination only once it is complete. A body that breaks off touches nothing.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/fd.hpp"

namespace quarnel::api {
class ApiClient;
}

namespace quarnel::dispatch {

// GET `path` and store its 2xx body at `target`, opened as any program would
// create or overwrite a file (created if missing, truncated if present,
// through a symbolic link, permissions judged by the system) only once the
// whole body has arrived.
void download_to_file(api::ApiClient& client, std::string_view path, const std::filesystem::path& target);

// GET `path` and write its 2xx body, unchanged, to standard output once it has
// arrived whole.
void download_to_stdout(api::ApiClient& client, std::string_view path);

// A spool for file systems without unnamed files (O_TMPFILE): a new
// read-write file in `directory`, created under a random name and unlinked at
// once, with signals held back in between so that none can leave the name
// behind. Throws the operating system's error.
FileDescriptor create_and_unlink_file(const std::string& directory);

}  // namespace quarnel::dispatch
