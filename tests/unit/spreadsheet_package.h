#pragma once

// Album tables as a spreadsheet program saves them, built in the tests: the
// package around a data sheet, with shared strings.

#include <string>
#include <string_view>

#include "tests/unit/zip_fixture.h"

namespace korvane::testing {

// A package as spreadsheet programs save it, with our data sheet: its shared
// strings and the sheet's XML as given.
inline std::string SpreadsheetPackage(const std::string& sharedStrings, const std::string& sheetData)
{
    const std::string relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    return DeflatedZip({
        {"_rels/.rels", "<Relationships><Relationship Id=\"rId1\" Type=\"" + relationships +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<workbook xmlns:r=\"" + relationships +
                                "\"><sheets><sheet name=\"korvane\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"" + relationships +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + relationships +
             "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/sharedStrings.xml", "<sst>" + sharedStrings + "</sst>"},
        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"},
    });
}

inline std::string Repeated(std::string_view piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

}  // namespace korvane::testing
