#pragma once

#include "PixelImage.h"

#include <array>
#include <optional>

namespace hsp {

/// The desktop colours syscolor picks by number. The numbers are those HSP3 programs were written
/// against (the system colour indexes of Windows, 0 to 30); each row also holds the colour a
/// runtime without a desktop to ask gives (test mode, the build without a GUI), so that a test run
/// draws the same on every machine. They are Windows' usual light-theme colours.
class SystemPalette {
public:
    struct Row {
        const char* role;
        Rgb fallback;
    };

    static constexpr std::array<Row, 31> kRows{{
        {"scroll bar", MakeRgb(0xC8, 0xC8, 0xC8)},
        {"desktop", MakeRgb(0x00, 0x00, 0x00)},
        {"active title bar", MakeRgb(0x99, 0xB4, 0xD1)},
        {"inactive title bar", MakeRgb(0xBF, 0xCD, 0xDB)},
        {"menu", MakeRgb(0xF0, 0xF0, 0xF0)},
        {"window", MakeRgb(0xFF, 0xFF, 0xFF)},
        {"window frame", MakeRgb(0x64, 0x64, 0x64)},
        {"menu text", MakeRgb(0x00, 0x00, 0x00)},
        {"window text", MakeRgb(0x00, 0x00, 0x00)},
        {"title text", MakeRgb(0x00, 0x00, 0x00)},
        {"active border", MakeRgb(0xB4, 0xB4, 0xB4)},
        {"inactive border", MakeRgb(0xF4, 0xF7, 0xFC)},
        {"application workspace", MakeRgb(0xAB, 0xAB, 0xAB)},
        {"selection", MakeRgb(0x00, 0x78, 0xD7)},
        {"selected text", MakeRgb(0xFF, 0xFF, 0xFF)},
        {"button face", MakeRgb(0xF0, 0xF0, 0xF0)},
        {"button shadow", MakeRgb(0xA0, 0xA0, 0xA0)},
        {"disabled text", MakeRgb(0x6D, 0x6D, 0x6D)},
        {"button text", MakeRgb(0x00, 0x00, 0x00)},
        {"inactive title text", MakeRgb(0x00, 0x00, 0x00)},
        {"button highlight", MakeRgb(0xFF, 0xFF, 0xFF)},
        {"dark shadow", MakeRgb(0x69, 0x69, 0x69)},
        {"light", MakeRgb(0xE3, 0xE3, 0xE3)},
        {"tooltip text", MakeRgb(0x00, 0x00, 0x00)},
        {"tooltip", MakeRgb(0xFF, 0xFF, 0xE1)},
        // Unused by Windows; it answers black.
        {"unused", MakeRgb(0x00, 0x00, 0x00)},
        {"link", MakeRgb(0x00, 0x66, 0xCC)},
        {"active title gradient", MakeRgb(0xB9, 0xD1, 0xEA)},
        {"inactive title gradient", MakeRgb(0xD7, 0xE4, 0xF2)},
        {"menu selection", MakeRgb(0x00, 0x78, 0xD7)},
        {"menu bar", MakeRgb(0xF0, 0xF0, 0xF0)},
    }};

    static constexpr int Count() { return static_cast<int>(kRows.size()); }
    /// The fixed colour of index, or nothing when index is none of the palette's.
    static constexpr std::optional<Rgb> Fallback(int index)
    {
        if (index < 0 || index >= Count())
            return std::nullopt;
        return kRows[static_cast<std::size_t>(index)].fallback;
    }
};

} // namespace hsp
