#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/logo_image.h"

namespace korvane {

// The objects of the PDF report: catalog (1), page tree (2), the Helvetica
// fonts (3, 4), the logo image or an empty dictionary (5), then a page and
// its content stream (6 + 2k, 7 + 2k) for every page k.
//
// Pages are written as soon as they are laid out. The objects before them
// need the page count, so they are put in front at the end, within the same
// buffer: a report of thousands of rows then touches its memory only once.
class PdfObjects {
public:
    // logo: the picture to embed, or nullptr; it must outlive Finish.
    // expectedBytes: a guess of the page objects' size, to reserve at once.
    PdfObjects(const LogoImage* logo, std::size_t expectedBytes);

    // Appends page k and its content stream; the content ends with a LF.
    void AddPage(const std::string& content);

    // The whole file with its cross-reference table; the writer is spent.
    std::string Finish();

private:
    void BeginObject(std::size_t number);
    void EndObject();

    const LogoImage* logo_;
    std::string body_;  // the page objects; offsets count from its start
    std::vector<std::size_t> bodyOffsets_;
    std::size_t pageCount_ = 0;
};

}  // namespace korvane
