/*
 * Checks the default names given to exports, team files and album files. A fixed clock pins the
 * date to 13 December 2026 in local time, and the language choice is set for each test. Names are
 * built from the project name or the album path, with ':', '/' and '"' turned into '-'.
 */
#include "core/file_helpers.h"
#include "core/settings.h"
#include "core/timer_core.h"
#include "i18n/language.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <mutex>
#include <string>

namespace korvane {
namespace {

// Local noon of 13 December 2026, whatever the time zone.
class FixedClock : public Clock {
public:
    // mktime reads the fields as local time, so the local date is the 13th in any zone. tm_mon
    // counts from 0 and tm_year from 1900, and a tm_isdst of -1 lets the library decide daylight
    // saving.
    FixedClock()
    {
        std::tm parts{};
        parts.tm_year = 2026 - 1900;
        parts.tm_mon = 11;
        parts.tm_mday = 13;
        parts.tm_hour = 12;
        parts.tm_isdst = -1;
        system_ = static_cast<double>(std::mktime(&parts));
    }
    double SteadySeconds() const override { return 100; }
    double SystemSeconds() const override { return system_; }

private:
    double system_ = 0;
};

class DefaultFileNameTest : public ::testing::Test {
protected:
    void SetUp() override { LanguageChoice = 1; }
    void TearDown() override { LanguageChoice = 0; }

    void SetProject(const std::string& name)
    {
        std::lock_guard lock(core_.mutex);
        core_.projectName = name;
    }

    FixedClock clock_;
    // clock_ is declared first, so it already exists when core_ is built with it.
    TimerCore core_{false, clock_};
};

TEST_F(DefaultFileNameTest, ExportNameCarriesProjectAndDateInEachFormat)
{
    SetProject("Song: Mix");
    const struct {
        double dateFormat;
        const char* extension;
        const char* expected;
    } cases[] = {
        {0, "pdf", "Korvane - Song- Mix - 13.12.2026.pdf"},
        {1, "csv", "Korvane - Song- Mix - 2026-12-13.csv"},
        {2, "xlsx", "Korvane - Song- Mix - 12-13-2026.xlsx"},
    };
    // Date format 0 gives day.month.year, 1 gives year-month-day and 2 gives month-day-year.
    for (const auto& c : cases) {
        core_.SetSetting(DateFormat, c.dateFormat);
        EXPECT_EQ(ExportFileName(core_, c.extension), c.expected);
    }
}

TEST_F(DefaultFileNameTest, EmptyProjectNameFallsBackToTheTranslatedWord)
{
    EXPECT_EQ(TeamFileName(core_), "Project.korvane");
    LanguageChoice = 2;  // German
    EXPECT_THAT(ExportFileName(core_, "csv"), ::testing::StartsWith("Korvane - Projekt - "));
    EXPECT_EQ(TeamFileName(core_), "Projekt.korvane");
}

TEST_F(DefaultFileNameTest, TeamAndAlbumNames)
{
    SetProject("A/B \"live\"");
    EXPECT_EQ(TeamFileName(core_), "A-B -live-.korvane");
    EXPECT_EQ(AlbumFileName(core_), "Artist - Album.xlsx");

    // With no album path the name is only the extension. With one, the base name loses only its
    // last extension and keeps ".final".
    EXPECT_EQ(AlbumCsvFileName(core_), ".csv");
    {
        std::lock_guard<std::mutex> lock(core_.albumLink.mutex);
        core_.albumLink.albumPath = "/music/Best of: 2026.final.xlsx";
    }
    EXPECT_EQ(AlbumCsvFileName(core_), "Best of- 2026.final.csv");
}

}  // namespace
}  // namespace korvane
