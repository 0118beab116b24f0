/*
 * Writes the PDF in two parts. AddPage appends each page object and its content stream to body_,
 * recording offsets from the body's start. Finish builds objects 1 to 5 in a separate head string,
 * inserts the head in front of the body, and then writes the cross-reference table and the
 * trailer. Body offsets are shifted by the head's size as they are written, so each entry points
 * at its object in the final file. AddPage can be called any number of times, then Finish once,
 * because Finish moves body_ out.
 */
#include "reports/pdf_objects.h"

#include <cstdio>

#include "files/output_buffer.h"

namespace korvane {
namespace {

void AppendNumber(std::string& out, std::size_t value)
{
    out += std::to_string(value);
}

}  // namespace

PdfObjects::PdfObjects(const LogoImage* logo, std::size_t expectedBytes) : logo_(logo)
{
    // The reserve also covers the logo's pixel bytes, because Finish inserts the head, which holds
    // them, into this same buffer.
    ReserveOutput(body_, expectedBytes + (logo ? logo->rgb.size() : 0) + 4096);
}

void PdfObjects::AddPage(const std::string& content)
{
    // Page k takes numbers 6 + 2k and 7 + 2k; the third page (k = 2) is object 10, and its content
    // is object 11.
    const std::size_t k = pageCount_++;
    BeginObject(6 + 2 * k);
    body_ += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R /F2 4 0 R >>";
    if (logo_)
        body_ += " /XObject << /Logo 5 0 R >>";
    body_ += " >> /Contents ";
    AppendNumber(body_, 7 + 2 * k);
    body_ += " 0 R >>";
    EndObject();

    BeginObject(7 + 2 * k);
    body_ += "<< /Length ";
    // Length is the content's size in bytes, so a reader takes exactly the content before
    // endstream.
    AppendNumber(body_, content.size());
    body_ += " >>\nstream\n";
    body_ += content;
    body_ += "endstream";
    EndObject();
}

void PdfObjects::BeginObject(std::size_t number)
{
    // Offsets are stored in call order, and the xref lists them in that order, so objects must be
    // begun in number order.
    bodyOffsets_.push_back(body_.size());
    AppendNumber(body_, number);
    body_ += " 0 obj\n";
}

void PdfObjects::EndObject()
{
    body_ += "\nendobj\n";
}

std::string PdfObjects::Finish()
{
    std::string head = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> headOffsets;
    // Each head object is numbered by its position, so the order of the begin calls below sets
    // numbers 1 to 5.
    const auto begin = [&] {
        headOffsets.push_back(head.size());
        AppendNumber(head, headOffsets.size());
        head += " 0 obj\n";
    };
    const auto end = [&] { head += "\nendobj\n"; };

    begin();
    head += "<< /Type /Catalog /Pages 2 0 R >>";
    end();

    begin();
    head += "<< /Type /Pages /Kids [";
    for (std::size_t k = 0; k < pageCount_; ++k) {
        // Kids lists the page objects 6, 8, 10 and so on.
        AppendNumber(head, 6 + 2 * k);
        head += " 0 R ";
    }
    head += "] /Count ";
    AppendNumber(head, pageCount_);
    head += " >>";
    end();

    begin();
    head += "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    end();

    begin();
    head += "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>";
    end();

    // Object 5 exists without a logo too, so the page numbers never shift.
    begin();
    if (logo_) {
        head += "<< /Type /XObject /Subtype /Image /Width ";
        AppendNumber(head, static_cast<std::size_t>(logo_->width));
        head += " /Height ";
        AppendNumber(head, static_cast<std::size_t>(logo_->height));
        head += " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length ";
        AppendNumber(head, logo_->rgb.size());
        head += " >>\nstream\n";
        head.append(reinterpret_cast<const char*>(logo_->rgb.data()), logo_->rgb.size());
        head += "\nendstream";
    } else {
        head += "<< >>";
    }
    end();

    // body_ is moved out here, which spends the writer; inserting the head at 0 shifts every body
    // offset by head.size().
    std::string out = std::move(body_);
    out.insert(0, head);

    // Five head objects plus two per page: 3 pages give 11 objects, and Size 12 counts entry 0 as
    // well.
    const std::size_t objectCount = 5 + 2 * pageCount_;
    const std::size_t xrefOffset = out.size();
    out += "xref\n0 ";
    AppendNumber(out, objectCount + 1);
    // Entry 0 is the free entry with generation 65535 that begins the table.
    out += "\n0000000000 65535 f \n";
    const auto entry = [&out](std::size_t offset) {
        char line[32];
        // Each entry is exactly 20 bytes: a ten-digit offset, a space, the generation, a space, n,
        // a space and a LF.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    };
    for (const std::size_t offset : headOffsets)
        entry(offset);
    for (const std::size_t offset : bodyOffsets_)
        entry(head.size() + offset);
    out += "trailer\n<< /Size ";
    AppendNumber(out, objectCount + 1);
    out += " /Root 1 0 R >>\nstartxref\n";
    // startxref gives the byte offset of the xref keyword in the final file.
    AppendNumber(out, xrefOffset);
    out += "\n%%EOF\n";
    return out;
}

}  // namespace korvane
