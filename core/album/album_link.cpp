/*
 * Reads and writes two texts: the album text, a header line followed by one escaped "S" record per
 * song, and the "ALBUMLINK 1" text that stores this project's link as album path, link id and song
 * title lines followed by the album text. A link text is parsed on its own into an AlbumLinkText,
 * and only then swapped into the AlbumLink under its mutex, so a text that fails to parse leaves
 * the link unchanged. Rows that share an id are reduced to the one with the latest stamp. The
 * ALBUM page's unlink, retitle and path queries work on the same link under its mutex.
 */
#include "core/album/album_link.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <string_view>
#include <unordered_map>

#include "core/album/album_sync.h"
#include "core/number_text.h"
#include "core/project_name.h"
#include "core/record_line.h"
#include "core/text_escape.h"
#include "core/text_lines.h"
#include "core/timer_core.h"
#include "core/work_log.h"

namespace korvane {

namespace {

constexpr std::string_view LinkHeader = "ALBUMLINK 1\n";
constexpr std::string_view AlbumHeader = "KORVANE-ALBUM ";

// The next line of `text` from `pos`, up to LF or the end (a CR stays);
// `pos` moves past the LF.
std::string_view NextLine(std::string_view text, std::size_t& pos)
{
    // Once `pos` is past the end, every further call gives an empty line, so a link text cut short
    // after its header reads as empty fields.
    if (pos >= text.size())
        return {};
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos)
        end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    // With no LF, `end` is the size and `pos` lands one past it, which the check above then treats
    // as the end.
    pos = end + 1;
    return line;
}

}  // namespace

AlbumLink::AlbumLink() : writer(std::make_unique<AlbumWriter>()) {}

AlbumLink::~AlbumLink()
{
    StopAlbumWriter(*this);
}

std::string WriteAlbum(const std::vector<AlbumSong>& songs)
{
    std::string text = "KORVANE-ALBUM 1\n";
    for (const AlbumSong& song : songs)
        AppendRecordLine(text, 'S', song.id, song.title, song.updated, song.base, song.extra, song.log);
    return text;
}

bool ReadAlbumLine(std::string_view line, AlbumSong& song)
{
    std::string_view fields[7];
    // A line with fewer than seven fields, or with a tag other than "S", is skipped.
    if (SplitFields(line, fields, 7) < 7 || fields[0] != "S")
        return false;
    song.id = UnescapeField(fields[1]);
    song.updated = ReadNumber(fields[3]);
    song.base = ReadNumber(fields[4]);
    song.extra = ReadNumber(fields[5]);
    // An empty id or a NaN or infinite number rejects the whole row.
    if (song.id.empty() || !std::isfinite(song.updated) || !std::isfinite(song.base) || !std::isfinite(song.extra))
        return false;
    // A row stamped beyond any clock would win every merge, and its next
    // stamp could not rise above it: it reads as never changed.
    if (!IsRealStamp(song.updated))
        song.updated = 0;
    song.title = UnescapeField(fields[2]);
    song.log = UnescapeField(fields[6]);
    return true;
}

void AlbumSongCollector::Add(AlbumSong song)
{
    // Of two rows with one id the later change wins, in the place of the first.
    const auto found = positionById_.find(song.id);
    // The position is the index the row gets at its first sight, so reading A at 5, then B, then A
    // at 7 leaves A at 7 in slot 0. On equal stamps the row read first is kept.
    if (found == positionById_.end()) {
        positionById_.emplace(song.id, songs_.size());
        songs_.push_back(std::move(song));
    } else if (song.updated > songs_[found->second].updated) {
        songs_[found->second] = std::move(song);
    }
}

std::vector<AlbumSong> ReadAlbum(const std::string& text)
{
    AlbumSongCollector songs;
    bool first = true;
    bool valid = false;
    ForEachLine(text, [&](std::string_view line) {
        line = DropTrailingCr(line);
        if (first) {
            first = false;
            // Only the header prefix is compared, so any version number passes. If the first line
            // is not a header, every following line is passed over.
            valid = line.compare(0, AlbumHeader.size(), AlbumHeader) == 0;
            return;
        }
        AlbumSong song;
        if (valid && ReadAlbumLine(line, song))
            songs.Add(std::move(song));
    });
    return songs.Take();
}

std::string WriteAlbumLink(AlbumLink& link)
{
    std::lock_guard<std::mutex> lock(link.mutex);
    // A link with neither a path nor an id gives empty text.
    if (link.albumPath.empty() && link.linkId.empty())
        return {};
    std::string text(LinkHeader);
    // These three lines are written in the same order that ParseAlbumLink reads them back.
    for (const std::string* line : {&link.albumPath, &link.linkId, &link.songTitle}) {
        AppendEscapedField(text, *line);
        text += '\n';
    }
    text += WriteAlbum(link.songs);
    return text;
}

AlbumLinkText ParseAlbumLink(const std::string& text)
{
    AlbumLinkText parsed;
    // Without the header nothing is read, and the link id stays empty.
    if (text.compare(0, LinkHeader.size(), LinkHeader) != 0)
        return parsed;
    std::size_t pos = LinkHeader.size();
    parsed.albumPath = UnescapeField(NextLine(text, pos));
    parsed.linkId = UnescapeField(NextLine(text, pos));
    parsed.songTitle = UnescapeField(NextLine(text, pos));
    // Songs are read only when an album path was stored.
    if (!parsed.albumPath.empty() && pos < text.size())
        parsed.songs = ReadAlbum(text.substr(pos));
    if (parsed.linkId.empty())
        parsed.linkId = NewLinkId();
    return parsed;
}

void PutAlbumLink(AlbumLink& link, AlbumLinkText&& text) noexcept
{
    std::lock_guard<std::mutex> lock(link.mutex);
    // Swaps cannot throw, which keeps this noexcept. `text` is left holding the link's old values.
    link.albumPath.swap(text.albumPath);
    link.linkId.swap(text.linkId);
    link.songTitle.swap(text.songTitle);
    link.songs.swap(text.songs);
    link.status = {};
    link.ownSongValid = false;
    ResetAlbumWriter(link);
}

void ReadAlbumLink(AlbumLink& link, const std::string& text)
{
    PutAlbumLink(link, ParseAlbumLink(text));
}

std::string NewLinkId()
{
    std::random_device device("default");
    const std::uint64_t r1 = device();
    const std::uint64_t r2 = device();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    const auto t = static_cast<std::uint64_t>(ms.count());
    // The first random draw is shifted up and XORed with the second draw and the millisecond clock
    // to give one seed.
    std::mt19937_64 generator((r1 << 32) ^ t ^ r2);
    const std::uint64_t value = generator();

    static const char digits[] = "0123456789abcdef";
    std::string id(16, '0');
    // Step i takes the i-th four bits from the low end and writes them at position 15-i, so the
    // value 0x1f gives "000000000000001f".
    for (int i = 0; i < 16; ++i)
        id[15 - i] = digits[(value >> (4 * i)) & 0xf];
    return id;
}

void UnlinkAlbum(TimerCore& core)
{
    {
        // The link id and the song title are kept. Only the album side and the song's own row are
        // dropped.
        std::lock_guard<std::mutex> lock(core.albumLink.mutex);
        core.albumLink.albumPath.clear();
        core.albumLink.status = {};
        core.albumLink.songs.clear();
        core.albumLink.ownSongValid = false;
        // The writer finishes what it has begun and ends; a choice that
        // still waits is dropped.
        ResetAlbumWriter(core.albumLink);
    }
    // The status is shown only after the link's mutex has been released.
    core.ShowStatus("UNLINKED - THE SONG STAYS IN THE TABLE");
}

void SetSongTitle(TimerCore& core, const std::string& title)
{
    // Trim leaves no blank at the end, so the title is stored as trimmed.
    std::string trimmed = Trim(title);
    {
        std::lock_guard<std::mutex> lock(core.albumLink.mutex);
        core.albumLink.songTitle = std::move(trimmed);
    }
    // A negative stamp makes AlbumWriterStep treat the song as restamped and send its row at once.
    // The link's mutex is released before the core's is taken, so the two are never held here in
    // the wrong order.
    std::lock_guard lock(core.mutex);
    core.albumWriteStamp = -1;
}

std::string GetAlbumPath(TimerCore& core)
{
    std::lock_guard<std::mutex> lock(core.albumLink.mutex);
    return core.albumLink.albumPath;
}

}  // namespace korvane
