/*
 * Builds a multipart/form-data body as a list of segments in call order: text segments hold
 * boundaries, part headers and in-memory content, and streamed segments read a file's first `size`
 * bytes from its open descriptor. Consecutive text is merged into one segment by append_text.
 * stream() appends the closing delimiter once, rewinds, and gives the transport read and rewind
 * callbacks. Those callbacks walk the segments through the shared position `segment_` and
 * `offset_`.
 */
#include "api/multipart.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "api/error.hpp"
#include "base/ascii.hpp"
#include "base/hex.hpp"
#include "base/io.hpp"
#include "base/random.hpp"

namespace quarnel::api {

namespace {

// Four groups of 16 random hex digits joined by "-".
std::string random_boundary() {
    // 32 random bytes, with a dash before bytes 8, 16 and 24, give four groups of eight bytes
    // joined by three dashes.
    std::array<unsigned char, 32> bytes{};
    fill_random(bytes.data(), bytes.size());
    std::string boundary;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0 && i % 8 == 0) boundary += '-';
        append_hex_byte(boundary, bytes[i]);
    }
    return boundary;
}

// A file name between the double quotes of a part header. A line break in it
// would end the header line and let the name forge header lines of its own,
// so CR and LF are written as %0D and %0A, as browsers send them.
std::string escape_file_name(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '\r') {
            escaped += "%0D";
        } else if (c == '\n') {
            escaped += "%0A";
        } else {
            // Backslash and double quote get a backslash before them, so they cannot end the
            // quoted file name early.
            if (c == '\\' || c == '"') escaped += '\\';
            escaped += c;
        }
    }
    return escaped;
}

// The token characters of RFC 9110: letters, digits and these specials.
bool is_token_char(char c) {
    static constexpr std::string_view kSpecials = "!#$%&'*+-.^_`|~";
    return is_ascii_alnum(c) || kSpecials.find(c) != std::string_view::npos;
}

// Consumes and returns the longest run of token characters; it is empty when the first character
// is not one, which callers treat as malformed.
std::string_view take_token(std::string_view& text) {
    std::size_t length = 0;
    while (length < text.size() && is_token_char(text[length])) ++length;
    const auto token = text.substr(0, length);
    text.remove_prefix(length);
    return token;
}

void skip_blanks(std::string_view& text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

// A control character other than tab, or DEL: never inside a quoted-string.
bool is_forbidden_in_quotes(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

// A quoted-string of RFC 9110, returned with its quotes; empty when malformed.
std::string_view take_quoted(std::string_view& text) {
    // Starts at 1, past the opening quote the caller has checked. A backslash consumes the next
    // character too, so an escaped quote does not end the string. A trailing lone backslash or an
    // unterminated string yields empty; a valid result always has at least its two quotes.
    std::size_t i = 1;
    while (i < text.size() && text[i] != '"') {
        const std::size_t length = text[i] == '\\' ? 2 : 1;
        if (i + length > text.size() || is_forbidden_in_quotes(text[i + length - 1])) return {};
        i += length;
    }
    if (i >= text.size()) return {};
    const auto quoted = text.substr(0, i + 1);
    text.remove_prefix(i + 1);
    return quoted;
}

// One read of at most `size` bytes of a streamed file's content, which must
// not end before `size`: never past the length the form was built with.
std::size_t read_streamed(const StreamedFile& content, char* buffer, std::size_t size) {
    std::size_t got = 0;
    try {
        // A failed read is rethrown with the part's `read_failure` message over the original
        // error.
        got = read_some(content.file.get(), buffer, size);
    } catch (AppError& error) {
        throw AppError(content.read_failure, std::move(error));
    }
    // End of file before `size` bytes means the file shrank after the form was built.
    if (got == 0) throw AppError(content.read_failure, AppError("the file became shorter while it was sent"));
    return got;
}

}  // namespace

MultipartForm::MultipartForm() : boundary_(random_boundary()) {}

// Example: "Text/Plain ; CharSet=\"UTF-8\";" becomes "text/plain; charset=\"UTF-8\"". Names are
// lowercased, values are kept as written, and a trailing ";" is accepted.
std::optional<std::string> MultipartForm::normalize_media_type(std::string_view text) {
    const auto type = take_token(text);
    if (type.empty() || text.empty() || text.front() != '/') return std::nullopt;
    text.remove_prefix(1);
    const auto subtype = take_token(text);
    if (subtype.empty()) return std::nullopt;
    std::string normalized = ascii_lowercase(type) + "/" + ascii_lowercase(subtype);
    while (true) {
        skip_blanks(text);
        if (text.empty()) return normalized;
        if (text.front() != ';') return std::nullopt;
        text.remove_prefix(1);
        skip_blanks(text);
        if (text.empty()) return normalized;
        if (text.front() == ';') continue;  // an empty parameter
        const auto name = take_token(text);
        if (name.empty() || text.empty() || text.front() != '=') return std::nullopt;
        text.remove_prefix(1);
        const auto value = !text.empty() && text.front() == '"' ? take_quoted(text) : take_token(text);
        if (value.empty()) return std::nullopt;
        normalized += "; " + ascii_lowercase(name) + "=" + std::string(value);
    }
}

void MultipartForm::append_text(std::string_view text) {
    // A new text segment starts only when there is none or the last one is streamed, so text never
    // goes into a file segment.
    if (segments_.empty() || segments_.back().is_streamed()) segments_.push_back({});
    segments_.back().bytes.append(text);
    segments_.back().size = segments_.back().bytes.size();
}

void MultipartForm::append_file_part_head(std::string_view name, std::string_view file_name,
                                          std::string_view media_type) {
    append_text("--" + boundary_ + "\r\nContent-Disposition: form-data; name=\"" + std::string(name) +
                "\"; filename=\"" + escape_file_name(file_name) + "\"\r\nContent-Type: " + std::string(media_type) +
                "\r\n\r\n");
}

void MultipartForm::add_file_part(std::string_view name, StreamedFile content, std::string_view file_name,
                                  std::string_view media_type) {
    append_file_part_head(name, file_name, media_type);
    // The size is taken before `content` is moved into the segment.
    const std::uint64_t size = content.size;
    segments_.push_back({std::string(), std::move(content), size});
    append_text("\r\n");
}

void MultipartForm::add_file_part(std::string_view name, std::string content, std::string_view file_name,
                                  std::string_view media_type) {
    append_file_part_head(name, file_name, media_type);
    // The content keeps a segment of its own, so that no later text is
    // appended to (and copies) it.
    const std::uint64_t size = content.size();
    // The CRLF after the content gets its own segment, so the next part's text is appended to it.
    segments_.push_back({std::move(content), {}, size});
    segments_.push_back({"\r\n", {}, 2});
}

void MultipartForm::add_text_part(std::string_view name, std::string_view value) {
    append_text("--" + boundary_ + "\r\nContent-Disposition: form-data; name=\"" + std::string(name) +
                "\"\r\n\r\n" + std::string(value) + "\r\n");
}

std::uint64_t MultipartForm::content_length() const {
    // The closing delimiter is counted before stream() adds it. With a 67-character boundary this
    // adds 73.
    std::uint64_t length = boundary_.size() + 6;  // "--" boundary "--\r\n"
    for (const auto& segment : segments_) length += segment.size;
    return length;
}

http::StreamedBody MultipartForm::stream() {
    if (!finished_) {
        append_text("--" + boundary_ + "--\r\n");
        finished_ = true;
    }
    rewind();
    http::StreamedBody body;
    // Once finished, the segments already hold the closing delimiter, and content_length counts it
    // again; subtracting boundary size plus 6 removes the duplicate.
    body.length = static_cast<std::int64_t>(content_length() - boundary_.size() - 6);
    // The callbacks capture `this`, so the form must outlive the body and stay at its address
    // while it is read.
    body.read = [this](char* buffer, std::size_t capacity) { return read(buffer, capacity); };
    body.rewind = [this] { rewind(); };
    return body;
}

void MultipartForm::rewind() {
    segment_ = 0;
    offset_ = 0;
    for (const auto& segment : segments_) {
        // Each streamed file is sought back to offset 0, so a resent body reads the same first
        // `size` bytes; a failed seek is reported with the part's `read_failure`.
        if (segment.is_streamed() && ::lseek(segment.file.file.get(), 0, SEEK_SET) < 0) {
            throw AppError(segment.file.read_failure, os_error(errno));
        }
    }
}

// Each call returns bytes from one segment at most, skipping exhausted ones. It returns 0 only
// after the last segment.
std::size_t MultipartForm::read(char* buffer, std::size_t capacity) {
    while (segment_ < segments_.size()) {
        const Segment& segment = segments_[segment_];
        const std::uint64_t left = segment.size - offset_;
        if (left == 0) {
            ++segment_;
            offset_ = 0;
            continue;
        }
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, capacity));
        if (segment.is_streamed()) {
            // A file read may return fewer than `want` bytes; the offset advances by what was
            // actually read.
            const std::size_t got = read_streamed(segment.file, buffer, want);
            offset_ += got;
            return got;
        }
        segment.bytes.copy(buffer, want, static_cast<std::size_t>(offset_));
        offset_ += want;
        return want;
    }
    return 0;
}

}  // namespace quarnel::api
