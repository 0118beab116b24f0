/*
 * Checks that TimerCore's SetLogoFile takes a new logo only when the picture decodes, and
 * otherwise keeps the previous path and pixels and reports the failure in statusMessage. The
 * fixture writes tiny grey PNGs into the temporary folder with stb_image_write, then feeds one
 * core a good picture, a series of unreadable paths and a second good picture.
 */
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/timer_core.h"
#include "core_test_support.h"
#include "temp_files.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

class LogoChoiceTest : public testing::TempFolderTest {
protected:
    // A width x 1 PNG, every pixel the given grey.
    std::string WritePng(const char* name, int width, std::uint8_t grey)
    {
        // One row of RGB bytes, so the data is width * 3 bytes and the row stride passed below is
        // the same.
        const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * 3, grey);
        const std::string path = (dir_ / name).string();
        EXPECT_NE(stbi_write_png(path.c_str(), width, 1, 3, pixels.data(), width * 3), 0);
        return path;
    }

    // Declared before core, so it is already constructed when core is built from it.
    testing::FakeClock clock;
    TimerCore core{true, clock};
};

TEST_F(LogoChoiceTest, APictureThatLoadsReplacesTheLogoAndAnyOtherKeepsIt)
{
    const std::string first = WritePng("first.png", 4, 10);
    core.SetLogoFile(first);
    EXPECT_EQ(core.logoPath, first);
    EXPECT_EQ(core.logo.width, 4);
    EXPECT_STREQ(core.statusMessage, "LOGO ADDED TO THE PDF REPORT");

    const std::string text = (dir_ / "notes.png").string();
    std::FILE* file = std::fopen(text.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not a picture", file);
    std::fclose(file);
    // Refused in turn: text under a .png name, a missing file, a directory, an endless device and
    // an empty path.
    for (const std::string& path : {text, (dir_ / "missing.png").string(), dir_.string(),
                                    std::string("/dev/zero"), std::string()}) {
        // Cleared first, so the message checked comes from this call alone.
        core.ClearStatus();
        core.SetLogoFile(path);
        EXPECT_EQ(core.logoPath, first) << path;
        EXPECT_EQ(core.logo.width, 4) << path;
        // The first pixel still being 10 shows the pixels, not just the width, are kept.
        EXPECT_EQ(core.logo.rgb.front(), 10) << path;
        EXPECT_STREQ(core.statusMessage, "COULD NOT READ THIS IMAGE (PNG OR JPG PLEASE)") << path;
    }

    // A different width and grey than the first picture, so the replacement is visible.
    const std::string second = WritePng("second.png", 2, 200);
    core.SetLogoFile(second);
    EXPECT_EQ(core.logoPath, second);
    EXPECT_EQ(core.logo.width, 2);
    EXPECT_EQ(core.logo.rgb.front(), 200);
}

}  // namespace
}  // namespace korvane
