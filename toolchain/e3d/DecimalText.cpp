#include "DecimalText.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <string>

namespace e3d {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t SkipDigits(std::string_view text, std::size_t at)
{
    while (at < text.size() && IsDigit(text[at])) {
        ++at;
    }
    return at;
}

// The shape is checked here, so that the stream below never sees text it would read only in
// part (it skips blanks, and stops quietly at the first character it does not know).
bool IsDecimal(std::string_view text)
{
    // One '+' may stand before the number, and a '-' after it: the readers took the number
    // after a '+' as it came, so "+-1" has always read as -1 and still does.
    std::size_t at = 0;
    if (at < text.size() && text[at] == '+') {
        ++at;
    }
    if (at < text.size() && text[at] == '-') {
        ++at;
    }
    const std::size_t wholeStart = at;
    at = SkipDigits(text, at);
    std::size_t digits = at - wholeStart;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fractionStart = ++at;
        at = SkipDigits(text, at);
        digits += at - fractionStart;
    }
    if (digits == 0) {
        return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
            ++at;
        }
        const std::size_t exponentStart = at;
        at = SkipDigits(text, at);
        if (at == exponentStart) {
            return false;
        }
    }
    return at == text.size();
}

} // namespace

bool DecimalText::Read(std::string_view text, double& value)
{
    if (!IsDecimal(text)) {
        return false;
    }
    // The classic locale's stream reads the nearest double, as strtod does under "C".
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double read = 0.0;
    in >> read;
    if (in.fail() || !std::isfinite(read)) {
        return false;
    }
    value = read;
    return true;
}

} // namespace e3d
