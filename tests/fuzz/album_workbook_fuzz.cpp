// Album tables lie in shared folders and are saved by spreadsheet programs:
// the reader takes any bytes without reading out of bounds or allocating
// without limit, and whatever it reads, the writer writes so that it reads
// back the same. The first input byte chooses what the rest is: the whole
// file, or the XML of the hidden sheet inside an otherwise sound table, so
// that the fuzzer reaches the XML and the row parsing as well as the archive.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/album/album_workbook.h"
#include "files/zip_reader.h"
#include "files/zip_writer.h"

namespace {

using namespace korvane;

std::string WithDataSheet(std::string_view sheet)
{
    static const std::string sound = WriteAlbumWorkbook(AlbumTable{"Album", 0, 0, {}});
    const ZipReader reader(sound);
    ZipWriter writer;
    for (const char* name : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                             "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/styles.xml"}) {
        std::string data;
        reader.Extract(name, data);
        writer.AddFile(name, data);
    }
    writer.AddFile("xl/worksheets/sheet3.xml", sheet);
    return writer.Finish();
}

std::vector<AlbumSong> ReadBack(const std::vector<AlbumSong>& songs)
{
    std::vector<AlbumSong> read;
    if (ReadAlbumWorkbook(WriteAlbumWorkbook(AlbumTable{"Album", 0, 0, songs}), read) != AlbumWorkbookRead::Album)
        std::abort();
    return read;
}

bool Same(const std::vector<AlbumSong>& a, const std::vector<AlbumSong>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || a[i].title != b[i].title || a[i].updated != b[i].updated ||
            a[i].base != b[i].base || a[i].extra != b[i].extra || a[i].log != b[i].log)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string file = data[0] % 2 == 0 ? std::string(input) : WithDataSheet(input);
    std::vector<AlbumSong> songs;
    if (ReadAlbumWorkbook(file, songs) != AlbumWorkbookRead::Album)
        return 0;
    // Numbers are kept with three decimals: after one round they are settled.
    const std::vector<AlbumSong> once = ReadBack(songs);
    if (!Same(ReadBack(once), once))
        std::abort();
    return 0;
}
