/*
 * Orders titles so that digit runs compare by numeric value and ASCII letters ignore case, while
 * other bytes compare as unsigned values.
 */
#include "core/natural_order.h"

namespace korvane {

namespace {

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

unsigned char Lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// End of the digit run that starts at `pos`.
std::size_t DigitRunEnd(const std::string& text, std::size_t pos)
{
    while (pos < text.size() && IsDigit(static_cast<unsigned char>(text[pos])))
        ++pos;
    return pos;
}

std::size_t SkipZeros(const std::string& text, std::size_t pos, std::size_t end)
{
    while (pos < end && text[pos] == '0')
        ++pos;
    return pos;
}

}  // namespace

bool NaturalLess(const std::string& a, const std::string& b)
{
    // An empty string comes before any non-empty one and is not less than another empty one.
    if (a.empty())
        return !b.empty();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        if (IsDigit(ca) && IsDigit(cb)) {
            const std::size_t endA = DigitRunEnd(a, i);
            const std::size_t endB = DigitRunEnd(b, j);
            const std::size_t numA = SkipZeros(a, i, endA);
            const std::size_t numB = SkipZeros(b, j, endB);
            // Leading zeros are skipped, so a shorter significant run is the smaller number:
            // "track 9" comes before "track 10" because 1 digit is fewer than 2. "007" and "7" are
            // equal, and the scan goes on after both runs.
            const std::size_t lengthA = endA - numA;
            const std::size_t lengthB = endB - numB;
            if (lengthA != lengthB)
                return lengthA < lengthB;
            const int order = a.compare(numA, lengthA, b, numB, lengthB);
            if (order != 0)
                return order < 0;
            i = endA;
            j = endB;
            continue;
        }
        const unsigned char la = Lower(ca);
        const unsigned char lb = Lower(cb);
        if (la != lb)
            return la < lb;
        ++i;
        ++j;
    }
    // After equal prefixes, the string with less left over comes first, so "ab" comes before
    // "abc". Equal leftovers give false.
    return a.size() - i < b.size() - j;
}

}  // namespace korvane
