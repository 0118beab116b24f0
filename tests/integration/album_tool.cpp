// Drives album tables from separate processes for check_album.py.
//
//   album_tool song TABLE new|add TITLE SECONDS
//       A live instance that links the table, counts SECONDS of working time
//       with its worker's tick, has its row written and prints "TOTAL <s>".
//   album_tool churn TABLE
//       Links the table and writes it again and again as fast as it can,
//       printing "ready" after the first write; the checker kills it.
//   album_tool sample TABLE ASOF
//       Writes a table of the sample songs, dated ASOF (Unix seconds).
//   album_tool hostile TABLE ASOF
//       The same with songs whose texts are no valid XML as they stand.
//   album_tool escapes TABLE ASOF
//       The same with songs whose texts look like the format's "_xHHHH_".
//   album_tool fractions TABLE ASOF
//       The same with songs whose entries last fractions of a second.
//   album_tool dump TABLE
//       Prints the song rows of the table as album text; exit status 3 when
//       it is not an album table.
//   album_tool csv TABLE ASOF
//       Prints the album CSV of the table as of ASOF.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "core/album/album_link.h"
#include "core/album/album_sync.h"
#include "core/album/album_table_file.h"
#include "core/clock.h"
#include "core/instance_registry.h"
#include "core/timer_core.h"
#include "i18n/language.h"
#include "core/album/album_sheet.h"
#include "tests/album_samples.h"

namespace korvane {
namespace {

class FixedClock final : public Clock {
public:
    explicit FixedClock(double system) : system_(system) {}
    double SteadySeconds() const override { return RealClock().SteadySeconds(); }
    double SystemSeconds() const override { return system_; }

private:
    double system_;
};

std::string Status(TimerCore& core)
{
    std::lock_guard<std::mutex> lock(core.albumLink.mutex);
    return StatusLineText(core.albumLink.status);
}

const char* Message(TimerCore& core)
{
    std::lock_guard lock(core.mutex);
    return core.statusMessage != nullptr ? core.statusMessage : "";
}

int Song(const std::string& table, bool create, const std::string& title, double seconds)
{
    TimerCore core(true);
    core.SetSetting(AutoName, 0);
    core.SetProjectName(title);
    // A live instance links on its writer thread; the message tells the outcome.
    core.LinkAlbumFile(table, create);
    for (int i = 0; i < 600 && *Message(core) == '\0'; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (GetAlbumPath(core) != table) {
        std::cerr << "not linked: " << Message(core) << "\n";
        return 1;
    }
    SetActive(core, true);
    core.SetSetting(Running, 1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        core.Tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    core.SetSetting(Running, 0);
    core.Tick();
    SetActive(core, false);

    // The last counted seconds go out at once, as after a title change; the
    // writer thread takes them within its next step.
    double total = 0;
    {
        std::lock_guard lock(core.mutex);
        core.albumWriteStamp = -1;
        total = core.LoggedTotal();
    }
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::lock_guard coreLock(core.mutex);
        std::lock_guard<std::mutex> linkLock(core.albumLink.mutex);
        if (core.albumWriteStamp >= 0 && !core.albumLink.writer->pending) {
            std::cout << "TOTAL " << total << "\n";
            return 0;
        }
    }
    std::cerr << "not saved: " << Status(core) << "\n";
    return 1;
}

int Churn(const std::string& table)
{
    TimerCore core(false);
    core.SetSetting(AutoName, 0);
    core.SetProjectName("Churn");
    core.LinkAlbumFile(table, false);
    if (GetAlbumPath(core) != table) {
        std::cerr << "not linked: " << Message(core) << "\n";
        return 1;
    }
    std::cout << "ready" << std::endl;
    for (long i = 0;; ++i) {
        SetSongTitle(core, "Churn " + std::to_string(i));
        AlbumWriterStep(core);
    }
}

int Sample(const std::string& table, double asOf, std::vector<AlbumSong> songs)
{
    const AlbumTable album{"Sample", asOf, 1, std::move(songs)};
    return SaveAlbumTable(table, album) == AlbumTableSave::Saved ? 0 : 1;
}

int Dump(const std::string& table)
{
    std::vector<AlbumSong> songs;
    if (ReadAlbumTable(table, songs) != AlbumTableRead::Album)
        return 3;
    std::cout << WriteAlbum(songs);
    return 0;
}

int Csv(const std::string& table, double asOf)
{
    const FixedClock clock(asOf);
    TimerCore core(false, clock);
    core.SetSetting(DateFormat, 1);
    {
        std::lock_guard<std::mutex> lock(core.albumLink.mutex);
        core.albumLink.albumPath = table;
    }
    const std::string csv = core.AlbumCsvText();
    std::cout << csv;
    return csv.empty() ? 1 : 0;
}

}  // namespace
}  // namespace korvane

int main(int argc, char** argv)
{
    using namespace korvane;
    LanguageChoice = 1;  // English labels, decimal point, "," between CSV fields
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::string table = argc > 2 ? argv[2] : "";
    if (mode == "song" && argc == 6)
        return Song(table, std::string(argv[3]) == "new", argv[4], std::atof(argv[5]));
    if (mode == "churn" && argc == 3)
        return Churn(table);
    if (mode == "sample" && argc == 4)
        return Sample(table, std::atof(argv[3]), testing::SampleAlbumSongs());
    if (mode == "hostile" && argc == 4)
        return Sample(table, std::atof(argv[3]), testing::HostileAlbumSongs());
    if (mode == "escapes" && argc == 4)
        return Sample(table, std::atof(argv[3]), testing::EscapeLookalikeAlbumSongs());
    if (mode == "fractions" && argc == 4)
        return Sample(table, std::atof(argv[3]), testing::FractionalAlbumSongs());
    if (mode == "dump" && argc == 3)
        return Dump(table);
    if (mode == "csv" && argc == 4)
        return Csv(table, std::atof(argv[3]));
    std::cerr << "usage: album_tool song|churn|sample|hostile|escapes|fractions|dump|csv TABLE ...\n";
    return 2;
}
