#pragma once

namespace korvane {

// Whether the language in effect writes a decimal comma: English writes a
// point; German, Spanish, French and Italian a comma. The CSV texts choose
// their separator by it.
bool LanguageUsesDecimalComma();

}  // namespace korvane
