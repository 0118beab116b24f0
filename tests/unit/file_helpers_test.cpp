/*
 * Tests the file name helpers, random ids, a capped whole-file reader, and the hand-off of a path
 * to the desktop opener. The reader and opener tests share TempDirTest, which makes a fresh
 * directory per test and removes it afterwards. OpenWithDesktopTest also puts a stub opener script
 * first on PATH, and restores PATH in TearDown. The stub writes each call's argument count and
 * arguments to a file of its own, and AwaitRecords polls that folder until enough records appear.
 */
#include "core/file_helpers.h"
#include "files/read_file.h"
#include "files/random_id.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include <sys/stat.h>

namespace korvane {
namespace {

namespace fs = std::filesystem;

struct TextCase {
    std::string input;
    std::string expected;
};

// Exactly these nine are replaced by '-': slash, backslash, colon, star, question mark, angle
// brackets, bar and double quote. Spaces, tabs, points and multibyte UTF-8 letters pass through
// byte for byte.
TEST(FileNameTest, SanitiseReplacesTheNineReservedCharactersOnly)
{
    const TextCase cases[] = {
        {"a/b\\c:d*e?f<g>h|i", "a-b-c-d-e-f-g-h-i"},
        {"say \"hi\"", "say -hi-"},
        {"x.y z", "x.y z"},
        {" .hidden\t", " .hidden\t"},
        {"", ""},
        {"\xc3\xa9t\xc3\xa9: \xe2\x98\x85", "\xc3\xa9t\xc3\xa9- \xe2\x98\x85"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(SanitiseFileName(c.input), c.expected) << c.input;
}

// Either slash counts as a separator, and a trailing separator leaves an empty name.
TEST(FileNameTest, BaseNameTakesWhatFollowsTheLastSeparator)
{
    const TextCase cases[] = {
        {"dir/sub\\file.txt", "file.txt"},
        {"dir\\sub/file.txt", "file.txt"},
        {"file", "file"},
        {"dir/", ""},
        {"/", ""},
        {"", ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(BaseName(c.input), c.expected) << c.input;
}

// A point at the start of the base name is part of the name, and a trailing point alone is
// dropped, as "name." shows.
TEST(FileNameTest, FileStemDropsTheLastExtensionButNeverALeadingPoint)
{
    const TextCase cases[] = {
        {"/a.b/Album.final.xlsx", "Album.final"},
        {".hidden", ".hidden"},
        {"dir/.hidden.txt", ".hidden"},
        {"name.", "name"},
        {"a.b/noext", "noext"},
        {"", ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(FileStem(c.input), c.expected) << c.input;
}

TEST(RandomHexIdTest, IsEightLowerCaseHexDigitsAndVaries)
{
    std::set<std::string> seen;
    for (int i = 0; i < 32; ++i) {
        const std::string id = RandomHexId();
        ASSERT_EQ(id.size(), 8u) << id;
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        seen.insert(id);
    }
    // Asks for at least 31 distinct ids out of 32, which allows a single repeat.
    EXPECT_GT(seen.size(), 30u);
}

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the X's in place, so it needs the writable buffer of a string. A failed
        // ASSERT here stops the test before it touches dir_.
        std::string pattern = (fs::temp_directory_path() / "korvane-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The error_code overload keeps TearDown from throwing when the directory is already gone
        // or partly unremovable.
        fs::remove_all(dir_, ignored);
    }

    void Write(const fs::path& path, const std::string& bytes)
    {
        // The temporary stream flushes and closes at the end of this statement, so the file is
        // complete before the caller reads it. Binary mode keeps the bytes free of newline
        // translation.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path dir_;
};

using ReadFileTest = TempDirTest;

TEST_F(ReadFileTest, ReadsEveryByteAcrossChunks)
{
    std::string bytes;
    // i * 7 cast to char cycles through every byte value, zero included. The "old" start then
    // shows that ReadFile replaces the output rather than appending to it.
    for (int i = 0; i < 20000; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    Write(dir_ / "data.bin", bytes);
    std::string out = "old";
    ASSERT_TRUE(ReadFile((dir_ / "data.bin").c_str(), out));
    EXPECT_EQ(out, bytes);
}

TEST_F(ReadFileTest, EmptyFileGivesEmptyTextAndMissingFileKeepsTheOutput)
{
    Write(dir_ / "empty", "");
    std::string out = "old";
    EXPECT_TRUE(ReadFile((dir_ / "empty").c_str(), out));
    EXPECT_EQ(out, "");

    out = "old";
    EXPECT_FALSE(ReadFile((dir_ / "missing").c_str(), out));
    EXPECT_EQ(out, "old");
}

TEST_F(ReadFileTest, RefusesWhatIsNoRegularFileWithoutWaiting)
{
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO with no writer can block an open for reading, /dev/zero never ends, and a directory
    // is not a regular file. Each must be refused without touching the output.
    for (const std::string& path : {fifo.string(), std::string("/dev/zero"), dir_.string()}) {
        // Run apart, so that a read that never ends fails the test instead
        // of hanging it; the thread is left behind only in that case.
        auto result = std::make_shared<std::promise<std::pair<bool, std::string>>>();
        std::future<std::pair<bool, std::string>> answer = result->get_future();
        std::thread([path, result] {
            std::string out = "old";
            const bool read = ReadFile(path.c_str(), out);
            result->set_value({read, out});
        }).detach();
        ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready) << path;
        const auto [read, out] = answer.get();
        EXPECT_FALSE(read) << path;
        EXPECT_EQ(out, "old") << path;
    }
}

TEST_F(ReadFileTest, ReadsUpToTheCapAndRefusesALargerFile)
{
    struct Case {
        std::uintmax_t size;
        bool read;
    };
    // A file of exactly MaxReadFileBytes is read, while one byte more is refused and leaves the
    // three-byte "old" in place.
    for (const Case c : {Case{MaxReadFileBytes, true}, Case{MaxReadFileBytes + 1, false}}) {
        // Sparse: the test costs no disk space.
        const fs::path path = dir_ / "big";
        Write(path, "");
        fs::resize_file(path, c.size);
        std::string out = "old";
        EXPECT_EQ(ReadFile(path.c_str(), out), c.read) << c.size;
        EXPECT_EQ(out.size(), c.read ? c.size : 3u) << c.size;
    }
}

// A stub xdg-open early in PATH records the arguments it is given, one file
// per call, so the test sees exactly what the opener would receive.
class OpenWithDesktopTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        const fs::path bin = dir_ / "bin";
        records_ = dir_ / "records";
        fs::create_directories(bin);
        fs::create_directories(records_);
        // The record is written under the shell's process id with .tmp appended, then renamed, so
        // AwaitRecords only ever opens finished records. Its first line is the argument count,
        // followed by the arguments with no separator.
        Write(bin / "xdg-open",
              "#!/bin/sh\n"
              "record='" + records_.string() + "'/$$\n"
              "printf '%s\\n' \"$#\" > \"$record.tmp\"\n"
              "for argument in \"$@\"; do printf '%s' \"$argument\" >> \"$record.tmp\"; done\n"
              "mv \"$record.tmp\" \"$record\"\n");
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        savedPath_ = path != nullptr ? path : "";
        // /usr/bin and /bin stay on PATH so the stub's shell, printf and mv are still found.
        setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", savedPath_.c_str(), 1);
        TempDirTest::TearDown();
    }

    // The opener runs in the background, so its records are awaited.
    std::vector<std::string> AwaitRecords(std::size_t count)
    {
        // Rescans the whole folder on each pass and returns whatever it found when the deadline
        // passes. The caller's size check then reports any shortfall.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<std::string> records;
        while (std::chrono::steady_clock::now() < deadline) {
            records.clear();
            for (const auto& entry : fs::directory_iterator(records_)) {
                if (entry.path().extension() == ".tmp")
                    continue;
                std::ifstream in(entry.path(), std::ios::binary);
                records.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            if (records.size() >= count)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return records;
    }

    fs::path records_;
    std::string savedPath_;
};

TEST_F(OpenWithDesktopTest, HostileCharactersReachTheOpenerUnchanged)
{
    const std::string marker = (dir_ / "pwned").string();
    // Quotes, a semicolon, command substitution, backticks, $HOME, & and | would create the marker
    // file if any shell interpreted them. The record must hold one argument equal to the path.
    const std::string path = dir_.string() + "/My Song's \"final\"; touch " + marker +
                             " $(touch " + marker + ") `touch " + marker + "` $HOME & | * .pdf";
    OpenWithDesktop(path.c_str());
    const auto records = AwaitRecords(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], "1\n" + path);
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(OpenWithDesktopTest, NullOrEmptyTextStartsNothing)
{
    OpenWithDesktop(nullptr);
    OpenWithDesktop("");
    OpenWithDesktop("https://quenlit.audio");
    // The third call acts as a sentinel. Once its record exists, the pause gives any opener
    // started by the first two calls time to leave a record, and the count must still be one.
    auto records = AwaitRecords(1);
    // Give a stray opener of the first two calls time to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    records = AwaitRecords(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], "1\nhttps://quenlit.audio");
}

}  // namespace
}  // namespace korvane
