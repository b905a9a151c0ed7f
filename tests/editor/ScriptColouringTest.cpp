#include "editor/ScriptColouring.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>
#include <cmath>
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

struct LineCase {
    const char* name;
    const char* line;    // UTF-8
    const char* picture; // one letter per character (not per byte) of the line
};

void PrintTo(const LineCase& row, std::ostream* out)
{
    *out << row.name;
}

class ColourLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ColourLineTest, EachCharacterGetsTheColourOfWhatItIs)
{
    const LineCase& row = GetParam();
    LineState state = LineState::Normal;
    EXPECT_EQ(Picture(QString::fromUtf8(row.line), state), row.picture) << row.line;
    EXPECT_EQ(state, LineState::Normal) << "a single line leaves nothing open";
}

INSTANTIATE_TEST_SUITE_P(Rows, ColourLineTest, ::testing::Values(
    LineCase{"command_string_comment", "mes \"hi\" ; note", "ccc.ssss.kkkkkk"},
    LineCase{"print_is_mes", "print 1", "ccccc.n"},
    LineCase{"letter_case_ignored", "MES \"a\"", "ccc.sss"},
    LineCase{"misspelt_command_stays_plain", "mess \"a\"", ".....sss"},
    LineCase{"misspelt_3d_command_stays_plain", "E3DSigLod pathbuf.0, hsid(0)", "..................n.......n."},
    LineCase{"command_3d_with_numbers", "E3DSetPos hsid(0), 0.0, 1.5e3, -2", "333333333......n...nnn..nnnnn...n"},
    LineCase{"function_and_system_variable", "a = rnd(10) + cnt", "....fff.nn....fff"},
    LineCase{"keyword_and_label_after_goto", "if a = 1 : goto *main", "cc.....n...cccc.lllll"},
    LineCase{"label_at_line_start", "*main", "lllll"},
    LineCase{"indented_label", "\t*bye", ".llll"},
    LineCase{"multiplication_is_no_label", "a = b*c", "......."},
    LineCase{"number_times_name_is_no_label", "a = 2*c", "....n.."},
    LineCase{"bracket_times_name_is_no_label", "a = (b)*c", "........."},
    LineCase{"label_after_gosub", "gosub *bye", "ccccc.llll"},
    LineCase{"label_after_a_comma_of_a_command_the_script_made", "ask \"OK\", *ok", "....ssss..lll"},
    LineCase{"anonymous_labels", "*@ : goto *@b", "ll...cccc.lll"},
    LineCase{"include", "#include \"e3dhsp3.as\"", "pppppppp.ssssssssssss"},
    LineCase{"words_of_a_hash_line_are_not_commands", "#deffunc waitbyfps int p1, var fps",
             "pppppppp.ppppppppp.ppp.ppp.ppp.ppp"},
    LineCase{"hash_line_number_and_comment", "#const global null 0 ; none", "pppppp.pppppp.pppp.n.kkkkkk"},
    LineCase{"cmd_line", "#cmd E3DInit $01", "pppp.ppppppp.nnn"},
    LineCase{"indented_hash_line", "\t#module", ".ppppppp"},
    LineCase{"hash_inside_a_text", "mes \"#\"", "ccc.sss"},
    LineCase{"escaped_quote", "mes \"a\\\"b\" : mes 1", "ccc.ssssss...ccc.n"},
    LineCase{"semicolon_inside_a_text", "mes \"a;b\"", "ccc.sssss"},
    LineCase{"double_slash_comment", "x = 1 // one", "....n.kkkkkk"},
    LineCase{"character_literal", "c = 'A'", "....sss"},
    LineCase{"semicolon_character", "c = ';'", "....sss"},
    LineCase{"hex_and_binary", "a = $FF + 0x1f + %101", "....nnn...nnnn...nnnn"},
    LineCase{"array_element_after_a_dot", "hsid.5 = 0", ".....n...n"},
    LineCase{"digits_inside_a_name", "scid1 = 0", "........n"},
    LineCase{"global_name_space", "E3DWaitbyFPS@ p1, fps", "3333333333333........"},
    LineCase{"language_name_space", "mes@hsp \"a\"", "ccccccc.sss"},
    LineCase{"module_name_space_is_not_the_languages", "mes@mine \"a\"", ".........sss"},
    LineCase{"japanese_comment", "; 日本語", "kkkkk"},
    LineCase{"japanese_name", "位置 = 1", ".....n"},
    LineCase{"block_comment_inside_a_line", "a /* b */ = 1", "..kkkkkkk...n"},
    LineCase{"repeat_loop", "repeat 3 : loop", "cccccc.n...cccc"},
    LineCase{"names_the_script_made_stay_plain", "waitbyfps 60, chkfps1", "..........nn........."},
    LineCase{"unclosed_text_runs_to_the_end", "mes \"abc", "ccc.ssss"},
    LineCase{"empty_line", "", ""}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

struct LinesCase {
    const char* name;
    std::vector<const char*> lines;
    std::vector<const char*> pictures;
};

void PrintTo(const LinesCase& row, std::ostream* out)
{
    *out << row.name;
}

class ColourLinesTest : public ::testing::TestWithParam<LinesCase> {};

// What one line leaves open colours the next, as the highlighter hands it on.
TEST_P(ColourLinesTest, OpenCommentsTextsAndHashLinesCarryOn)
{
    const LinesCase& row = GetParam();
    ASSERT_EQ(row.lines.size(), row.pictures.size());
    LineState state = LineState::Normal;
    for (std::size_t i = 0; i < row.lines.size(); ++i)
        EXPECT_EQ(Picture(QString::fromUtf8(row.lines[i]), state), row.pictures[i]) << "line " << i;
    EXPECT_EQ(state, LineState::Normal) << "closed by the last line";
}

INSTANTIATE_TEST_SUITE_P(Rows, ColourLinesTest, ::testing::Values(
    LinesCase{"block_comment", {"a /* start", "still */ mes", "mes"}, {"..kkkkkkkk", "kkkkkkkk.ccc", "ccc"}},
    LinesCase{"block_comment_over_an_empty_line", {"/*", "", "mes */ mes"}, {"kk", "", "kkkkkk.ccc"}},
    LinesCase{"long_text", {"s = {\"one", "two\"} : mes"}, {"....sssss", "sssss...ccc"}},
    LinesCase{"hash_line_goes_on_after_a_backslash", {"#define X 1 + \\", "2 + \\", "3", "mes"},
              {"ppppppp.p.n.p..", "n.p..", "n", "ccc"}},
    LinesCase{"unclosed_text_stays_on_its_line", {"mes \"abc", "mes"}, {"ccc.ssss", "ccc"}}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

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
    for (std::size_t i = 0; i < kRoleColours.size(); ++i) {
        const QColor colour = ColourOf(static_cast<ColourRole>(i));
        EXPECT_GE(Contrast(colour, black), 4.5) << "role " << i << " " << colour.name().toStdString();
        for (std::size_t j = i + 1; j < kRoleColours.size(); ++j)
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
