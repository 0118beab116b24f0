/*
 * Turns ReportData into a PDF by laying out text from the top of each A4 page down. A falling
 * baseline y_, in points, tracks where the next item goes. WritePdfReport checks the logo,
 * estimates the output size and runs PdfLayout::Build. Build draws the title block, the table
 * header, each row, the totals and the per-person lines, and starts a new page when the next item
 * would drop below its limit. Each page is built in one string that EndPage hands to
 * PdfObjects::AddPage and then clears. PdfObjects::Finish runs only after Build, because the pages
 * are stored there.
 */
#include "reports/pdf_report.h"

#include <algorithm>

#include "core/format.h"
#include "i18n/translate.h"
#include "files/fixed_number.h"
#include "reports/pdf_objects.h"
#include "reports/pdf_text.h"

namespace korvane {
namespace {

// A4 in points; the text block runs from kLeft to kRight.
constexpr double kLeft = 50;
constexpr double kRight = 545;
constexpr double kValueX = 130;
constexpr double kPersonX = 118;
constexpr double kStartX = 220;
constexpr double kEndX = 260;
constexpr double kDurationRight = 360;
constexpr double kHoursRight = 420;
constexpr double kTopOfLaterPages = 790;
// A row whose baseline would fall below this goes to a new page.
constexpr double kRowBreakY = 110;
// The lowest point a row reaches (one begun at 110 with a comment draws its
// rule at 92); the totals and per-person lines keep above it too.
constexpr double kBottomMargin = 92;
constexpr std::size_t kPersonCodePoints = 18;
constexpr std::size_t kCommentCodePoints = 85;

constexpr double kTableSize = 9.5;
// Heavy rules go under the table header and above the total line, light rules under each row.
constexpr double kHeavyGrey = 0.2;
constexpr double kHeavyWidth = 0.8;
constexpr double kLightGrey = 0.86;
constexpr double kLightWidth = 0.5;

bool LogoIsValid(const LogoImage& logo)
{
    // Needs exactly three bytes per pixel; the product is taken in unsigned long long so large
    // sizes cannot overflow, and a 100 by 40 logo needs 12000 bytes.
    return logo.width >= 1 && logo.height >= 1 &&
           static_cast<unsigned long long>(logo.width) * static_cast<unsigned long long>(logo.height) * 3 ==
               logo.rgb.size();
}

// Lays the report out page by page into one reused content buffer, handing
// each finished page to the file's objects.
class PdfLayout {
public:
    PdfLayout(const ReportData& report, PdfObjects& objects)
        : report_(report), objects_(objects), comma_(report.decimalComma)
    {
    }

    void Build(bool drawLogo)
    {
        if (drawLogo)
            AppendLogo();
        PdfText(content_, Translate("Work Report"), true, kLeft, 780, 22, 0);
        // Info rows start at 750 and step 16 each.
        y_ = 750;
        PdfInfoRow("Project", report_.projectName.empty() ? std::string("-") : report_.projectName, true);
        PdfInfoRow("Hourly rate", FormatAmount(comma_, report_.hourlyRate) + " " + report_.reportCurrency + " / h",
                   false);
        // The budget line appears only for a positive budget.
        if (report_.budgetHours > 0)
            PdfInfoRow("Time budget", FormatAmount(comma_, report_.budgetHours) + " h", false);
        PdfInfoRow("Created", report_.created, false);
        // With a budget, four info rows leave y at 686, the header sits at 668 and the first row
        // at 646.
        y_ -= 18;
        PdfTableHeader();

        for (const ReportRow& row : report_.rows)
            AppendRow(row);
        AppendTotals();
        AppendPersons();
        // The last page is ended here, because only NewPage ends pages before this; a report with
        // no rows still gets one page.
        EndPage();
    }

private:
    void PdfInfoRow(const char* key, const std::string& value, bool bold)
    {
        PdfPlainText(content_, Translate(key), kLeft, y_, 10, 0.45);
        PdfText(content_, value, bold, kValueX, y_, 11, 0);
        y_ -= 16;
    }

    void PdfTableHeader()
    {
        PdfText(content_, Translate("Date"), true, kLeft, y_, kTableSize, 0);
        PdfText(content_, Translate("Person"), true, kPersonX, y_, kTableSize, 0);
        PdfText(content_, Translate("Start"), true, kStartX, y_, kTableSize, 0);
        PdfText(content_, Translate("End"), true, kEndX, y_, kTableSize, 0);
        RightText(Translate("Duration"), true, kDurationRight, kTableSize);
        RightText(Translate("Hours"), true, kHoursRight, kTableSize);
        RightText(std::string(Translate("Amount")) + " (" + report_.reportCurrency + ")", true, kRight, kTableSize);
        // The heavy rule is 7 below the header's baseline, and the first row is 22 below it.
        y_ -= 7;
        PdfRule(content_, kHeavyGrey, kHeavyWidth, kLeft, kRight, y_);
        y_ -= 15;
    }

    void RightText(std::string_view text, bool bold, double rightEdge, double size)
    {
        // Right-aligns by moving left by the text's width, taken as PdfTextWidth times the size
        // over 1000.
        PdfText(content_, text, bold, rightEdge - PdfTextWidth(text) * size / 1000, y_, size, 0);
    }

    void AppendLogo()
    {
        const LogoImage& logo = report_.logo;
        // Fits the logo within 150 by 60 points and keeps its ratio: a 300 by 60 image gets scale
        // 0.5 and is drawn 150 by 30.
        const double scale = std::min(60.0 / logo.height, 150.0 / logo.width);
        const double width = logo.width * scale;
        const double height = logo.height * scale;
        content_ += "q ";
        AppendFixed(content_, width, 2);
        content_ += " 0 0 ";
        AppendFixed(content_, height, 2);
        content_ += ' ';
        // The cm matrix maps the image's unit square to width by height, with its right edge at
        // kRight and its top at 800.
        AppendPdfPoint(content_, kRight - width, 800 - height);
        content_ += " cm /Logo Do Q\n";
    }

    void EndPage()
    {
        // The footer goes at y 40 on every page, the first page and those from NewPage alike.
        PdfPlainText(content_, report_.footer, kLeft, 40, 8, 0.55);
        objects_.AddPage(content_);
        // Clearing keeps the buffer's capacity for the next page.
        content_.clear();
    }

    // Later pages repeat only the table header; the first row goes at 768.
    void NewPage()
    {
        EndPage();
        y_ = kTopOfLaterPages;
        PdfTableHeader();
    }

    void AppendRow(const ReportRow& row)
    {
        // The check comes before drawing: a row at y 112 is drawn here and leaves y at 92, or 80
        // with a comment, so the next row breaks the page.
        if (y_ < kRowBreakY)
            NewPage();
        PdfPlainText(content_, row.date, kLeft, y_, kTableSize, 0);
        PdfPlainText(content_, PdfCutText(row.person, kPersonCodePoints), kPersonX, y_, kTableSize, 0);
        PdfPlainText(content_, row.startText, kStartX, y_, kTableSize, 0);
        PdfPlainText(content_, row.endText, kEndX, y_, kTableSize, 0);
        RightText(row.durationText, false, kDurationRight, kTableSize);
        RightText(FormatAmount(comma_, row.hours), false, kHoursRight, kTableSize);
        RightText(FormatAmount(comma_, row.amount), false, kRight, kTableSize);
        if (!row.comment.empty()) {
            y_ -= 12;
            PdfPlainText(content_, PdfCutText(row.comment, kCommentCodePoints), kPersonX, y_, 8.5, 0.4);
        }
        PdfRule(content_, kLightGrey, kLightWidth, kLeft, kRight, y_ - 6);
        y_ -= 20;
    }

    void AppendTotals()
    {
        // The total line sits 6 below y; it must not sink into the footer.
        if (y_ - 6 < kBottomMargin)
            NewPage();
        // After a row that began at 500, y is 480, so this rule lands at 489 and the totals
        // baseline at 474.
        PdfRule(content_, kHeavyGrey, kHeavyWidth, kLeft, kRight, y_ + 9);
        y_ -= 6;
        constexpr double size = 11;
        PdfText(content_, Translate("Total"), true, kLeft, y_, size, 0);
        RightText(report_.totalDuration, true, kDurationRight, size);
        RightText(FormatAmount(comma_, report_.totalHours), true, kHoursRight, size);
        RightText(FormatAmount(comma_, report_.totalAmount) + " " + report_.reportCurrency, true, kRight, size);
    }

    void AppendPersons()
    {
        // Without persons nothing is drawn, not even the heading.
        if (report_.persons.empty())
            return;
        // The heading moves with its first person line rather than stand alone.
        y_ -= 28;
        // Room is needed for the heading at y and the first person line at y - 16.
        if (y_ - 16 < kBottomMargin)
            NewPage();
        PdfText(content_, Translate("Per person"), true, kLeft, y_, 10, 0);
        y_ -= 16;
        for (const PersonTotal& person : report_.persons) {
            // A line at exactly 92 still fits; lines step 14 apart.
            if (y_ < kBottomMargin)
                NewPage();
            PdfPlainText(content_, person.name, kLeft, y_, kTableSize, 0);
            RightText(FormatAmount(comma_, person.hours) + " h", false, kHoursRight, kTableSize);
            // The amount is this person's hours times the hourly rate, not a sum of the rows'
            // amounts.
            RightText(FormatAmount(comma_, person.hours * report_.hourlyRate) + " " + report_.reportCurrency, false,
                      kRight, kTableSize);
            y_ -= 14;
        }
    }

    const ReportData& report_;
    PdfObjects& objects_;
    const bool comma_;
    std::string content_;
    double y_ = 0;
};

}  // namespace

std::string WritePdfReport(const ReportData& report)
{
    const bool logoValid = LogoIsValid(report.logo);
    // Only a reserve: 4096 for the title block, 200 per person, and 600 per row plus its comment.
    std::size_t expected = 4096 + report.persons.size() * 200;
    for (const ReportRow& row : report.rows)
        expected += 600 + row.comment.size();
    // An invalid logo is not passed on, so object 5 is an empty dictionary and Build draws no
    // image.
    PdfObjects objects(logoValid ? &report.logo : nullptr, expected);
    PdfLayout(report, objects).Build(logoValid);
    return objects.Finish();
}

}  // namespace korvane
