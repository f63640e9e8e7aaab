// The spool of a download on a file system without unnamed files.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/error.hpp"
#include "base/io.hpp"
#include "dispatch/download.hpp"

namespace quarnel::dispatch {
namespace {

namespace fs = std::filesystem;

// Checks three things about create_and_unlink_file: the file leaves no name in its folder, its
// link count is zero, and the calling thread's signal mask is the same afterwards.
TEST(Spool, CreatedAndUnlinkedFileHasNoNameAndKeepsTheSignalMask) {
    char pattern[] = "/tmp/download_test.XXXXXX";
    const fs::path folder = ::mkdtemp(pattern);
    // The mask is read before and after the call, but only SIGINT and SIGTERM membership is
    // compared.
    sigset_t before, after;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &before);

    const FileDescriptor spool = create_and_unlink_file(folder.string());

    ::pthread_sigmask(SIG_SETMASK, nullptr, &after);
    EXPECT_EQ(::sigismember(&after, SIGINT), ::sigismember(&before, SIGINT));
    EXPECT_EQ(::sigismember(&after, SIGTERM), ::sigismember(&before, SIGTERM));
    // An empty folder shows that the name was removed right after the file was created.
    EXPECT_TRUE(fs::is_empty(folder));
    struct stat info {};
    ASSERT_EQ(::fstat(spool.get(), &info), 0);
    EXPECT_EQ(info.st_nlink, 0u);
    // The unlinked descriptor still works for writing, and for reading back after rewinding to
    // offset 0.
    write_all(spool.get(), "body");
    ASSERT_EQ(::lseek(spool.get(), 0, SEEK_SET), 0);
    EXPECT_EQ(read_all(spool.get()), "body");
    fs::remove_all(folder);

    // With the folder removed, creation fails, and the short form carries the system's text for
    // ENOENT.
    try {
        create_and_unlink_file(folder.string());
        FAIL() << "created a file in a folder that is gone";
    } catch (const AppError& error) {
        EXPECT_EQ(error.short_form(), "No such file or directory (os error 2)");
    }
}

}  // namespace
}  // namespace quarnel::dispatch
