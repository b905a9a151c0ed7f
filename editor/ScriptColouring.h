#pragma once

#include <QColor>
#include <QStringView>

#include <array>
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

/// One coloured stretch of a line: from start, length characters.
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

/// The colour of each role on the editor's black background; every one keeps a contrast of at
/// least 4.5:1 against black, so that text in it stays easy to read.
inline constexpr std::array<QRgb, 8> kRoleColours{
    0xff6cb6ff, // Command: blue
    0xff56d4dd, // Function: cyan
    0xffffa657, // Command3D: orange
    0xffd2a8ff, // Preprocessor: lilac
    0xfff2cc60, // String: yellow
    0xffb5e08c, // Number: pale green
    0xff8b949e, // Comment: grey
    0xffff7b9c, // Label: pink
};

/// The colour of a role.
QColor ColourOf(ColourRole role);

/// The coloured stretches of one line of a script, in order; characters in none of them keep
/// the editor's own colour. state comes in as the previous line left it and goes out as this
/// one leaves it.
std::vector<ColourSpan> ColourLine(QStringView line, LineState& state);

/// The name at a position of a line: the word the position stands in or just after, without
/// a name space after '@'; empty when it stands beside no name.
QString NameAt(QStringView line, int position);
