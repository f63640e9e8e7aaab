// list-file-uploads, get-file-upload, create-file-upload, update-file-upload,
// delete-file-upload, download-file-upload-content, attach-file and detach-file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "base/fd.hpp"
#include "support/family_table.hpp"
#include "support/harness.hpp"

namespace quarnel::testing {
namespace {

namespace fs = std::filesystem;

// The canonical hyphenated lowercase spelling of the upload UUID. The rows expect the other
// accepted spellings of this value, such as the simple uppercase form and the urn:uuid: prefix, to
// reach request paths and JSON bodies in exactly this form.
constexpr const char* kUuid = "550e8400-e29b-41d4-a716-446655440000";
// The body served for GET /v1/users/self. A command given a bare repo slug asks for it first and
// builds /v1/users/alice/repos/<slug> from the username, as the paging row and the multipart test
// show.
constexpr const char* kSelf = R"({"username":"alice"})";
// The error expected when attach-file has no target option. It names the only four target
// combinations the rows accept: thread, thread with reply, pull, and pull with review.
constexpr const char* kSelectTarget =
    "select exactly one target: --thread; --thread with --reply; --pull; or --pull with --review\n";

// Reads the whole file in binary mode through rdbuf, so CR LF pairs and zero bytes come back
// unchanged. The stream's failure is never checked, so a file that cannot be opened reads as an
// empty string rather than failing the test here.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// ---- the plain requests, the attachment targets and the refusals -------------

const Answer kOk{200, R"({"ok":true})"};

// Builds the table that check_row runs. Each row pairs command-line args with scripted answers in
// serving order, the requests expected in order (method, target and optional body), and the
// expected stdout, stderr and exit status. The refusal rows carry only an error text and status 1,
// with no answers and no requests.
std::vector<Row> upload_rows() {
    // The path prefix shared by every alice/website row. The bare slug "website" resolves to the
    // same prefix once the self lookup has answered with kSelf.
    const std::string repo = "/v1/users/alice/repos/website";
    return {
        {.name = "list_of_a_team_repo",
         .args = {"list-file-uploads", "teams/platform/website"},
         .answers = {kOk},
         .requests = {{"GET", "/v1/teams/platform/repos/website/uploads"}},
         .out = "{\"ok\":true}\n"},
        {.name = "list_of_a_bare_repo_with_paging",
         .args = {"list-file-uploads", "website", "--page", "2", "--per-page", "50"},
         .answers = {Answer{200, kSelf}, kOk},
         .requests = {{"GET", "/v1/users/self"}, {"GET", repo + "/uploads?page=2&per_page=50"}},
         .out = "{\"ok\":true}\n"},
        // The uuid positional is not checked; it goes into the path as one segment.
        {.name = "get_id_not_checked",
         .args = {"get-file-upload", "alice/website", "not-a-uuid"},
         .answers = {kOk},
         .requests = {{"GET", repo + "/uploads/not-a-uuid"}},
         .out = "{\"ok\":true}\n"},
        {.name = "get_id_is_one_path_segment",
         .args = {"get-file-upload", "alice/website", "../x y"},
         .answers = {kOk},
         .requests = {{"GET", repo + "/uploads/..%2Fx%20y"}},
         .out = "{\"ok\":true}\n"},
        {.name = "get_id_that_is_a_dot_segment",
         .args = {"get-file-upload", "alice/website", ".."},
         .err = "invalid path segment '..'\n",
         .status = 1},
        {.name = "get_missing_upload",
         .args = {"get-file-upload", "alice/website", kUuid},
         .answers = {Answer{404, R"({"error":"gone"})"}},
         .requests = {{"GET", repo + "/uploads/" + kUuid}},
         .err = "{\"error\":\"gone\"}\nrequest failed with status 404 Not Found\n",
         .status = 1},
        {.name = "update_without_options_sends_an_empty_object",
         .args = {"update-file-upload", "alice/website", kUuid},
         .answers = {kOk},
         .requests = {{"PUT", repo + "/uploads/" + kUuid, "{}"}},
         .out = "{\"ok\":true}\n"},
        {.name = "update_empty_description",
         .args = {"update-file-upload", "alice/website", kUuid, "--description", ""},
         .answers = {kOk},
         .requests = {{"PUT", repo + "/uploads/" + kUuid, R"({"description":""})"}},
         .out = "{\"ok\":true}\n"},
        {.name = "delete",
         .args = {"delete-file-upload", "alice/website", kUuid},
         .answers = {Answer{204, ""}},
         .requests = {{"DELETE", repo + "/uploads/" + kUuid}}},
        {.name = "attach_to_a_thread_uuid_in_simple_form",
         .args = {"attach-file", "alice/website", "--thread", "42", "--upload", "550E8400E29B41D4A716446655440000"},
         .answers = {kOk},
         .requests = {{"POST", repo + "/threads/42/attachments", std::string(R"({"upload_uuid":")") + kUuid + "\"}"}},
         .out = "{\"ok\":true}\n"},
        {.name = "attach_to_a_reply",
         .args = {"attach-file", "alice/website", "--thread", "42", "--reply", "3", "--upload", kUuid},
         .answers = {kOk},
         .requests = {{"POST", repo + "/threads/42/replies/3/attachments",
                       std::string(R"({"upload_uuid":")") + kUuid + "\"}"}},
         .out = "{\"ok\":true}\n"},
        {.name = "attach_to_a_negative_pull",
         .args = {"attach-file", "alice/website", "--pull=-17", "--upload", kUuid},
         .answers = {kOk},
         .requests = {{"POST", repo + "/pulls/-17/attachments", std::string(R"({"upload_uuid":")") + kUuid + "\"}"}},
         .out = "{\"ok\":true}\n"},
        {.name = "detach_from_a_review_braced_and_urn_forms",
         .args = {"detach-file", "alice/website", "--pull", "17", "--review", "{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}",
                  "--upload", std::string("urn:uuid:") + kUuid},
         .answers = {Answer{204, ""}},
         .requests = {{"DELETE", repo + "/pulls/17/reviews/6ba7b810-9dad-11d1-80b4-00c04fd430c8/attachments/" + kUuid}}},
        {.name = "detach_from_a_thread",
         .args = {"detach-file", "alice/website", "--thread", "7", "--upload", kUuid},
         .answers = {Answer{204, ""}},
         .requests = {{"DELETE", repo + "/threads/7/attachments/" + kUuid}}},
        // The target is examined after the repo, then the review, then the upload.
        {.name = "target_examined_after_the_repo",
         .args = {"attach-file", "website", "--upload", "bad"},
         .answers = {Answer{200, kSelf}},
         .requests = {{"GET", "/v1/users/self"}},
         .err = kSelectTarget,
         .status = 1},
        {.name = "review_examined_before_the_upload",
         .args = {"attach-file", "alice/website", "--pull", "1", "--review", "bad", "--upload", "worse"},
         .err = "invalid review UUID 'bad'\n",
         .status = 1},
        {.name = "upload_uuid_not_a_uuid",
         .args = {"detach-file", "alice/website", "--thread", "1", "--upload", "a1b2c3d4-..."},
         .err = "invalid upload UUID 'a1b2c3d4-...'\n",
         .status = 1},
        {.name = "upload_uuid_urn_of_the_simple_form",
         .args = {"attach-file", "alice/website", "--thread", "1", "--upload",
                  "urn:uuid:550e8400e29b41d4a716446655440000"},
         .err = "invalid upload UUID 'urn:uuid:550e8400e29b41d4a716446655440000'\n",
         .status = 1},
        {.name = "review_uuid_urn_of_the_simple_form",
         .args = {"detach-file", "alice/website", "--pull", "1", "--review", "urn:uuid:6BA7B8109DAD11D180B400C04FD430C8",
                  "--upload", kUuid},
         .err = "invalid review UUID 'urn:uuid:6BA7B8109DAD11D180B400C04FD430C8'\n",
         .status = 1},
        {.name = "repo_locator_with_a_space",
         .args = {"get-file-upload", "alice website", kUuid},
         .err = "invalid repo locator 'alice website', expected 'teams/<team_slug>/<repo_slug>', "
                "'<username>/<repo_slug>', or '<repo_slug>'\n",
         .status = 1},
        // what the parser refuses: missing arguments and mixed targets
        refused("create_needs_a_file", {"create-file-upload", "website"}),
        refused("get_needs_an_upload", {"get-file-upload", "website"}),
        refused("attach_needs_an_upload", {"attach-file", "website", "--thread", "1"}),
        refused("attach_thread_and_pull_exclude_each_other",
                {"attach-file", "website", "--thread", "1", "--pull", "2", "--upload", "U"}),
        refused("attach_reply_needs_a_thread", {"attach-file", "website", "--reply", "1", "--upload", "U"}),
        refused("detach_review_needs_a_pull", {"detach-file", "website", "--review", "R", "--upload", "U"}),
        refused("detach_thread_not_a_number", {"detach-file", "website", "--thread", "x", "--upload", "U"}),
    };
}

// Runs every upload_rows entry through check_row, one gtest instance per row.
class Uploads : public ::testing::TestWithParam<Row> {};
TEST_P(Uploads, Row) { check_row(GetParam()); }
// gtest requires each generated name to be unique and made only of letters, digits and
// underscores. A new row's name must follow that rule, or instantiation fails.
INSTANTIATE_TEST_SUITE_P(Table, Uploads, ::testing::ValuesIn(upload_rows()), row_name);

// ---- create-file-upload: the multipart body on the wire ---------------------

struct RawRequest {
    std::string line;  // "POST /v1/... HTTP/1.1"
    // Holds the request line and the header lines, without the terminating blank line; header()
    // searches only this text.
    std::string head;
    // Everything after the first blank line, kept byte for byte. This lets multipart bodies with
    // binary content be compared exactly.
    std::string body;

    // Splits at the first CRLF CRLF, so a blank line inside the body does not move the split. The
    // request line is the head up to its first CRLF, or the whole head when there are no headers.
    explicit RawRequest(const std::string& raw) {
        const auto end = raw.find("\r\n\r\n");
        head = raw.substr(0, end);
        body = raw.substr(end + 4);
        line = head.substr(0, head.find("\r\n"));
    }
    // Matches "\r\n" + name + ": " case-insensitively, so the request line can never match. It
    // returns the value up to the next CR, takes the first occurrence if a header repeats, and
    // gives an empty string when the header is absent. The name is spliced into the regex
    // unescaped, so callers pass plain header names.
    std::string header(const std::string& name) const {
        std::smatch match;
        const std::regex pattern("\r\n" + name + ": ([^\r]*)", std::regex::icase);
        return std::regex_search(head, match, pattern) ? match[1].str() : "";
    }
};

// A complete 201 reply that RawServer sends verbatim. Content-Length comes from body.size(); for
// example, {"uuid":"u"} is 12 bytes and gives "Content-Length: 12". Connection: close ends each
// exchange after one reply.
std::string http_reply(const std::string& body) {
    return "HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The expected bytes of the form's file part: "--" and the boundary, a Content-Disposition naming
// the field "file" with the filename exactly as passed, the part's Content-Type, a blank line, the
// raw content, and the CRLF that ends the part before the next delimiter. Callers pass the already
// escaped filename.
std::string file_part(const std::string& boundary, const std::string& file_name, const std::string& type,
                      const std::string& content) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + file_name +
           "\"\r\nContent-Type: " + type + "\r\n\r\n" + content + "\r\n";
}

// The same layout for a plain form field, which has no filename and no Content-Type line.
std::string text_part(const std::string& boundary, const std::string& name, const std::string& value) {
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
}

// A file uploaded from a subdirectory "a" of the working directory, and the
// parts of the form it must be sent as.
struct UploadRow {
    std::string name;
    // The name written under a/. The program is given "./a//" + name, so the directory, the dot
    // segment and the doubled slash must all be dropped from the filename sent, which is
    // escaped_name.
    std::string file_name;
    std::string content;
    // Appended after --file, in order, to the create-file-upload arguments.
    std::vector<std::string> options;
    std::string type;          // of the file part
    std::string description;   // "-" for no description part
    std::string content_type;  // of the content_type part
    std::string escaped_name;
};

// gtest finds PrintTo by argument-dependent lookup. Printing only the row name keeps failure
// messages short instead of dumping binary file content.
void PrintTo(const UploadRow& row, std::ostream* os) { *os << row.name; }

// The whole Content-Type value must match, so an extra parameter fails. The boundary must be four
// groups of 16 lowercase hex digits joined by hyphens, 67 characters in all. The fixed prefix
// "multipart/form-data; boundary=" is 30 characters, the offset the later tests pass to substr.
const std::regex kMultipartType("multipart/form-data; boundary=((?:[0-9a-f]{16}-){3}[0-9a-f]{16})");

class CreateFileUpload : public ::testing::TestWithParam<UploadRow> {};

// Writes the row's file into a/ of a fresh folder and serves the self lookup and then the upload
// reply. It runs the command from that folder, then rebuilds the expected multipart body from the
// boundary the program chose. Content-Length must equal that body's size, so the length is
// declared before the body rather than left open.
TEST_P(CreateFileUpload, StreamsTheFileAsAMultipartForm) {
    const UploadRow& row = GetParam();
    const TempDir dir;
    // The file sits one level down, so the filename sent must be the last path component only.
    fs::create_directory(dir.path("a"));
    dir.write("a/" + row.file_name, row.content);
    // Replies go out in order: the first to the self lookup caused by the bare slug "website", the
    // second to the upload POST.
    RawServer server({http_reply(kSelf), http_reply(R"({"uuid":"u"})")});
    std::vector<std::string> args = {"create-file-upload", "website", "--file", "./a//" + row.file_name};
    args.insert(args.end(), row.options.begin(), row.options.end());
    // The working directory makes the relative "./a//" path resolve inside the temporary folder.
    const RunResult result = run_cli(args, {.env = api_env(server.base_url()), .working_directory = dir.path("")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "{\"uuid\":\"u\"}\n");
    EXPECT_EQ(result.err, "");
    const auto raw = server.requests();
    // Exactly two requests are allowed, the self lookup and the upload; any extra request fails
    // here.
    ASSERT_EQ(raw.size(), 2u);
    EXPECT_EQ(RawRequest(raw[0]).line, "GET /v1/users/self HTTP/1.1");
    const RawRequest upload(raw[1]);
    EXPECT_EQ(upload.line, "POST /v1/users/alice/repos/website/uploads HTTP/1.1");
    // The multipart request must carry the same bearer Authorization header as the plain JSON
    // requests.
    EXPECT_EQ(upload.header("Authorization"), "Bearer secret-token");
    std::smatch match;
    const std::string content_type = upload.header("Content-Type");
    // ASSERT stops the test before match[1] is read from a failed match.
    ASSERT_TRUE(std::regex_match(content_type, match, kMultipartType)) << content_type;
    const std::string boundary = match[1].str();
    std::string expected = file_part(boundary, row.escaped_name, row.type, row.content);
    // The "-" sentinel keeps "no description option" apart from an empty description. An empty
    // string still sends the description part with an empty value, as the binary row expects.
    if (row.description != "-") expected += text_part(boundary, "description", row.description);
    // The content_type field is always sent, even when it defaults. The closing delimiter is "--",
    // the boundary, "--" and CRLF.
    expected += text_part(boundary, "content_type", row.content_type) + "--" + boundary + "--\r\n";
    EXPECT_EQ(upload.body, expected);
    // The declared length must equal the rebuilt body's size exactly. A single added or missing
    // CRLF anywhere in the parts makes this fail as well as the body comparison.
    EXPECT_EQ(upload.header("Content-Length"), std::to_string(expected.size()));
}

// The explicit length of 7 is needed because the literal begins with a zero byte, which would
// otherwise end the string at once. It also holds CR LF and "--", so the comparison shows that
// content resembling multipart syntax is sent unaltered.
const std::string kBinary("\x00\xff\r\n--\x01", 7);

// The rows cover the defaults, a media type whose type and parameter names are lowercased in the
// file part while the content_type field keeps the text as typed, an empty file whose empty
// parameters drop to "text/plain", and filename escaping.
INSTANTIATE_TEST_SUITE_P(
    Table, CreateFileUpload,
    ::testing::Values(
        UploadRow{.name = "defaults",
                  .file_name = "report.pdf",
                  .content = "%PDF-1.7 body",
                  .type = "application/octet-stream",
                  .description = "-",
                  .content_type = "application/octet-stream",
                  .escaped_name = "report.pdf"},
        UploadRow{.name = "binary_content_empty_description_and_a_parameter",
                  .file_name = "notes.txt",
                  .content = kBinary,
                  .options = {"--description", "", "--content-type", "Text/Plain; Charset=UTF-8"},
                  .type = "text/plain; charset=UTF-8",
                  .description = "",
                  .content_type = "Text/Plain; Charset=UTF-8",
                  .escaped_name = "notes.txt"},
        UploadRow{.name = "empty_file_and_empty_parameters",
                  .file_name = "empty.txt",
                  .content = "",
                  .options = {"--content-type", "text/plain;;"},
                  .type = "text/plain",
                  .description = "-",
                  .content_type = "text/plain;;",
                  .escaped_name = "empty.txt"},
        UploadRow{.name = "quote_and_backslash_escaped_in_the_file_name",
                  .file_name = "we\"ird\\name.png",
                  .content = "",
                  .options = {"--description", "Build log", "--content-type", "Image/PNG"},
                  .type = "image/png",
                  .description = "Build log",
                  .content_type = "Image/PNG",
                  .escaped_name = "we\\\"ird\\\\name.png"},
        // A line break would end the header line: the rest of the name could
        // forge header lines. CR and LF go as %0D and %0A.
        UploadRow{.name = "line_breaks_in_the_file_name_cannot_forge_header_lines",
                  .file_name = "a\r\nX-Forged: yes\r\n.txt",
                  .content = "<p>",
                  .type = "application/octet-stream",
                  .description = "-",
                  .content_type = "application/octet-stream",
                  .escaped_name = "a%0D%0AX-Forged: yes%0D%0A.txt"},
        UploadRow{.name = "line_breaks_beside_escaped_characters_in_the_file_name",
                  .file_name = "q\\\r\"\n.txt",
                  .content = "x",
                  .type = "application/octet-stream",
                  .description = "-",
                  .content_type = "application/octet-stream",
                  .escaped_name = "q\\\\%0D\\\"%0A.txt"}),
    row_name);

// Each upload draws a boundary of its own.
TEST(UploadsFamily, CreateFileUploadDrawsAFreshBoundaryEachTime) {
    // A single file, uploaded twice to an explicit alice/website, so no self lookup happens and
    // each fresh server needs only one reply.
    const TempDir dir;
    const std::string file = dir.write("f.txt", "x");
    std::vector<std::string> boundaries;
    for (int run = 0; run < 2; ++run) {
        // Each run gets its own server, so each requests() call sees only that run's single
        // upload.
        RawServer server({http_reply(R"({"uuid":"u"})")});
        const RunResult result =
            run_cli({"create-file-upload", "alice/website", "--file", file}, {.env = api_env(server.base_url())});
        EXPECT_EQ(result.status, 0) << result.err;
        const auto raw = server.requests();
        ASSERT_EQ(raw.size(), 1u);
        std::smatch match;
        const std::string content_type = RawRequest(raw[0]).header("Content-Type");
        ASSERT_TRUE(std::regex_match(content_type, match, kMultipartType)) << content_type;
        boundaries.push_back(match[1].str());
    }
    // Two equal boundaries would mean the boundary does not come from a fresh draw on each run.
    EXPECT_NE(boundaries[0], boundaries[1]);
}

// /dev/stdin has no size known up front. The body must still hold exactly the piped bytes, under
// the filename "stdin", which is the last component of the path given.
TEST(UploadsFamily, CreateFileUploadTakesInputWhoseSizeIsNotKnownBeforehand) {
    RawServer server({http_reply(R"({"uuid":"u"})")});
    const RunResult result = run_cli({"create-file-upload", "alice/website", "--file", "/dev/stdin"},
                                     {.env = api_env(server.base_url()), .stdin_text = "piped bytes\n"});
    EXPECT_EQ(result.status, 0) << result.err;
    const auto raw = server.requests();
    ASSERT_EQ(raw.size(), 1u);
    const RawRequest upload(raw[0]);
    // substr(30) skips the 30-character "multipart/form-data; boundary=" prefix. This test takes
    // whatever follows as the boundary without checking its format.
    const std::string boundary = upload.header("Content-Type").substr(30);
    EXPECT_EQ(upload.body, file_part(boundary, "stdin", "application/octet-stream", "piped bytes\n") +
                               text_part(boundary, "content_type", "application/octet-stream") + "--" + boundary +
                               "--\r\n");
}

// create-file-upload checks the path, the file and the content type before it
// sends anything. The rows run in a folder that holds f.txt and sub/, and
// "{dir}" in their texts stands for that folder.
Row refused_upload(std::string name, std::vector<std::string> options, std::string err) {
    // Uses the explicit alice/website, so no self lookup is needed. The row has no answers, only
    // the expected error and status 1.
    std::vector<std::string> args = {"create-file-upload", "alice/website"};
    args.insert(args.end(), options.begin(), options.end());
    return {.name = std::move(name), .args = std::move(args), .err = std::move(err), .status = 1};
}

// The error text shows the order of checks. In the missing-file row the file is reported even
// though the empty content type is also invalid, so the file is examined first. In "bad\xff" the
// invalid byte is echoed as the UTF-8 replacement character. Line breaks, control characters and
// DEL inside a quoted parameter are refused outright.
std::vector<Row> refused_upload_rows() {
    return {
        refused_upload("root_is_no_file", {"--file", "/"}, "invalid upload file path '/'\n"),
        refused_upload("dot_dot_is_no_file", {"--file", ".."}, "invalid upload file path '..'\n"),
        refused_upload("folder_ending_in_a_dot", {"--file", "sub/."}, "failed to read upload file 'sub/.'\n"),
        refused_upload("path_not_utf8", {"--file", "bad\xff"}, "invalid upload file path 'bad\xEF\xBF\xBD'\n"),
        refused_upload("missing_file_before_the_content_type", {"--file", "{dir}/missing.txt", "--content-type", ""},
                       "failed to read upload file '{dir}/missing.txt'\n"),
        refused_upload("folder", {"--file", "{dir}/sub"}, "failed to read upload file '{dir}/sub'\n"),
        refused_upload("empty_content_type", {"--file", "{dir}/f.txt", "--content-type", ""},
                       "invalid content type '': builder error\n"),
        refused_upload("content_type_without_subtype", {"--file", "{dir}/f.txt", "--content-type", "text"},
                       "invalid content type 'text': builder error\n"),
        refused_upload("content_type_with_a_line_break",
                       {"--file", "{dir}/f.txt", "--content-type", "text/plain; a=\"x\r\nX-Injected: 1\""},
                       "invalid content type 'text/plain; a=\"x\r\nX-Injected: 1\"': builder error\n"),
        refused_upload("content_type_with_a_control_character",
                       {"--file", "{dir}/f.txt", "--content-type", "text/plain; a=\"\x01\""},
                       "invalid content type 'text/plain; a=\"\x01\"': builder error\n"),
        refused_upload("content_type_with_delete",
                       {"--file", "{dir}/f.txt", "--content-type", "text/plain; a=\"\x7f\""},
                       "invalid content type 'text/plain; a=\"\x7f\"': builder error\n"),
    };
}

class RefusedUpload : public ::testing::TestWithParam<Row> {};

// Builds the folder the rows expect, holding f.txt and the subfolder sub. It puts its path in
// place of "{dir}" in both the args and the expected error, and hands the folder to check_row,
// which the relative "sub/." row depends on.
TEST_P(RefusedUpload, SendsNothing) {
    const TempDir dir;
    dir.write("f.txt", "x");
    fs::create_directory(dir.path("sub"));
    // A copy, because GetParam() returns a const reference and the substitution rewrites args and
    // err.
    Row row = GetParam();
    row.args = substitute(row.args, "{dir}", dir.path());
    row.err = substitute(row.err, "{dir}", dir.path());
    check_row(row, dir.path());
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedUpload, ::testing::ValuesIn(refused_upload_rows()), row_name);

// ---- download-file-upload-content -------------------------------------------

const std::string kContent("\x00\xff\xfe binary\n\x7f", 12);

// The first run checks that the raw body, zero bytes included, reaches stdout unchanged from
// /content under the upload path. The second run sends a 1 MiB body to a reader that has gone
// away. It expects exit status 1 with the OS broken-pipe text (os error 32) rather than a silent
// success.
TEST(UploadsFamily, DownloadWritesTheRawBytesToStandardOutput) {
    MockServer server;
    server.script({Answer{200, kContent, "application/octet-stream"}});
    const RunResult result =
        run_cli({"download-file-upload-content", "alice/website", kUuid}, {.env = api_env(server.base_url())});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, kContent);
    EXPECT_EQ(result.err, "");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, std::string("/v1/users/alice/repos/website/uploads/") + kUuid + "/content");

    // The 1 MiB body, 1 << 20 = 1048576 bytes, is large enough that writing it must run into the
    // closed reader.
    server.script({Answer{200, std::string(1 << 20, 'x'), "application/octet-stream"}});
    const RunResult closed = run_cli({"download-file-upload-content", "alice/website", kUuid},
                                     {.env = api_env(server.base_url()), .output = Output::ReaderGone});
    EXPECT_EQ(closed.status, 1);
    EXPECT_EQ(closed.err, "Broken pipe (os error 32)\n");
}

// Checks that --output is left untouched unless a whole body arrives. A 404 creates no file. A
// body that breaks off leaves both an existing file and a not-yet-existing path as they were, with
// no leftover file. A complete body rewrites the existing file with its mode kept, or creates a
// new file with the umask-derived mode.
TEST(UploadsFamily, DownloadReplacesTheOutputFileOnlyWhenTheWholeBodyArrived) {
    TempDir dir;
    const std::string target = dir.write("shot.png", "old content");
    ::chmod(target.c_str(), 0640);
    const std::string fresh = dir.path("fresh.png");
    const std::vector<std::string> args = {"download-file-upload-content", "alice/website", kUuid, "--output"};
    // Returns the base arguments with the given path appended after --output.
    auto with_output = [&](const std::string& path) {
        auto all = args;
        all.push_back(path);
        return all;
    };

    MockServer server;
    server.script({Answer{404, "no such upload"}});
    const RunResult refused = run_cli(with_output(fresh), {.env = api_env(server.base_url())});
    EXPECT_EQ(refused.status, 1);
    // The error body is echoed first, then the status line, and nothing is written for a refused
    // request.
    EXPECT_EQ(refused.err, "no such upload\nrequest failed with status 404 Not Found\n");
    // fresh.png is absent, so a failed request never creates the output file.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"shot.png"}));

    // A body that breaks off leaves the target as it was, with no file beside it.
    const std::string broken = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\npartial";
    // One pass writes to the existing file and one to a path that does not exist yet. Both must
    // end with only shot.png in the folder, still holding its old content.
    for (const std::string& output : {target, fresh}) {
        RawServer raw({broken});
        const RunResult result = run_cli(with_output(output), {.env = api_env(raw.base_url())});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "failed to read response body: error decoding response body\n");
        EXPECT_EQ(read_file(target), "old content");
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"shot.png"}));
    }
    // Even with stdout as the destination, nothing may be printed when the body breaks off, so
    // output is held back until the body is complete.
    RawServer raw_stdout({broken});
    const RunResult to_stdout =
        run_cli({"download-file-upload-content", "alice/website", kUuid}, {.env = api_env(raw_stdout.base_url())});
    EXPECT_EQ(to_stdout.status, 1);
    EXPECT_EQ(to_stdout.out, "");

    // A complete body replaces the file, which keeps its permissions; a new
    // file gets those of any new file.
    server.script({Answer{200, kContent, "application/octet-stream"}, Answer{200, "", "application/octet-stream"}});
    const RunResult replaced = run_cli(with_output(target), {.env = api_env(server.base_url())});
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    EXPECT_EQ(replaced.out, "");
    EXPECT_EQ(read_file(target), kContent);
    // Reused for both stat calls below; zero-initialized in case stat fails.
    struct stat info {};
    ::stat(target.c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // The second scripted answer has an empty body, so the new file must exist and hold nothing.
    const RunResult created = run_cli(with_output(fresh), {.env = api_env(server.base_url())});
    EXPECT_EQ(created.status, 0) << created.err;
    EXPECT_EQ(read_file(fresh), "");
    // The umask can only be read by setting it, so it is set to 0 and immediately restored to the
    // value returned.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::stat(fresh.c_str(), &info);
    // A new file gets 0666 minus the umask; for example, umask 022 gives 0644.
    EXPECT_EQ(info.st_mode & 0777, 0666u & ~mask);
    // Exactly these two names, so no temporary file is left behind after either run.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"fresh.png", "shot.png"}));
}

// The link's target is the relative "real.bin", which resolves next to the link. The second
// output, /dev/null, shows that a device is accepted as a destination.
TEST(UploadsFamily, DownloadWritesThroughLinksAndIntoDevices) {
    TempDir dir;
    const std::string real = dir.write("real.bin", "old");
    fs::create_symlink("real.bin", dir.path("link.bin"));
    MockServer server;
    server.script(
        {Answer{200, kContent, "application/octet-stream"}, Answer{200, kContent, "application/octet-stream"}});
    for (const std::string& output : {dir.path("link.bin"), std::string("/dev/null")}) {
        const RunResult result = run_cli({"download-file-upload-content", "alice/website", kUuid, "--output", output},
                                         {.env = api_env(server.base_url())});
        EXPECT_EQ(result.status, 0) << output << result.err;
    }
    // The link must still be a symlink, so the program wrote through it rather than putting a
    // regular file in its place.
    EXPECT_TRUE(fs::is_symlink(dir.path("link.bin")));
    EXPECT_EQ(read_file(real), kContent);
    // No stray temporary files beside the link and its target.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"link.bin", "real.bin"}));
}

// ---- download targets: opened as create-and-truncate opens them --------------

constexpr uid_t kRoot = 0;
constexpr uid_t kUser = kUnprivilegedId;  // whom the permission rows run the program as
// The content every File and LinkedFile target holds before the run.
const std::string kOldContent = "old content";
// The error expected whenever the response body ends before its declared length.
const std::string kBodyBrokeOff = "failed to read response body: error decoding response body\n";
// The error text expected when opening the target for writing is refused (os error 13).
const std::string kPermissionDenied = "Permission denied (os error 13)\n";

// A raw response whose Content-Length equals kContent's 12 bytes, so the whole body arrives before
// the connection closes.
std::string complete_download() {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kContent.size()) + "\r\nConnection: close\r\n\r\n" +
           kContent;
}

// Declares 100 bytes but sends only the 7 bytes of "partial" before the connection closes, so the
// client sees the body end early.
std::string broken_download() { return "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\npartial"; }

// An empty output adds no --output option, so the download goes to standard output.
std::vector<std::string> download_args(const std::string& output) {
    std::vector<std::string> args = {"download-file-upload-content", "alice/website", kUuid};
    if (!output.empty()) args.insert(args.end(), {"--output", output});
    return args;
}

// A folder that every user may enter (mkdtemp makes it 0700), removed at the end.
class SharedDir : public TempDir {
public:
    // 0755 lets the unprivileged user that some rows run as reach folders inside.
    SharedDir() { ::chmod(path().c_str(), 0755); }
};

// The owner only where the tests may give files away (as root).
void set_owner_and_mode(const fs::path& path, uid_t owner, mode_t mode) {
    // Only root can hand files to another owner. Without root only the mode changes, which is why
    // the rows that depend on ownership run only when an unprivileged launcher exists, and that
    // needs root.
    if (::geteuid() == 0) {
        // A fatal assertion inside a helper returns from the helper only, so the calling test
        // keeps running after a failure here.
        ASSERT_EQ(::chown(path.c_str(), owner, owner), 0) << path;
    }
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// Sorted so that comparisons do not depend on the order the directory lists its entries.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Chooses what --output points at and which checks the test makes afterwards.
enum class Target {
    File,        // "target" in the row's folder, holding kOldContent
    LinkedFile,  // the same, with a second hard link "other" in the folder
    Fifo,        // a named pipe "target", whose reading end the test holds
    Path,        // the row's `path`, as given
};

// One download-target case: how the folder and target are set up, who runs the program, whether
// the body breaks off, and the expected status, output, error and resulting content.
struct TargetRow {
    std::string name;
    Target target = Target::File;
    std::string path{};  // for Target::Path
    // Applied only when the test runs as root; otherwise the folder keeps the test's own user.
    uid_t folder_owner = kUser;
    mode_t folder_mode = 0755;
    uid_t file_owner = kUser;
    mode_t file_mode = 0644;
    // Serves broken_download instead of complete_download.
    bool body_breaks_off = false;
    bool unprivileged = true;  // run as kUser (needs root and setpriv)
    std::optional<std::uint64_t> file_size_limit{};  // of the program, in bytes
    // The expected exit status, together with the expected stdout and stderr below.
    int status = 0;
    std::string out{};
    std::string err{};
    std::string content_after{};  // of the target, its other link, or what the FIFO's reader got
};

void PrintTo(const TargetRow& row, std::ostream* os) { *os << row.name; }

std::string target_row_name(const ::testing::TestParamInfo<TargetRow>& row) { return row.param.name; }

// Together the rows show that the target is opened as create-and-truncate would open it.
// Permission is judged on the file itself, not its folder; the file is rewritten in place, so hard
// links and a root-owned folder see the change; and nothing reaches the target until the body is
// complete. The size-limit row fails while writing the temporary file in /tmp. The /dev/full rows
// tell apart "written, then failed" (os error 28) from "never written" (the body error).
const std::vector<TargetRow> kTargetRows = {
    {.name = "own_read_only_file_is_refused_and_kept",
     .file_mode = 0444,
     .status = 1,
     .err = kPermissionDenied,
     .content_after = kOldContent},
    {.name = "another_users_file_in_a_folder_the_user_may_write_is_refused",
     .file_owner = kRoot,
     .status = 1,
     .err = kPermissionDenied,
     .content_after = kOldContent},
    {.name = "another_users_writable_file_in_a_sticky_folder_is_written",
     .folder_owner = kRoot,
     .folder_mode = 01777,
     .file_owner = kRoot,
     .file_mode = 0666,
     .content_after = kContent},
    {.name = "every_hard_link_sees_the_new_content", .target = Target::LinkedFile, .content_after = kContent},
    {.name = "writable_file_in_a_folder_the_user_cannot_write_is_written",
     .folder_owner = kRoot,
     .content_after = kContent},
    {.name = "writable_file_in_a_folder_the_user_cannot_write_is_kept_when_the_body_breaks_off",
     .folder_owner = kRoot,
     .body_breaks_off = true,
     .status = 1,
     .err = kBodyBrokeOff,
     .content_after = kOldContent},
    {.name = "dev_stdout_gets_the_whole_body",
     .target = Target::Path,
     .path = "/dev/stdout",
     .unprivileged = false,
     .out = kContent},
    {.name = "dev_stdout_gets_nothing_when_the_body_breaks_off",
     .target = Target::Path,
     .path = "/dev/stdout",
     .body_breaks_off = true,
     .unprivileged = false,
     .status = 1,
     .err = kBodyBrokeOff},
    {.name = "fifo_gets_the_whole_body", .target = Target::Fifo, .unprivileged = false, .content_after = kContent},
    {.name = "fifo_gets_nothing_when_the_body_breaks_off",
     .target = Target::Fifo,
     .body_breaks_off = true,
     .unprivileged = false,
     .status = 1,
     .err = kBodyBrokeOff},
    // A write past the file size limit fails like any other, and is reported.
    {.name = "file_size_limit_below_the_body_fails_the_write_and_keeps_the_file",
     .unprivileged = false,
     .file_size_limit = 4,
     .status = 1,
     .err = "cannot write the download's temporary file in '/tmp': File too large (os error 27)\n",
     .content_after = kOldContent},
    // A device that refuses every write shows whether a write was tried.
    {.name = "device_is_written_once_the_body_is_complete",
     .target = Target::Path,
     .path = "/dev/full",
     .unprivileged = false,
     .status = 1,
     .err = "No space left on device (os error 28)\n"},
    {.name = "device_gets_nothing_when_the_body_breaks_off",
     .target = Target::Path,
     .path = "/dev/full",
     .body_breaks_off = true,
     .unprivileged = false,
     .status = 1,
     .err = kBodyBrokeOff},
};

class DownloadTargets : public ::testing::TestWithParam<TargetRow> {};

// Skips rows that need an unprivileged run when no launcher is available. It builds folder/target
// according to the row, snapshots the folder's names and the target's stat, and runs the download
// against a single raw reply. It then checks the exit result, that no entry was added or removed,
// and what the target or the FIFO's reader ended up with.
TEST_P(DownloadTargets, BehaveAsCreateAndTruncateOnceTheBodyIsComplete) {
    const TargetRow& row = GetParam();
    std::vector<std::string> launcher;
    if (row.unprivileged) {
        const auto unprivileged = unprivileged_launcher();
        if (!unprivileged) GTEST_SKIP() << "needs root and setpriv to run the program as user " << kUser;
        launcher = *unprivileged;
    }
    const SharedDir dir;
    const fs::path folder = fs::path(dir.path()) / "folder";
    const fs::path target = folder / "target";
    fs::create_directory(folder);
    std::string output = target.string();
    // Stays closed except for FIFO rows. The open read end means the program's write-only open of
    // the FIFO finds a reader.
    FileDescriptor fifo_reader;
    switch (row.target) {
    case Target::File:
    case Target::LinkedFile:
        // The temporary ofstream is flushed and closed at the end of this statement, before the
        // owner and mode are changed.
        std::ofstream(target, std::ios::binary) << kOldContent;
        set_owner_and_mode(target, row.file_owner, row.file_mode);
        if (row.target == Target::LinkedFile) fs::create_hard_link(target, folder / "other");
        break;
    case Target::Fifo:
        ASSERT_EQ(::mkfifo(target.c_str(), 0666), 0);
        // O_NONBLOCK keeps this open, and the final read, from waiting for a writer. O_CLOEXEC
        // keeps the descriptor from being inherited across an exec.
        fifo_reader = FileDescriptor(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        ASSERT_TRUE(fifo_reader.is_open());
        break;
    case Target::Path:
        output = row.path;
        break;
    }
    // The folder's owner and mode are set last, so the target can be created first even when the
    // row makes the folder unwritable for its user.
    set_owner_and_mode(folder, row.folder_owner, row.folder_mode);
    const std::vector<std::string> names_before = names_in(folder);
    struct stat before {};
    ::stat(target.c_str(), &before);

    RawServer server({row.body_breaks_off ? broken_download() : complete_download()});
    const RunResult result = run_cli(
        download_args(output),
        {.env = api_env(server.base_url()), .launcher = launcher, .file_size_limit = row.file_size_limit});
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.out, row.out);
    EXPECT_EQ(result.err, row.err);
    EXPECT_EQ(server.requests().size(), 1u);
    // Unchanged names mean no temporary file was left beside the target and the target was not
    // replaced under a new name.
    EXPECT_EQ(names_in(folder), names_before);
    switch (row.target) {
    case Target::LinkedFile:
        EXPECT_EQ(read_file((folder / "other").string()), row.content_after);
        // LinkedFile also runs every check made for a plain File.
        [[fallthrough]];
    case Target::File: {
        EXPECT_EQ(read_file(target.string()), row.content_after);
        struct stat after {};
        ::stat(target.c_str(), &after);
        // Same inode, owner and mode mean the file was truncated and rewritten in place, not
        // swapped for a new file.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        break;
    }
    case Target::Fifo: {
        char buffer[256];
        // The 256-byte buffer is larger than kContent's 12 bytes. A failed read counts as
        // receiving nothing, thanks to the clamp at zero below.
        const ssize_t got = ::read(fifo_reader.get(), buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0))), row.content_after);
        break;
    }
    case Target::Path:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Uploads, DownloadTargets, ::testing::ValuesIn(kTargetRows), target_row_name);

// Whether the process holds a file open in `folder` (an unnamed file shows as
// "folder/#inode (deleted)").
bool holds_file_in(pid_t pid, const fs::path& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const fs::path link = fs::read_symlink(entry.path(), error);
        if (!error && link.parent_path() == folder) return true;
    }
    return false;
}

// Waits, without a time limit that matters, until the program has the spool open.
bool wait_for_spool(pid_t pid, const fs::path& folder) {
    // Up to 30000 attempts, each followed by a 1 ms sleep, so at least about 30 seconds before
    // giving up.
    for (int attempt = 0; attempt < 30000; ++attempt) {
        if (holds_file_in(pid, folder)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A signal to stop the download with, named for the test instance.
struct SignalRow {
    std::string name;
    int number;
};

void PrintTo(const SignalRow& row, std::ostream* os) { *os << row.name; }

class DownloadStoppedByASignal : public ::testing::TestWithParam<SignalRow> {};

// The reply declares 10^12 bytes, so the download cannot finish. TMPDIR points the spool at a
// folder of its own. Once the program has a file open there, the test sends the signal and expects
// status 128 plus the signal number (for example 130 for SIGINT). The output folder must hold only
// the untouched target, and the spool folder must be empty.
TEST_P(DownloadStoppedByASignal, LeavesNothingBehind) {
    const int signal_number = GetParam().number;
    const SharedDir dir;
    const fs::path folder = fs::path(dir.path()) / "folder", spool = fs::path(dir.path()) / "spool";
    fs::create_directory(folder);
    fs::create_directory(spool);
    const std::string target = (folder / "target").string();
    std::ofstream(target, std::ios::binary) << kOldContent;
    // The declared length is far beyond anything the program will receive, so it is still
    // downloading when the signal arrives.
    RawServer server({RawReply("HTTP/1.1 200 OK\r\nContent-Length: 1000000000000\r\n\r\n", Then::Endless)});
    auto env = api_env(server.base_url());
    env["TMPDIR"] = spool.string();
    bool spooling = false;
    // The signal is sent even if the wait timed out, so the run still ends; spooling then records
    // the timeout and fails the first check.
    const RunResult result = run_cli(download_args(target), {.env = env, .while_running = [&](pid_t pid) {
                                                                 spooling = wait_for_spool(pid, spool);
                                                                 ::kill(pid, signal_number);
                                                             }});
    EXPECT_TRUE(spooling);
    EXPECT_EQ(result.status, 128 + signal_number);
    EXPECT_EQ(names_in(folder), std::vector<std::string>{"target"});
    EXPECT_EQ(read_file(target), kOldContent);
    EXPECT_EQ(names_in(spool), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, DownloadStoppedByASignal,
                         ::testing::Values(SignalRow{.name = "sigint", .number = SIGINT},
                                           SignalRow{.name = "sigterm", .number = SIGTERM}), row_name);

// A TMPDIR that does not exist makes the program fall back to /tmp. The empty stderr shows this
// fallback happens without any message.
TEST(UploadsFamily, DownloadSpoolsInTmpWhenTmpdirCannotTakeIt) {
    RawServer server({complete_download()});
    auto env = api_env(server.base_url());
    env["TMPDIR"] = "/nonexistent-temporary-folder";
    const RunResult result = run_cli(download_args(""), {.env = env});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, kContent);
    EXPECT_EQ(result.err, "");
}

// Where the download goes while no folder can take its spool.
struct SpoolRow {
    std::string name;
    // Chooses between --output to an existing file and no --output at all.
    bool to_file;  // else to standard output
};

void PrintTo(const SpoolRow& row, std::ostream* os) { *os << row.name; }

class DownloadWithNoFolderForItsSpool : public ::testing::TestWithParam<SpoolRow> {};

// Runs in a mount namespace where /tmp is read-only, with TMPDIR missing. The error must name both
// folders with their OS errors, stdout must stay empty, and an existing output file must keep its
// old content.
TEST_P(DownloadWithNoFolderForItsSpool, SaysSoAndTouchesNothing) {
    const auto launcher = mount_namespace_launcher(kReadOnlyTmp);
    if (!launcher) GTEST_SKIP() << "needs root and mount namespaces to make /tmp read-only";
    const TempDir dir;
    const std::string target = dir.write("target", kOldContent);
    RawServer server({complete_download()});
    auto env = api_env(server.base_url());
    env["TMPDIR"] = "/nonexistent-temporary-folder";
    const RunResult result =
        run_cli(download_args(GetParam().to_file ? target : ""), {.env = env, .launcher = *launcher});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "cannot create a temporary file for the download in '/nonexistent-temporary-folder': No such file "
              "or directory (os error 2), nor in '/tmp': Read-only file system (os error 30)\n");
    EXPECT_EQ(read_file(target), kOldContent);
}

INSTANTIATE_TEST_SUITE_P(Table, DownloadWithNoFolderForItsSpool,
                         ::testing::Values(SpoolRow{.name = "to_standard_output", .to_file = false},
                                           SpoolRow{.name = "to_a_file", .to_file = true}),
                         row_name);

TEST(UploadsFamily, DownloadWhoseSpoolFillsItsFolderSaysWhere) {
    // The full file system goes on a folder of the test's own rather than on
    // /tmp, which may hold the program itself.
    const TempDir dir;
    const std::string spool_folder = dir.path("spool");
    std::filesystem::create_directory(spool_folder);
    const auto launcher = mount_namespace_launcher(full_file_system_on(spool_folder));
    if (!launcher) GTEST_SKIP() << "needs root and mount namespaces to mount a full file system";
    // 300 * 1024 = 307200 bytes, sent with an exact Content-Length.
    const std::string body(300 * 1024, 'x');
    RawServer server({"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body});
    auto env = api_env(server.base_url());
    env["TMPDIR"] = spool_folder;
    const RunResult result = run_cli(download_args(""), {.env = env, .launcher = *launcher});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // The error names the TMPDIR folder rather than /tmp, so a failed write there is reported
    // directly and does not fall back.
    EXPECT_EQ(result.err, "cannot write the download's temporary file in '" + spool_folder +
                              "': No space left on device (os error 28)\n");
}

// ---- upload contents: what the file holds ----------------------------------------

// Over the size up to which an upload file is read whole.
constexpr std::size_t kStreamedSize = (1u << 20) + 1;

// Uses i % 251 with 251 prime and below 256, so the pattern does not line up with power-of-two
// buffer sizes. For example, index 251 wraps back to 0, so a repeated or skipped block shows up as
// a mismatch.
std::string patterned_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

struct UploadContentRow {
    std::string name;
    std::string file{};                  // the --file path; empty: a new file holding `content`
    std::string content{};
    // When set, fed to the program's standard input, and it becomes the expected file content.
    std::optional<std::string> stdin_text{};
    bool no_temporary_folder = false;    // TMPDIR missing, and /tmp read-only where the tests can do that
};

void PrintTo(const UploadContentRow& row, std::ostream* os) { *os << row.name; }

class CreateFileUploadContent : public ::testing::TestWithParam<UploadContentRow> {};

// Works out the expected content from standard input, the named file read now, or the row's own
// content, in that order. It uploads, then compares the body with the multipart form built from
// that content and the filename's last component.
TEST_P(CreateFileUploadContent, SendsWhatTheFileHolds) {
    const UploadContentRow& row = GetParam();
    const TempDir dir;
    const std::string file = row.file.empty() ? dir.write("upload.bin", row.content) : row.file;
    std::string expected_content = row.content;
    if (row.stdin_text) expected_content = *row.stdin_text;
    else if (!row.file.empty()) expected_content = read_file(row.file);
    // This check keeps the sysfs row meaningful: if the file stopped reporting more than it holds,
    // the row would no longer test what its name says.
    if (row.file.rfind("/sys/", 0) == 0) {
        ASSERT_GT(fs::file_size(row.file), expected_content.size()) << "the file must report more than it holds";
    }
    RawServer server({http_reply(R"({"uuid":"u"})")});
    RunOptions options{.env = api_env(server.base_url()), .stdin_text = row.stdin_text};
    if (row.no_temporary_folder) {
        options.env["TMPDIR"] = "/nonexistent-temporary-folder";
        // Without a mount-namespace launcher the row still runs with only TMPDIR missing.
        if (const auto launcher = mount_namespace_launcher(kReadOnlyTmp)) options.launcher = *launcher;
    }
    const RunResult result = run_cli({"create-file-upload", "alice/website", "--file", file}, options);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto raw = server.requests();
    ASSERT_EQ(raw.size(), 1u);
    const RawRequest upload(raw[0]);
    const std::string boundary = upload.header("Content-Type").substr(30);
    const std::string file_name = fs::path(file).filename().string();
    const std::string expected = file_part(boundary, file_name, "application/octet-stream", expected_content) +
                                 text_part(boundary, "content_type", "application/octet-stream") + "--" +
                                 boundary + "--\r\n";
    // The size is compared first for a readable failure message. EXPECT_TRUE on == then avoids
    // gtest printing bodies that can be megabytes long.
    EXPECT_EQ(upload.body.size(), expected.size());
    EXPECT_TRUE(upload.body == expected);
}

// The last row is 1 MiB plus one byte, just over the whole-read size, so that file is streamed.
INSTANTIATE_TEST_SUITE_P(
    Table, CreateFileUploadContent,
    ::testing::Values(
        UploadContentRow{.name = "sysfs_file_that_reports_more_than_it_holds",
                         .file = "/sys/devices/system/cpu/online"},
        UploadContentRow{.name = "proc_file_that_reports_nothing", .file = "/proc/sys/kernel/ostype"},
        UploadContentRow{.name = "empty_file_without_a_temporary_folder", .no_temporary_folder = true},
        UploadContentRow{.name = "standard_input_without_a_temporary_folder",
                         .file = "/dev/stdin",
                         .stdin_text = "piped bytes\n",
                         .no_temporary_folder = true},
        UploadContentRow{.name = "large_regular_file_streamed", .content = patterned_bytes(kStreamedSize)}),
    row_name);

// A streamed upload file that changes while it is sent. What it held when the
// request was built is what is sent; when it no longer holds that much, the
// request is cut off before its body is complete and the command names the
// file as typed. The file is sparse and far larger than the socket buffers,
// so that most of it is still to be read when the server takes the head.
constexpr std::uintmax_t kChangingFileSize = 30u << 20;

// A way to change the upload file once the request head has reached the server, and the result
// expected from that change.
struct ChangingFileRow {
    std::string name;
    std::function<void(const std::string& path)> change;  // once the request's head has arrived
    // Status 0 also expects the created-upload JSON on stdout; any other status expects stdout to
    // be empty.
    int status = 0;
    std::string err{};
};

void PrintTo(const ChangingFileRow& row, std::ostream* os) { *os << row.name; }

class StreamedUploadFileChangingWhileSent : public ::testing::TestWithParam<ChangingFileRow> {};

// The 30 MiB sparse file reads as zeros. Whatever the change does, Content-Length must match the
// size at build time. A grown file still sends exactly the original bytes, while a shrunk file
// sends only a prefix of the complete body and the command fails naming "./upload.bin".
TEST_P(StreamedUploadFileChangingWhileSent, SendsTheLengthItHadWhenTheRequestWasBuilt) {
    const ChangingFileRow& row = GetParam();
    const TempDir dir;
    const std::string file = dir.write("upload.bin", "");
    fs::resize_file(file, kChangingFileSize);
    // The hook runs inside the server when the head arrives, while most of the body is still
    // unread by the program.
    RawServer server({http_reply(R"({"uuid":"u"})")}, {.on_request_head = [&] { row.change(file); }});
    const RunResult result = run_cli({"create-file-upload", "alice/website", "--file", "./upload.bin"},
                                     {.env = api_env(server.base_url()), .working_directory = dir.path()});
    EXPECT_EQ(result.status, row.status);
    EXPECT_EQ(result.out, row.status == 0 ? "{\"uuid\":\"u\"}\n" : "");
    EXPECT_EQ(result.err, row.err);
    // Waits until the server has recorded the request, which matters when the body was cut off.
    const auto raw = server.wait_for_requests(1);
    ASSERT_EQ(raw.size(), 1u);
    const RawRequest upload(raw[0]);
    const std::string boundary = upload.header("Content-Type").substr(30);
    const std::string complete =
        file_part(boundary, "upload.bin", "application/octet-stream", std::string(kChangingFileSize, '\0')) +
        text_part(boundary, "content_type", "application/octet-stream") + "--" + boundary + "--\r\n";
    // The declared length always describes the complete body, even when the body sent is shorter.
    EXPECT_EQ(upload.header("Content-Length"), std::to_string(complete.size()));
    if (row.status == 0) {
        EXPECT_EQ(upload.body.size(), complete.size());
        EXPECT_TRUE(upload.body == complete);
    } else {
        EXPECT_LT(upload.body.size(), complete.size());
        // The bytes that did arrive must be exactly the start of the complete body, with nothing
        // sent in place of the missing part.
        EXPECT_TRUE(complete.starts_with(upload.body));
    }
}

// The path is reported as typed on the command line, not resolved.
const std::string kChangingFileFailure = "failed to read upload file './upload.bin'\n";

INSTANTIATE_TEST_SUITE_P(
    Table, StreamedUploadFileChangingWhileSent,
    ::testing::Values(
        // A log that is written to while it is sent.
        ChangingFileRow{.name = "growing_file_sent_as_long_as_it_was",
                        .change = [](const std::string& path) {
                            // Appends 1024 bytes. The expected body still holds only the original
                            // 30 MiB of zeros.
                            std::ofstream(path, std::ios::binary | std::ios::app) << std::string(1024, 'x');
                        }},
        ChangingFileRow{.name = "file_cut_short_fails_naming_it",
                        .change = [](const std::string& path) { fs::resize_file(path, 10u << 20); },
                        .status = 1,
                        .err = kChangingFileFailure},
        ChangingFileRow{.name = "emptied_file_fails_naming_it",
                        .change = [](const std::string& path) { fs::resize_file(path, 0); },
                        .status = 1,
                        .err = kChangingFileFailure}),
    row_name);

TEST(UploadsFamily, HelpShowsTheLongHelpText) {
    // With --help the command makes no request, so no server or environment is set up. Any change
    // to the option texts must update this exact expected output.
    const RunResult result = run_cli({"create-file-upload", "--help"}, {});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "Create a file upload for a repo.\n"
              "\n"
              "Uploads a local file as multipart/form-data. The file path is\n"
              "read from the local machine running `quarnel-cli`.\n"
              "\n"
              "Examples:\n"
              "\n"
              "  create-file-upload website --file ./screenshot.png\n"
              "  create-file-upload teams/platform/website --file ./logs.txt --description \"Build log\"\n"
              "\n"
              "Usage: quarnel-cli create-file-upload [OPTIONS] --file <FILE> <REPO>\n"
              "\n"
              "Arguments:\n"
              "  <REPO>\n"
              "          Repo locator (`teams/<team_slug>/<repo_slug>` or `<username>/<repo_slug>`) or "
              "`<repo_slug>` for authenticated user\n"
              "\n"
              "Options:\n"
              "      --file <FILE>\n"
              "          Local file path to upload\n"
              "\n"
              "      --description <DESCRIPTION>\n"
              "          File description\n"
              "\n"
              "      --content-type <CONTENT_TYPE>\n"
              "          Content type override (defaults to application/octet-stream)\n"
              "\n"
              "  -h, --help\n"
              "          Print help (see a summary with '-h')\n");
}

}  // namespace
}  // namespace quarnel::testing
