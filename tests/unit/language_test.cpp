#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "i18n/language.h"
#include "tests/unit/scoped_environment.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

TEST(DetectSystemLanguage, ReadsTheFirstVariableThatNamesALanguage) {
    ScopedEnvironment environment{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        int expected;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", nullptr, nullptr, nullptr, 1},
        {"de:en", nullptr, nullptr, nullptr, 1},
        {"DE", nullptr, nullptr, nullptr, 1},
        {"deu", nullptr, nullptr, nullptr, 0},
        {"fi_FI", nullptr, nullptr, nullptr, 0},
        {"en_US", nullptr, nullptr, nullptr, 0},
        {"it-IT", nullptr, nullptr, nullptr, 4},
        {"Es_es", nullptr, nullptr, nullptr, 2},
        {"fr@euro", nullptr, nullptr, nullptr, 3},
        {"d", nullptr, nullptr, "de_DE", 0},
        // skipped: unset, empty, C, POSIX and C.*
        {nullptr, nullptr, nullptr, nullptr, 0},
        {"", "", "", "", 0},
        {"C", nullptr, nullptr, "fr_FR.UTF-8", 3},
        {nullptr, "C", nullptr, "fr_FR.UTF-8", 3},
        {nullptr, "C", nullptr, "french", 0},
        {"POSIX", "C.UTF-8", nullptr, "es_ES.UTF-8", 2},
        {"", nullptr, "C.utf8", "it", 4},
        {"C", "POSIX", "C.UTF-8", "C", 0},
        // the first variable not skipped decides, even when it names no known language
        {"fi_FI", nullptr, nullptr, "de_DE.UTF-8", 0},
        {nullptr, "es_ES", "it_IT", "de_DE", 2},
        {nullptr, nullptr, "it_IT", "de_DE", 4},
        {"fr", "es_ES", "it_IT", "de_DE", 3},
    };
    for (const Case& c : cases) {
        ScopedEnvironment::Set("LANGUAGE", c.language);
        ScopedEnvironment::Set("LC_ALL", c.lcAll);
        ScopedEnvironment::Set("LC_MESSAGES", c.lcMessages);
        ScopedEnvironment::Set("LANG", c.lang);
        EXPECT_EQ(DetectSystemLanguage(), c.expected)
            << "LANGUAGE=" << (c.language ? c.language : "(unset)") << " LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)")
            << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "(unset)") << " LANG=" << (c.lang ? c.lang : "(unset)");
    }
}

TEST(SettingsFolder, FollowsHomeUnchanged) {
    ScopedEnvironment environment{"HOME"};
    ScopedEnvironment::Set("HOME", "/home/ann");
    EXPECT_EQ(SettingsFolder(), "/home/ann/.config/quenlit-audio/korvane-free");
    EXPECT_EQ(LanguageFilePath(), "/home/ann/.config/quenlit-audio/korvane-free/language.txt");
    ScopedEnvironment::Set("HOME", "/home/ann/");
    EXPECT_EQ(SettingsFolder(), "/home/ann//.config/quenlit-audio/korvane-free");
    ScopedEnvironment::Set("HOME", "");
    EXPECT_EQ(SettingsFolder(), "/.config/quenlit-audio/korvane-free");
    ScopedEnvironment::Set("HOME", nullptr);
    EXPECT_EQ(SettingsFolder(), "");
    EXPECT_EQ(LanguageFilePath(), "");
}

// HOME points at a fresh temporary folder for each test.
class LanguageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "korvane-language-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home_ = pattern;
        ScopedEnvironment::Set("HOME", home_.c_str());
        folder_ = home_ / ".config/quenlit-audio/korvane-free";
        file_ = folder_ / "language.txt";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(home_, ignored);
    }

    ScopedEnvironment environment_{"HOME"};
    fs::path home_;
    fs::path folder_;
    fs::path file_;
};

TEST_F(LanguageFileTest, LoadReadsTheFirstLineExactly) {
    struct Case {
        std::string content;
        unsigned expected;
    };
    const Case cases[] = {
        {"en\n", 1},
        {"de\n", 2},
        {"es", 3},
        {"fr  \t\v\f\r\n", 4},
        {"it\r\n", 5},
        {"es\nde\n", 3},
        {"system\n", 0},
        {" it\n", 0},
        {"IT\n", 0},
        {"ita\n", 0},
        {"\nde\n", 0},
        {"", 0},
        {std::string("d\0e\n", 4), 0},
        {"\xff\xfe\x01garbage", 0},
    };
    for (const Case& c : cases) {
        WriteAll(file_, c.content);
        LanguageChoice = 3;
        LoadLanguageChoice();
        EXPECT_EQ(LanguageChoice.load(), c.expected) << '"' << c.content << '"';
    }
}

TEST_F(LanguageFileTest, MissingOrUnreadableFileFollowsTheSystem) {
    LanguageChoice = 4;
    LoadLanguageChoice();
    EXPECT_EQ(LanguageChoice.load(), 0u);

    fs::create_directories(file_);  // a folder where the file should be
    LanguageChoice = 4;
    LoadLanguageChoice();
    EXPECT_EQ(LanguageChoice.load(), 0u);
}

// Loads the choice in the child of a death test: ends with 0 when the file
// gave the system language, and is ended by the alarm or the memory limit
// when the reading hangs or keeps growing.
[[noreturn]] void LoadWithinBounds() {
    ::alarm(5);
    // AddressSanitizer's shadow memory alone exceeds any such limit.
#ifndef __SANITIZE_ADDRESS__
    const rlimit memory{rlim_t{1} << 30, rlim_t{1} << 30};
    ::setrlimit(RLIMIT_AS, &memory);
#endif
    LanguageChoice = 3;
    LoadLanguageChoice();
    std::_Exit(LanguageChoice.load() == 0 ? 0 : 1);
}

// A FIFO would wait for a writer for ever and /dev/zero never ends: either
// in place of the file must neither hang the host nor fill its memory. The
// reading runs in a child with an alarm and an address-space limit, so a
// fault ends the child instead of the test.
TEST_F(LanguageFileTest, SpecialFilesInPlaceOfTheFileFollowTheSystem) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"FIFO", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"link to /dev/zero", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }},
        {"huge first line", [](const fs::path& path) { WriteAll(path, "de" + std::string(1 << 20, ' ') + "x\n"); }},
    };
    for (const Case& c : cases) {
        fs::create_directories(folder_);
        fs::remove(file_);
        c.make(file_);
        EXPECT_EXIT(LoadWithinBounds(), ::testing::ExitedWithCode(0), "") << c.name;
    }
}

TEST_F(LanguageFileTest, WithoutHomeTheChoiceStaysInMemoryOnly) {
    ScopedEnvironment::Set("HOME", nullptr);
    LanguageChoice = 4;
    LoadLanguageChoice();
    EXPECT_EQ(LanguageChoice.load(), 4u);

    EXPECT_FALSE(SaveLanguage(2, LanguageFilePath()));
    EXPECT_EQ(LanguageChoice.load(), 2u);
    EXPECT_FALSE(fs::exists(folder_));
}

TEST_F(LanguageFileTest, SaveAndLoadRoundTripEveryChoice) {
    const char* lines[] = {"system\n", "en\n", "de\n", "es\n", "fr\n", "it\n"};
    for (unsigned choice = 0; choice <= 5; ++choice) {
        ASSERT_TRUE(SaveLanguage(choice, LanguageFilePath()));
        EXPECT_EQ(LanguageChoice.load(), choice);
        EXPECT_EQ(ReadAll(file_), lines[choice]);
        LanguageChoice = choice == 3 ? 1 : 3;
        LoadLanguageChoice();
        EXPECT_EQ(LanguageChoice.load(), choice);
    }
    // nothing but the file is left behind in the folder
    EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"language.txt"});
}

TEST_F(LanguageFileTest, SaveCreatesTheMissingFolderChain) {
    ASSERT_FALSE(fs::exists(home_ / ".config"));
    EXPECT_TRUE(SaveLanguage(2, LanguageFilePath()));
    EXPECT_EQ(ReadAll(file_), "de\n");
}

TEST_F(LanguageFileTest, SaveGivesANewFileTheUsualPermissions) {
    const mode_t previous = ::umask(022);
    const bool saved = SaveLanguage(2, LanguageFilePath());
    ::umask(previous);
    ASSERT_TRUE(saved);
    struct stat info {};
    ASSERT_EQ(::stat(file_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// A settings folder kept elsewhere (dotfiles in a repository) reaches the
// file through a link: the link stays and its target gets the new line.
TEST_F(LanguageFileTest, SaveThroughALinkReplacesItsTarget) {
    const fs::path target = home_ / "dotfiles" / "korvane-language";
    WriteAll(target, "fr\n");
    fs::create_directories(folder_);
    fs::create_symlink(target, file_);

    ASSERT_TRUE(SaveLanguage(5, LanguageFilePath()));
    EXPECT_TRUE(fs::is_symlink(file_));
    EXPECT_EQ(fs::read_symlink(file_), target);
    EXPECT_EQ(ReadAll(target), "it\n");
    EXPECT_EQ(FolderEntries(target.parent_path()), std::vector<std::string>{"korvane-language"});
    EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"language.txt"});
}

TEST_F(LanguageFileTest, SaveTurnsAnUnknownChoiceIntoSystem) {
    EXPECT_TRUE(SaveLanguage(9, LanguageFilePath()));
    EXPECT_EQ(LanguageChoice.load(), 0u);
    EXPECT_EQ(ReadAll(file_), "system\n");
}

TEST_F(LanguageFileTest, SaveFailuresReportFalseButKeepTheChoice) {
    LanguageChoice = 1;
    EXPECT_FALSE(SaveLanguage(4, ""));
    EXPECT_EQ(LanguageChoice.load(), 4u);

    // the parent of the file is a plain file, so no folder can be made
    WriteAll(home_ / "blocked", "x");
    EXPECT_FALSE(SaveLanguage(3, (home_ / "blocked" / "language.txt").string()));
    EXPECT_EQ(LanguageChoice.load(), 3u);

    // the target is a folder: the new text cannot take its place
    fs::create_directories(file_);
    EXPECT_FALSE(SaveLanguage(5, file_.string()));
    EXPECT_EQ(LanguageChoice.load(), 5u);
    EXPECT_TRUE(fs::is_directory(file_));
    EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"language.txt"});
}

// A full disk (here a file size limit) must leave the previous file intact
// rather than an empty or half-written one.
TEST_F(LanguageFileTest, FailedWriteLeavesThePreviousFile) {
    ASSERT_TRUE(SaveLanguage(2, LanguageFilePath()));

    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit none = saved;
    none.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    const bool saved_ok = SaveLanguage(0, LanguageFilePath());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(LanguageChoice.load(), 0u);
    EXPECT_EQ(ReadAll(file_), "de\n");
    EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"language.txt"});
}

TEST_F(LanguageFileTest, ConcurrentSavesLeaveOneWholeLine) {
    const std::set<std::string> valid = {"system\n", "en\n", "de\n", "es\n", "fr\n", "it\n"};
    const std::string path = LanguageFilePath();
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 6; ++t) {
        threads.emplace_back([t, &path] {
            for (int i = 0; i < 50; ++i) SaveLanguage(t, path);
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(valid.count(ReadAll(file_)), 1u) << ReadAll(file_);
    EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"language.txt"});
}

}  // namespace
}  // namespace korvane
