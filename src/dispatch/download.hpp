#pragma once
// Downloads streamed as they arrive, in bounded memory, and all or nothing:
// a body that breaks off leaves no partial result behind. Also the small file
// helpers that uploads share with them.

#include <filesystem>
#include <string_view>

#include "base/fd.hpp"

namespace quarnel::api {
class ApiClient;
}

namespace quarnel::dispatch {

// GET `path` and store its 2xx body at `target`. The bytes go to a new file
// beside the target (created exclusively once the answer's head has arrived),
// which is renamed over the target only when the whole body is there; on any
// failure it is removed and the target stays as it was. An existing target
// that is not a regular file (a device, a pipe) is written in place.
void download_to_file(api::ApiClient& client, std::string_view path, const std::filesystem::path& target);

// GET `path` and write its 2xx body, unchanged, to standard output. The body is
// spooled to an unlinked temporary file and copied out once it is complete, so
// nothing is written when it breaks off.
void download_to_stdout(api::ApiClient& client, std::string_view path);

// An unnamed read-write file in $TMPDIR (or /tmp), gone once it is closed: a
// place to hold a body of any size.
FileDescriptor open_spool_file();

}  // namespace quarnel::dispatch
