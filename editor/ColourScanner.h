#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

/// What a stretch of script text is, for its colour.
enum class ColourRole {
    Command,      ///< a command or keyword of the language
    Function,     ///< a function or system variable of the language
    Command3D,    ///< a command of the 3D layer
    Preprocessor, ///< a #line (#include, #module, #deffunc, ...)
    String,       ///< a text literal, "..." or {"..."}, or a character literal '...'
    Number,       ///< a number literal
    Comment,      ///< ; and // to the end of the line, /* ... */
    Label,        ///< *name
};

/// How a role looks, for both faces: the desktop paints the colour, the page names its class
/// after the name and gives it the colour.
struct ColourRoleStyle {
    ColourRole role;
    std::string_view name;
    std::uint32_t argb;
};

/// The colour of each role on the editor's black background, in the order of ColourRole; every
/// one keeps a contrast of at least 4.5:1 against black, so that text in it stays easy to read.
inline constexpr std::array<ColourRoleStyle, 8> kColourRoleStyles{{
    {ColourRole::Command, "command", 0xff6cb6ff},           // blue
    {ColourRole::Function, "function", 0xff56d4dd},         // cyan
    {ColourRole::Command3D, "command3d", 0xffffa657},       // orange
    {ColourRole::Preprocessor, "preprocessor", 0xffd2a8ff}, // lilac
    {ColourRole::String, "string", 0xfff2cc60},             // yellow
    {ColourRole::Number, "number", 0xffb5e08c},             // pale green
    {ColourRole::Comment, "comment", 0xff8b949e},           // grey
    {ColourRole::Label, "label", 0xffff7b9c},               // pink
}};

/// The style of a role.
const ColourRoleStyle& StyleOf(ColourRole role);

/// One coloured stretch of a line: from start, length UTF-16 code units.
struct ColourSpan {
    int start;
    int length;
    ColourRole role;
    friend bool operator==(const ColourSpan&, const ColourSpan&) = default;
};

/// What a line leaves open for the next one.
enum class LineState : int {
    Normal = 0,
    InBlockComment = 1, ///< inside /* ... */
    InLongString = 2,   ///< inside {" ... "}
    InPreprocessor = 3, ///< a #line that ends with a backslash goes on
};

/// The coloured stretches of one line of a script (UTF-16, as both editors hold their text), in
/// order; characters in none of them keep the editor's own colour. state comes in as the
/// previous line left it and goes out as this one leaves it. Which names are the language's
/// comes from the toolchain's registry of built-in names.
std::vector<ColourSpan> ScanColourLine(std::u16string_view line, LineState& state);

/// The name at a position of a line: the word the position stands in or just after, without
/// a name space after '@'; empty when it stands beside no name. A view into line.
std::u16string_view ScanNameAt(std::u16string_view line, int position);

/// What a code unit above ASCII is to the colouring (ASCII and surrogates: Other), from the
/// Unicode general categories: letters start names, numbers go on with them, spaces part them.
enum class CharacterClass : std::uint8_t { Other, Letter, Number, Space };
CharacterClass ClassOfScriptCharacter(char16_t c);

/// The coloured stretches of the lines of a whole text (lines ended by LF) that meet the range
/// from to to, with starts counted from the text's start: what an editor that shows part of a
/// long script needs. The lines before the range are scanned too, for what they leave open.
std::vector<ColourSpan> ScanColourText(std::u16string_view text, std::size_t from, std::size_t to);
