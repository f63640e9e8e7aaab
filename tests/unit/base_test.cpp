// The base layer: the UTF-8 decoder, whole-descriptor reads and writes, random bytes, hex.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <string>
#include <thread>

#include "base/error.hpp"
#include "base/fd.hpp"
#include "base/hex.hpp"
#include "base/io.hpp"
#include "base/random.hpp"
#include "base/utf8.hpp"

namespace quarnel {
namespace {

// The replacement character U+FFFD as its UTF-8 bytes, built into each expected lossy result
// below.
const std::string kFFFD = "\xEF\xBF\xBD";

// One decoding case: `name` labels failures through SCOPED_TRACE, `bytes` is the input and
// `decoded` the expected lossy output.
struct LossyCase {
    const char* name;
    std::string bytes;
    std::string decoded;
};

// Each maximal ill-formed subpart becomes one U+FFFD (the Unicode Standard's
// own example first).
TEST(Utf8, LossyDecodingReplacesMaximalSubparts) {
    // The expected outputs fix how many replacements each input yields: two for the two-byte
    // overlong and three or four for the others, one per byte, while cut_at_the_end expects a
    // single one for its two trailing bytes.
    const LossyCase cases[] = {
        {"standard_example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         "a" + kFFFD + kFFFD + kFFFD + "b" + kFFFD + "c" + kFFFD + kFFFD + "d"},
        {"overlong_two_bytes", "\xC0\xAF", kFFFD + kFFFD},
        {"overlong_three_bytes", "\xE0\x80\xAF", kFFFD + kFFFD + kFFFD},
        {"surrogate", "\xED\xA0\x80", kFFFD + kFFFD + kFFFD},
        {"beyond_u10ffff", "\xF4\x90\x80\x80", kFFFD + kFFFD + kFFFD + kFFFD},
        {"cut_at_the_end", "ok\xE2\x82", "ok" + kFFFD},
        {"well_formed", "\xE2\x82\xAC \xF0\x9F\x98\x80", "\xE2\x82\xAC \xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode_utf8_lossy(c.bytes), c.decoded);
        // Validity is expected exactly when lossy decoding changes nothing, so well_formed must be
        // valid and every other case invalid.
        EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.decoded);
    }
}

TEST(Utf8, DecodesOneCharacterWithItsLength) {
    // Twelve bytes: characters of one, two, three and four bytes, then two bytes of a character
    // cut short.
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xE2\x82";
    const std::pair<char32_t, std::size_t> expected[] = {
        {U'a', 1}, {U'\u00E9', 2}, {U'\u20AC', 3}, {U'\U0001F600', 4}, {U'\uFFFD', 2}};
    // `at` advances by each reported length, 0, 1, 3, 6, 10, and ends at 12, so a wrong length
    // shows up at the next step.
    std::size_t at = 0;
    for (const auto& [code_point, length] : expected) {
        const Utf8Char c = decode_utf8_char(text, at);
        EXPECT_EQ(c.code_point, code_point) << "at " << at;
        EXPECT_EQ(c.length, length) << "at " << at;
        at += c.length;
    }
    // Ending exactly at the size shows no byte was skipped or read twice; the cut tail counts as
    // one U+FFFD of length 2.
    EXPECT_EQ(at, text.size());
}

TEST(Utf8, ValidPrefixStopsBeforeACutCharacterButReportsAFault) {
    // Starts true so the first check shows the call itself clears it.
    bool invalid = true;
    // A character cut at the end stops the prefix at 2 without a fault, since more bytes could
    // still complete it.
    EXPECT_EQ(valid_utf8_prefix("ab\xE2\x82", &invalid), 2u);
    EXPECT_FALSE(invalid);
    // A byte that can start no character stops the prefix at the same place but does set the
    // fault.
    EXPECT_EQ(valid_utf8_prefix("ab\xFF" "cd", &invalid), 2u);
    EXPECT_TRUE(invalid);
    // The two bytes before 'x' form one fault of length 2.
    EXPECT_EQ(utf8_fault_length("\xE2\x82x", 0), 2u);
    // Six bytes, three characters.
    EXPECT_EQ(count_utf8_characters("a\xC3\xA9\xE2\x82\xAC"), 3u);
}

// ASCII is skipped a word at a time: a fault must be found wherever it falls
// relative to the words, and a well-formed character likewise passed.
TEST(Utf8, ValidPrefixFindsAFaultAtEveryOffset) {
    // Offsets 0 to 19 in a 24-byte buffer put the fault before, inside and after every word
    // boundary the ASCII skip can meet.
    for (std::size_t at = 0; at < 20; ++at) {
        std::string bytes(24, 'a');
        bytes[at] = '\xFF';
        bool invalid = false;
        EXPECT_EQ(valid_utf8_prefix(bytes, &invalid), at) << at;
        EXPECT_TRUE(invalid) << at;
        EXPECT_FALSE(is_valid_utf8(bytes)) << at;
        EXPECT_EQ(decode_utf8_lossy(bytes), bytes.substr(0, at) + kFFFD + bytes.substr(at + 1)) << at;

        std::string good(24, 'a');
        // Two 'a's become one two-byte character, so the size stays 24 and the last case (at 19)
        // still fits.
        good.replace(at, 2, "\xC3\xA9");
        EXPECT_EQ(valid_utf8_prefix(good, &invalid), good.size()) << at;
        EXPECT_FALSE(invalid) << at;
    }
}

// A file of `bytes` in the test's temporary folder, open for reading.
FileDescriptor file_holding(const std::string& bytes) {
    // mkstemp replaces the trailing X's with a unique name and opens the file.
    char name[] = "/tmp/base_test.XXXXXX";
    // Unlinked right away, so the file disappears once the last descriptor on it closes.
    FileDescriptor file(::mkstemp(name));
    ::unlink(name);
    // After the write the offset is at the end; the rewind that follows lets the caller read from
    // the start.
    write_all(file.get(), bytes);
    ::lseek(file.get(), 0, SEEK_SET);
    return file;
}

TEST(Io, ReadsEverythingAcrossManyChunks) {
    // 300 KiB plus 7 bytes, so the last chunk is partial; the repeating letters expose a chunk
    // read twice or out of order.
    std::string bytes(300 * 1024 + 7, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    EXPECT_EQ(read_all(file_holding(bytes).get()), bytes);
    // An empty file reads as an empty string rather than failing.
    EXPECT_EQ(read_all(file_holding("").get()), "");
}

TEST(Io, Utf8ReadRefusesOtherBytes) {
    EXPECT_EQ(read_all_utf8(file_holding("caf\xC3\xA9").get()), "caf\xC3\xA9");
    // Without UTF-8 checking, the lone byte in the second file is fine for read_all; read_all_utf8
    // must refuse it with kNotUtf8Stream.
    try {
        read_all_utf8(file_holding("caf\xE9").get());
        FAIL() << "accepted";
    } catch (const AppError& error) {
        EXPECT_EQ(error.short_form(), kNotUtf8Stream);
    }
}

TEST(Io, FailedWriteTellsTheErrorAndHowMuchWentOut) {
    // Ignoring SIGPIPE makes a write to a readerless pipe fail with EPIPE instead of killing the
    // test process.
    std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    FileDescriptor reader(ends[0]), writer(ends[1]);
    // Assigning an empty descriptor closes the reading end.
    reader = FileDescriptor();
    // 99 is not a possible result, so the check below proves write_all stored 0.
    std::size_t written = 99;
    try {
        write_all(writer.get(), "data", &written);
        FAIL() << "wrote to a pipe without a reader";
    } catch (const AppError& error) {
        EXPECT_EQ(error.short_form(), "Broken pipe (os error 32)");
    }
    EXPECT_EQ(written, 0u);
    EXPECT_THROW(read_all(writer.get()), AppError);  // a write-only end cannot be read
}

// A text and its tail go out as one run, across the partial writes of a pipe
// that holds less than the text.
TEST(Io, WritesATextAndItsTailAsOneRun) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    FileDescriptor reader(ends[0]), writer(ends[1]);
    // 3 MiB, far more than a default pipe holds, so write_all has to go through many partial
    // writes.
    std::string text(3 << 20, 'x');
    // A letter every 4093 bytes makes a dropped or repeated run show up in the comparison.
    for (std::size_t i = 0; i < text.size(); i += 4093) text[i] = static_cast<char>('a' + i % 26);
    std::string received;
    // Without this reader the pipe would fill and write_all would block forever.
    std::thread drain([&] { received = read_all(reader.get()); });
    std::size_t written = 0;
    write_all(writer.get(), text, "\n", &written);
    // Closing the writer gives the reader end of file, so read_all returns and the join ends.
    writer = FileDescriptor();
    drain.join();
    // The text and its one-byte tail: (3 << 20) + 1 = 3145729 bytes.
    EXPECT_EQ(written, text.size() + 1);
    EXPECT_TRUE(received == text + "\n") << received.size();
}

// What a descriptor's file holds, read through a new descriptor.
std::string content_of(int fd) {
    // A new descriptor through /proc/self/fd reads from offset 0 without moving the original
    // descriptor's offset.
    FileDescriptor reader = open_file(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY);
    return read_all(reader.get());
}

// The kernel copies into a regular file (copy_file_range) and into a pipe
// (sendfile); a file opened for appending takes neither and gets reads and writes.
TEST(Io, CopiesAFileFromAnOffsetToFilesPipesAndAppendingFiles) {
    std::string bytes(40 * 1024 + 3, '\0');
    // Byte values cycle with period 251, so every value occurs and a shifted copy does not line up
    // with the expected bytes.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
    const FileDescriptor source = file_holding(bytes);
    // copy_all is expected to copy from offset 5 of the source to its end.
    const std::string tail = bytes.substr(5);

    const FileDescriptor regular = file_holding("");
    copy_all(source.get(), 5, regular.get());
    EXPECT_TRUE(content_of(regular.get()) == tail);

    // A file already holding "head", reopened for appending, so the copy must land after those
    // bytes.
    const FileDescriptor appending = file_holding("head");
    const FileDescriptor append_end =
        open_file(("/proc/self/fd/" + std::to_string(appending.get())).c_str(), O_WRONLY | O_APPEND);
    copy_all(source.get(), 5, append_end.get());
    EXPECT_TRUE(content_of(appending.get()) == "head" + tail);

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    FileDescriptor reader(ends[0]), writer(ends[1]);
    // The pipe is enlarged to 1 MiB so the whole tail fits while nobody reads; otherwise copy_all
    // would block before the read below.
    ASSERT_GE(::fcntl(writer.get(), F_SETPIPE_SZ, 1 << 20), static_cast<int>(bytes.size()));
    copy_all(source.get(), 5, writer.get());
    // Closing the writer lets read_all reach end of file.
    writer = FileDescriptor();
    EXPECT_TRUE(read_all(reader.get()) == tail);
}

TEST(Io, CopyReportsTheSystemError) {
    // Same set-up as the write test: the copy must report EPIPE with the same text as write_all.
    std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    FileDescriptor reader(ends[0]), writer(ends[1]);
    reader = FileDescriptor();
    try {
        copy_all(file_holding("data").get(), 0, writer.get());
        FAIL() << "copied into a pipe without a reader";
    } catch (const AppError& error) {
        EXPECT_EQ(error.short_form(), "Broken pipe (os error 32)");
    }
}

TEST(Io, OpenFileReportsTheSystemError) {
    try {
        open_file("/nonexistent/file", O_RDONLY);
        FAIL() << "opened";
    } catch (const AppError& error) {
        EXPECT_EQ(error.short_form(), "No such file or directory (os error 2)");
    }
}

// Makes getrandom fail with ENOSYS in this process, as on a system that has
// no such call; false when the process cannot install the filter.
bool refuse_getrandom() {
    // Loads the system call number; for getrandom it returns ENOSYS as the call's error, and any
    // other call is allowed.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_getrandom, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // A process without privilege may install a seccomp filter only after setting no_new_privs.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST(Random, AMissingRandomSourceIsNamed) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    // The filter cannot be removed, so it goes into a forked child and leaves the test process
    // alone.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Child exit codes: 4 when the filter could not be installed, 3 when fill_random threw
    // (expected) and 0 when it succeeded.
    if (child == 0) {
        ::close(pipe_ends[0]);
        if (!refuse_getrandom()) ::_exit(4);
        try {
            unsigned char bytes[16];
            fill_random(bytes, sizeof bytes);
        } catch (const AppError& error) {
            write_all(pipe_ends[1], error.short_form());
            ::_exit(3);
        }
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    // read_all ends only when every write end is closed, which is why the parent closes its own
    // copy first.
    const std::string message = read_all(pipe_ends[0]);
    ::close(pipe_ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // No filter could be installed here, so nothing about fill_random was learned.
    if (WEXITSTATUS(status) == 4) GTEST_SKIP() << "no seccomp filter can be installed here";
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(message, "cannot read random bytes from the system: Function not implemented (os error 38)");
}

TEST(Hex, DigitsBytesAndNumbers) {
    EXPECT_EQ(hex_digit_value('7'), 7);
    EXPECT_EQ(hex_digit_value('b'), 11);
    EXPECT_EQ(hex_digit_value('F'), 15);
    EXPECT_EQ(hex_digit_value('g'), -1);
    std::string out;
    // Traced: 0x0f gives "0f", 0xa5 in upper case "A5", the number 0 gives "0" and 0x1f600 gives
    // "1f600", numbers without padding, so all together "0fA501f600".
    append_hex_byte(out, 0x0f);
    append_hex_byte(out, 0xa5, HexCase::Upper);
    append_hex_number(out, 0);
    append_hex_number(out, 0x1f600);
    EXPECT_EQ(out, "0fA501f600");
}

}  // namespace
}  // namespace quarnel
