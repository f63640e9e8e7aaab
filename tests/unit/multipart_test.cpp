// A multipart form whose file part is read from its open file while the body
// is sent: the length the form was built with is what goes out, and a read
// that fails or ends early fails the body with the file's own message.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "api/multipart.hpp"
#include "base/error.hpp"
#include "support/harness.hpp"

namespace quarnel::api {
namespace {

constexpr const char* kReadFailure = "failed to read upload file 'f.bin'";

// What the body yields, read in small pieces, up to its end or its failure.
struct Drained {
    std::string bytes;
    std::optional<std::string> failure;  // the error's full form
};

Drained drain(http::StreamedBody& body) {
    Drained drained;
    char buffer[7];
    try {
        while (const std::size_t got = body.read(buffer, sizeof buffer)) drained.bytes.append(buffer, got);
    } catch (const AppError& error) {
        drained.failure = error.full_form();
    }
    return drained;
}

struct StreamedRow {
    std::string name;
    // Opens the descriptor of the file part in `dir`.
    std::function<FileDescriptor(const testing::TempDir& dir)> open;
    std::uint64_t size = 0;               // the length the form is built with
    std::string sent{};                   // of the file's content, before the end or the failure
    std::optional<std::string> failure{};  // after kReadFailure and ": "
};

void PrintTo(const StreamedRow& row, std::ostream* os) { *os << row.name; }

FileDescriptor file_holding(const testing::TempDir& dir, const std::string& content) {
    return open_file(dir.write("f.bin", content).c_str(), O_RDONLY);
}

class StreamedFilePart : public ::testing::TestWithParam<StreamedRow> {};

TEST_P(StreamedFilePart, SendsTheLengthItWasBuiltWithOrFailsNamingTheFile) {
    const StreamedRow& row = GetParam();
    const testing::TempDir dir;
    MultipartForm form;
    form.add_file_part("file", {row.open(dir), row.size, kReadFailure}, "f.bin", "application/octet-stream");
    http::StreamedBody body = form.stream();
    const std::string head = "--" + form.boundary() +
                             "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f.bin\""
                             "\r\nContent-Type: application/octet-stream\r\n\r\n";
    const std::string tail = "\r\n--" + form.boundary() + "--\r\n";
    EXPECT_EQ(body.length, static_cast<std::int64_t>(head.size() + row.size + tail.size()));

    // A second pass after a rewind goes the same way.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        body.rewind();
        const Drained drained = drain(body);
        if (row.failure) {
            EXPECT_EQ(drained.bytes, head + row.sent);
            EXPECT_EQ(drained.failure, std::string(kReadFailure) + ": " + *row.failure);
        } else {
            EXPECT_EQ(drained.bytes, head + row.sent + tail);
            EXPECT_EQ(drained.failure, std::nullopt);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StreamedFilePart,
    ::testing::Values(
        StreamedRow{.name = "exact_length",
                    .open = [](const testing::TempDir& dir) { return file_holding(dir, "0123456789abcdef"); },
                    .size = 16,
                    .sent = "0123456789abcdef"},
        // A file that grew after the form was built: the rest is not sent.
        StreamedRow{.name = "longer_file_sent_at_the_length_it_had",
                    .open = [](const testing::TempDir& dir) { return file_holding(dir, "0123456789abcdef+more"); },
                    .size = 16,
                    .sent = "0123456789abcdef"},
        StreamedRow{.name = "shorter_file_fails_after_what_it_holds",
                    .open = [](const testing::TempDir& dir) { return file_holding(dir, "0123456789"); },
                    .size = 16,
                    .sent = "0123456789",
                    .failure = "the file became shorter while it was sent"},
        // A descriptor whose every read fails (a folder), once the head went out.
        StreamedRow{.name = "failing_read_fails_with_the_systems_error",
                    .open = [](const testing::TempDir& dir) { return open_file(dir.path().c_str(), O_RDONLY); },
                    .size = 16,
                    .failure = "Is a directory (os error 21)"}),
    [](const ::testing::TestParamInfo<StreamedRow>& row) { return row.param.name; });

}  // namespace
}  // namespace quarnel::api
