/*
 * Gives tests scratch files: Contents reads a file's raw bytes, Write replaces them with a string,
 * and TempFolderTest creates a uniquely named folder under the system temp directory before each
 * test and removes it recursively afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace korvane::testing {

inline std::string Contents(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline void Write(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder for each test, removed with all it holds afterwards.
class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvane-test-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so the pattern must be a writable buffer; on
        // failure SetUp stops before dir_ is set.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path dir_;
};

}  // namespace korvane::testing
