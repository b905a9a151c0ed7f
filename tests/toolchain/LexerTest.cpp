// The lexer's split of a line into tokens.

#include "Lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LexCase {
    const char* name;
    const char* line;
    std::vector<std::string> tokens;   // text of each token; numbers as written in decimal
};

void PrintTo(const LexCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string Shown(const hsp::Token& t)
{
    switch (t.kind) {
    case hsp::Token::Kind::Integer: return std::to_string(t.intValue);
    case hsp::Token::Kind::MacroParam: return "%" + (t.intValue == 0 ? t.text : std::to_string(t.intValue));
    case hsp::Token::Kind::String: return "\"" + t.text + "\"";
    default: return t.text;
    }
}

class LexerSplits : public testing::TestWithParam<LexCase> {};

TEST_P(LexerSplits, LinesIntoTokens)
{
    const auto& c = GetParam();
    hsp::Lexer lexer;
    std::vector<hsp::Token> tokens;
    std::string error;
    ASSERT_TRUE(lexer.Tokenize(c.line, tokens, error)) << error;
    ASSERT_FALSE(tokens.empty());
    EXPECT_EQ(tokens.back().kind, hsp::Token::Kind::End);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
        texts.push_back(Shown(tokens[i]));
    EXPECT_EQ(texts, c.tokens);
}

const LexCase kLines[] = {
    {"longest_mark_first", "a<<=1:b>>=2", {"a", "<<=", "1", ":", "b", ">>=", "2"}},
    {"two_character_marks", "a<=b>=c==d!=e&&f||g", {"a", "<=", "b", ">=", "c", "==", "d", "!=", "e", "&&", "f", "||", "g"}},
    {"compound_assignments", "a+=1-=2*=3/=4\\=5&=6|=7^=8",
     {"a", "+=", "1", "-=", "2", "*=", "3", "/=", "4", "\\=", "5", "&=", "6", "|=", "7", "^=", "8"}},
    {"increments_and_shifts", "a++:b--:c<<d>>e", {"a", "++", ":", "b", "--", ":", "c", "<<", "d", ">>", "e"}},
    {"single_marks", "(a,b).c{}#!<>&|^ =+-*/\\ x", {"(", "a", ",", "b", ")", ".", "c", "{", "}", "#", "!", "<", ">", "&", "|", "^", "=", "+", "-", "*", "/", "\\", "x"}},
    {"macro_parameters_in_a_define", "#define f(%1, %12) %1 + %12 * %101", {"#", "define", "f", "(", "%1", ",", "%12", ")", "%1", "+", "%12", "*", "%101"}},
    {"macro_codes_in_a_define", "#define w %tLoop *%i0 _v%P12 %c", {"#", "define", "w", "%tloop", "*", "%i0", "_v", "%p12", "%c"}},
    {"percent_is_binary_outside_a_define", "a = %101", {"a", "=", "5"}},
    {"text_in_braces", "mes {\"a\\tb\"} + \"c\"", {"mes", "\"a\tb\"", "+", "\"c\""}},
    {"numbers", "$ff 0x10 %101 'A' 12", {"255", "16", "5", "65", "12"}},
    {"names_lower_case", "Mes ABC@Hsp", {"mes", "abc@hsp"}},
    {"comments_end_the_line", "mes 1 ; mes 2", {"mes", "1"}},
    {"empty_line", "", {}},
    {"backslash_at_the_end_joins", "a = 1 + \\", {"a", "=", "1", "+"}},
};

INSTANTIATE_TEST_SUITE_P(Table, LexerSplits, testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LexerPieces, ContinuationAndOpenTextAreReportedForTheLoader)
{
    hsp::Lexer lexer;
    std::vector<hsp::Token> tokens;
    std::string error;
    ASSERT_TRUE(lexer.Tokenize("mes 1 + \\ ; the rest", tokens, error));
    EXPECT_EQ(lexer.ContinuationColumn(), 8);
    ASSERT_TRUE(lexer.Tokenize("a = b \\ c", tokens, error));
    EXPECT_EQ(lexer.ContinuationColumn(), -1);
    EXPECT_FALSE(lexer.Tokenize("mes 1 : mes {\"open", tokens, error));
    EXPECT_TRUE(lexer.InMultilineString());
    EXPECT_EQ(lexer.MultilineStringColumn(), 12);
    ASSERT_EQ(tokens.size(), 5u);   // mes 1 : mes End
}

} // namespace
