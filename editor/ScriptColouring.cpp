#include "editor/ScriptColouring.h"

namespace {

// QChar holds one UTF-16 code unit, as char16_t does.
std::u16string_view Units(QStringView line)
{
    return {reinterpret_cast<const char16_t*>(line.utf16()), static_cast<std::size_t>(line.size())};
}

} // namespace

QColor ColourOf(ColourRole role)
{
    return QColor::fromRgb(StyleOf(role).argb);
}

std::vector<ColourSpan> ColourLine(QStringView line, LineState& state)
{
    return ScanColourLine(Units(line), state);
}

QString NameAt(QStringView line, int position)
{
    const std::u16string_view name = ScanNameAt(Units(line), position);
    return QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
}
