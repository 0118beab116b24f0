/*
 * Picks a point or a comma: a language choice from 1 to 5 decides, with 1 meaning a point;
 * otherwise only system language 0 writes a point.
 */
#include "core/decimal_comma.h"

#include "i18n/language.h"

namespace korvane {

bool LanguageUsesDecimalComma()
{
    const unsigned choice = LanguageChoice.load();
    if (choice >= 1 && choice <= 5)
        return choice != 1;
    int system = SystemLanguage.load();
    if (system < 0)
        system = DetectSystemLanguage();
    return system != 0;
}

}  // namespace korvane
