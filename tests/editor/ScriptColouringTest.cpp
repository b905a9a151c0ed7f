#include "editor/ScriptColouring.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// One letter per role, '.' for a character that keeps the editor's own colour.
char LetterOf(ColourRole role)
{
    switch (role) {
    case ColourRole::Command: return 'c';
    case ColourRole::Function: return 'f';
    case ColourRole::Command3D: return '3';
    case ColourRole::Preprocessor: return 'p';
    case ColourRole::String: return 's';
    case ColourRole::Number: return 'n';
    case ColourRole::Comment: return 'k';
    case ColourRole::Label: return 'l';
    }
    return '?';
}

// The line's colours as a picture: one letter per character of the line.
std::string Picture(const QString& line, LineState& state)
{
    std::string picture(static_cast<std::size_t>(line.size()), '.');
    for (const ColourSpan& span : ColourLine(line, state)) {
        EXPECT_GE(span.start, 0);
        EXPECT_LE(span.start + span.length, line.size()) << "a span past the line's end";
        for (int i = span.start; i < span.start + span.length && i < line.size(); ++i) {
            EXPECT_EQ(picture[static_cast<std::size_t>(i)], '.') << "two spans over character " << i;
            picture[static_cast<std::size_t>(i)] = LetterOf(span.role);
        }
    }
    return picture;
}

// A case of tests/editor/colouring-lines.txt, the table of lines both editors colour alike.
struct LinesCase {
    std::string name;
    std::vector<std::string> lines;    // UTF-8
    std::vector<std::string> pictures; // one letter per UTF-16 code unit of the line
};

void PrintTo(const LinesCase& row, std::ostream* out)
{
    *out << row.name;
}

std::vector<LinesCase> ReadLinesCases()
{
    std::vector<LinesCase> cases;
    std::ifstream file(MORSILO_COLOURING_LINES);
    std::string text;
    while (std::getline(file, text)) {
        if (text.starts_with("= "))
            cases.push_back({text.substr(2), {}, {}});
        else if (text.starts_with("> ") && !cases.empty())
            cases.back().lines.push_back(text.substr(2));
        else if (text.starts_with("| ") && !cases.empty())
            cases.back().pictures.push_back(text.substr(2));
    }
    return cases;
}

TEST(ColourLinesTableTest, TheTableIsReadable)
{
    const std::vector<LinesCase> cases = ReadLinesCases();
    ASSERT_FALSE(cases.empty()) << MORSILO_COLOURING_LINES;
    for (const LinesCase& row : cases) {
        EXPECT_FALSE(row.lines.empty()) << row.name;
        EXPECT_EQ(row.lines.size(), row.pictures.size()) << row.name;
    }
}

class ColourLinesTest : public ::testing::TestWithParam<LinesCase> {};

// Each character gets the colour of what it is, and what one line leaves open colours the
// next, as the highlighter hands it on.
TEST_P(ColourLinesTest, EachCharacterGetsTheColourOfWhatItIs)
{
    const LinesCase& row = GetParam();
    ASSERT_EQ(row.lines.size(), row.pictures.size());
    LineState state = LineState::Normal;
    for (std::size_t i = 0; i < row.lines.size(); ++i)
        EXPECT_EQ(Picture(QString::fromStdString(row.lines[i]), state), row.pictures[i]) << "line " << i << ": " << row.lines[i];
    EXPECT_EQ(state, LineState::Normal) << "closed by the last line";
}

INSTANTIATE_TEST_SUITE_P(Rows, ColourLinesTest, ::testing::ValuesIn(ReadLinesCases()),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return info.param.name; });

// The colouring parts names by Unicode's classes without asking Qt; they must agree with
// what QChar says of every code unit, or the two faces would part words differently.
TEST(CharacterClassTest, AgreesWithQtForEveryCodeUnit)
{
    int differences = 0;
    for (char32_t unit = 0x80; unit <= 0xffff; ++unit) {
        const QChar c(static_cast<char16_t>(unit));
        const CharacterClass expected = c.isLetter() ? CharacterClass::Letter
                                        : c.isNumber() ? CharacterClass::Number
                                        : c.isSpace() ? CharacterClass::Space
                                                      : CharacterClass::Other;
        const CharacterClass actual = ClassOfScriptCharacter(static_cast<char16_t>(unit));
        if (actual != expected && ++differences <= 10)
            ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(unit) << ": " << static_cast<int>(actual)
                          << " against Qt's " << static_cast<int>(expected);
    }
    EXPECT_EQ(differences, 0);
}

TEST(ColourLineStateTest, AnOpenCommentOrTextIsHandedOn)
{
    LineState state = LineState::Normal;
    ColourLine(u"mes /* open", state);
    EXPECT_EQ(state, LineState::InBlockComment);
    state = LineState::Normal;
    ColourLine(u"s = {\"open", state);
    EXPECT_EQ(state, LineState::InLongString);
    state = LineState::Normal;
    ColourLine(u"#define A \\", state);
    EXPECT_EQ(state, LineState::InPreprocessor);
    state = LineState::Normal;
    ColourLine(u"mes \"a\\\" ; \\", state);
    EXPECT_EQ(state, LineState::Normal) << "a backslash in a text carries no #line on";
}

// Lines made of the marks that open and close things, in every order: the spans always lie
// inside the line, in order, without overlapping, and every state comes out as one of its own.
TEST(ColourLineStateTest, ArbitraryLinesGiveOrderedSpansInsideTheLine)
{
    const QString alphabet = QStringLiteral("\"'{}/*;\\#@$%01xe.:, \tabE3DSetPosmes日ａ");
    std::mt19937 random(18);
    LineState state = LineState::Normal;
    for (int n = 0; n < 3000; ++n) {
        QString line;
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i)
            line += alphabet[static_cast<qsizetype>(random() % alphabet.size())];
        int end = 0;
        for (const ColourSpan& span : ColourLine(line, state)) {
            ASSERT_GE(span.start, end) << line.toStdString();
            ASSERT_GT(span.length, 0) << line.toStdString();
            end = span.start + span.length;
            ASSERT_LE(end, line.size()) << line.toStdString();
        }
        ASSERT_GE(static_cast<int>(state), static_cast<int>(LineState::Normal));
        ASSERT_LE(static_cast<int>(state), static_cast<int>(LineState::InPreprocessor));
    }
}

// WCAG relative luminance of an sRGB colour.
double Luminance(const QColor& colour)
{
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(RoleColourTest, EveryColourReadsWellOnBlackAndNoTwoRolesLookAlike)
{
    const QColor black(Qt::black);
    for (std::size_t i = 0; i < kColourRoleStyles.size(); ++i) {
        const QColor colour = ColourOf(static_cast<ColourRole>(i));
        EXPECT_GE(Contrast(colour, black), 4.5) << "role " << i << " " << colour.name().toStdString();
        for (std::size_t j = i + 1; j < kColourRoleStyles.size(); ++j)
            EXPECT_NE(colour, ColourOf(static_cast<ColourRole>(j))) << "roles " << i << " and " << j;
    }
}

struct NameCase {
    const char* name;
    const char* line;
    int position;
    const char* expected;
};

void PrintTo(const NameCase& row, std::ostream* out)
{
    *out << row.name;
}

class NameAtTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameAtTest, FindsTheNameThePositionStandsInOrAfter)
{
    const NameCase& row = GetParam();
    EXPECT_EQ(NameAt(QString::fromUtf8(row.line), row.position).toStdString(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, NameAtTest, ::testing::Values(
    NameCase{"at_the_start", "mes \"a\"", 0, "mes"},
    NameCase{"inside", "\tE3DSigLoad p", 5, "E3DSigLoad"},
    NameCase{"just_after", "mes \"a\"", 3, "mes"},
    NameCase{"on_the_at_of_a_name_space", "E3DWaitbyFPS@ p1", 12, "E3DWaitbyFPS"},
    NameCase{"after_the_at", "E3DWaitbyFPS@ p1", 13, "E3DWaitbyFPS"},
    NameCase{"before_a_dot", "hsid.0", 4, "hsid"},
    NameCase{"digits_are_no_name", "a = 10", 5, ""},
    NameCase{"element_number", "hsid.0", 5, ""},
    NameCase{"spaces_only", "   ", 1, ""},
    NameCase{"empty_line", "", 0, ""},
    NameCase{"past_the_end", "mes", 99, "mes"},
    NameCase{"japanese_name", "x = 位置", 5, "位置"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

} // namespace
