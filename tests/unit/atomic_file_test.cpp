/*
 * Tests ReplaceFileAtomically, whose returned error_code is false on success. Each test gets its
 * own empty folder, named after the test, under the build tree. Names lists everything in that
 * folder, so a test can show that nothing is left beside the target. The cases cover binary bytes,
 * shrinking a file, kept permission bits and writing through a symbolic link. They also cover
 * failures from a missing folder, a folder as the target, an empty path and a file-size limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "files/atomic_file.h"
#include "temp_files.h"

namespace fs = std::filesystem;
using korvane::ReplaceFileAtomically;

namespace {

using korvane::testing::Contents;
using korvane::testing::Write;

class AtomicFile : public ::testing::Test {
protected:
    // The folder is removed and then recreated, so files left by an earlier run of the same test
    // never show up in Names.
    AtomicFile()
        : folder(fs::path(KORVANE_BINARY_DIR) / "test-work" / "atomic-file" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    // Every name in the folder, so a temporary file left behind shows.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives no fixed order, so the names are sorted before the tests
        // compare them with a vector.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
};

TEST_F(AtomicFile, WritesNewFilesAndReplacesOldOnesWhole)
{
    const fs::path target = folder / "week.csv";
    // The explicit length of 12 keeps the embedded NUL; a plain literal would stop the string at
    // "first".
    const std::string bytes("first\0line\r\n", 12);
    ASSERT_FALSE(ReplaceFileAtomically(target.string(), bytes));
    EXPECT_EQ(Contents(target), bytes);

    // A shorter text leaves nothing of the longer one behind.
    ASSERT_FALSE(ReplaceFileAtomically(target.string(), "new"));
    EXPECT_EQ(Contents(target), "new");
    ASSERT_FALSE(ReplaceFileAtomically(target.string(), ""));
    // Empty text gives a file of zero bytes rather than no file.
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_EQ(Names(), std::vector<std::string>{"week.csv"});
}

TEST_F(AtomicFile, ReplacedFileKeepsItsPermissionBits)
{
    const fs::path target = folder / "report.pdf";
    Write(target, "old");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_FALSE(ReplaceFileAtomically(target.string(), "new"));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask drops the file-type bits, so only the permission bits are compared.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(AtomicFile, LinkStaysAndTheFileItNamesIsReplaced)
{
    Write(folder / "real.csv", "old");
    // A relative link target resolves against the link's own folder, which is folder here.
    fs::create_symlink("real.csv", folder / "link.csv");
    ASSERT_FALSE(ReplaceFileAtomically((folder / "link.csv").string(), "new"));
    EXPECT_TRUE(fs::is_symlink(folder / "link.csv"));
    EXPECT_EQ(Contents(folder / "real.csv"), "new");
}

// Tests run as root, where permission bits stop no write; these failures stop
// root too.
TEST_F(AtomicFile, FailuresKeepTheOldFileAndLeaveNoTemporaryFile)
{
    // A folder that does not exist.
    const std::error_code missing = ReplaceFileAtomically((folder / "gone" / "week.csv").string(), "x");
    EXPECT_EQ(missing, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(Names().empty());

    // The rename fails: the target is a folder with a file in it.
    fs::create_directories(folder / "week.xlsx");
    Write(folder / "week.xlsx" / "inside", "kept");
    // A folder that holds a file cannot be replaced by rename, even by root.
    EXPECT_TRUE(ReplaceFileAtomically((folder / "week.xlsx").string(), "x"));
    EXPECT_EQ(Contents(folder / "week.xlsx" / "inside"), "kept");
    EXPECT_EQ(Names(), std::vector<std::string>{"week.xlsx"});

    EXPECT_TRUE(ReplaceFileAtomically("", "x"));
}

// A full disk, made with the file-size limit: the write stops part way.
TEST_F(AtomicFile, WriteThatStopsPartWayKeepsTheOldFile)
{
    const fs::path target = folder / "week.pdf";
    Write(target, "the old report");

    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, going over the limit makes the write fail with file_too_large instead
    // of ending the process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // 100 bytes lets the 14-byte old report stand, but the 5000-byte write stops after 100 bytes.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::error_code error = ReplaceFileAtomically(target.string(), std::string(5000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(error, std::errc::file_too_large);
    EXPECT_EQ(Contents(target), "the old report");
    EXPECT_EQ(Names(), std::vector<std::string>{"week.pdf"});
}

}  // namespace
