#pragma once
// A multipart/form-data body, written by hand so that its framing is exactly
// ours: a 67-character random boundary, "Content-Disposition: form-data;
// name=..." part headers, escaped file names. A file part is held in memory or
// streamed from its open file while it is sent, so that a large upload takes
// little memory.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/http.hpp"
#include "base/fd.hpp"

namespace quarnel::api {

// A file part's content read from its open file while the body is sent: the
// first `size` bytes, its length when the form was built. What the file gains
// meanwhile is not sent (a log that grows uploads as it was); a read that
// fails, or that finds the file shorter, ends the request with
// `read_failure` over the cause, before the body is complete.
struct StreamedFile {
    FileDescriptor file;
    std::uint64_t size = 0;
    std::string read_failure;
};

class MultipartForm {
public:
    MultipartForm();
    MultipartForm(MultipartForm&& other) noexcept = default;
    MultipartForm& operator=(MultipartForm&&) = delete;
    MultipartForm(const MultipartForm&) = delete;

    // The media type with its type and subtype in lower case, or none when the
    // text is not a media type ("type/subtype" with optional parameters).
    static std::optional<std::string> normalize_media_type(std::string_view text);

    // A part whose content is read from `content` while it is sent.
    // `media_type` must already be normalized.
    void add_file_part(std::string_view name, StreamedFile content, std::string_view file_name,
                       std::string_view media_type);
    // A file part whose content is held in memory.
    void add_file_part(std::string_view name, std::string content, std::string_view file_name,
                       std::string_view media_type);
    void add_text_part(std::string_view name, std::string_view value);

    const std::string& boundary() const { return boundary_; }
    std::uint64_t content_length() const;

    // The body as a stream for the transport; a streamed file's read failure
    // fails the request (see StreamedFile).
    http::StreamedBody stream();

private:
    struct Segment {
        std::string bytes;  // text of the form, or a file's content held in memory
        StreamedFile file;  // open for a file's content read while it is sent
        std::uint64_t size = 0;

        bool is_streamed() const { return file.file.is_open(); }
    };

    std::size_t read(char* buffer, std::size_t capacity);
    void rewind();
    void append_text(std::string_view text);
    void append_file_part_head(std::string_view name, std::string_view file_name, std::string_view media_type);

    std::string boundary_;
    std::vector<Segment> segments_;
    bool finished_ = false;
    std::size_t segment_ = 0;      // read position: segment index
    std::uint64_t offset_ = 0;     // and offset inside it
};

}  // namespace quarnel::api
