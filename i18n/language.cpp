#include "i18n/language.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The whole text reaches the disk under a temporary name first, so a full disk
// or a crash leaves either the old file or the new one, never half a line.
bool ReplaceFile(const std::string& path, const std::string& text) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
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

    std::string line;
    std::ifstream file(path, std::ios::binary);
    if (file) std::getline(file, line);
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
    return ReplaceFile(path, line);
}

}  // namespace korvane
