#include "i18n/language.h"

#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace korvane {

const char* const LanguageCodes[5] = {"en", "de", "es", "fr", "it"};

std::atomic<unsigned> LanguageChoice{0};
std::atomic<int> SystemLanguage{-1};

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// "C", "POSIX" and "C.*" name no language, so the next variable may.
bool NamesNoLanguage(const char* value) {
    return value[0] == '\0' || std::strcmp(value, "C") == 0 || std::strcmp(value, "POSIX") == 0 ||
           std::strncmp(value, "C.", 2) == 0;
}

int LanguageOfLocaleName(const char* value) {
    const std::size_t length = std::strlen(value);
    if (length < 2) return 0;
    // "deu" or "french" are not two-letter codes; "de_DE" and "de:en" are.
    if (length > 2 && IsAsciiLetter(value[2])) return 0;
    const char prefix[3] = {AsciiLower(value[0]), AsciiLower(value[1]), '\0'};
    for (int i = 0; i < 5; ++i) {
        if (std::strcmp(prefix, LanguageCodes[i]) == 0) return i;
    }
    return 0;
}

// No code is longer than "system": a first line that does not end within
// this many bytes names no language.
constexpr std::size_t kLongestLine = 256;

// The first line of the file, without its LF. Only a regular file is read: a
// FIFO would wait for a writer for ever, and a device such as /dev/zero never
// ends.
std::string ReadFirstLine(const std::string& path) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer either.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::string();
    struct stat info {};
    char buffer[kLongestLine];
    std::size_t size = 0;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        while (size < sizeof buffer) {
            const ssize_t got = ::read(fd, buffer + size, sizeof buffer - size);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            size += static_cast<std::size_t>(got);
            if (std::memchr(buffer, '\n', size) != nullptr) break;
        }
    }
    ::close(fd);
    const void* end = std::memchr(buffer, '\n', size);
    if (end == nullptr && size == sizeof buffer) return std::string();
    return std::string(buffer, end != nullptr ? static_cast<const char*>(end) - buffer : size);
}

}  // namespace

int DetectSystemLanguage() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || NamesNoLanguage(value)) continue;
        return LanguageOfLocaleName(value);
    }
    return 0;
}

std::string SettingsFolder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr) return std::string();
    return std::string(home) + "/.config/quenlit-audio/korvane-free";
}

std::string LanguageFilePath() {
    const std::string folder = SettingsFolder();
    if (folder.empty()) return std::string();
    return folder + "/language.txt";
}

void LoadLanguageChoice() {
    const std::string path = LanguageFilePath();
    if (path.empty()) return;

    std::string line = ReadFirstLine(path);
    line.erase(line.find_last_not_of(" \t\n\v\f\r") + 1);

    unsigned choice = 0;
    for (unsigned i = 0; i < 5; ++i) {
        if (line == LanguageCodes[i]) choice = i + 1;
    }
    LanguageChoice.exchange(choice);
}

bool SaveLanguage(unsigned choice, const std::string& path) {
    if (choice > 5) choice = 0;
    LanguageChoice.exchange(choice);
    if (path.empty()) return false;

    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);

    const std::string line = std::string(choice == 0 ? "system" : LanguageCodes[choice - 1]) + "\n";
    return !ReplaceFileAtomically(path, line);
}

}  // namespace korvane
