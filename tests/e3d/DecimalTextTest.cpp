#include "DecimalText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

namespace e3d {
namespace {

struct DecimalCase {
    const char* name;
    const char* text;
    bool read;
    double value;
};

// Numbers as model and motion files write them, and the texts the readers refused before.
const DecimalCase kDecimalCases[] = {
    {"Whole", "12", true, 12.0},
    {"Negative", "-3.25", true, -3.25},
    {"LeadingPlus", "+0.5", true, 0.5},
    {"PlusThenMinus", "+-1", true, -1.0},
    {"PointFirst", ".75", true, 0.75},
    {"PointLast", "4.", true, 4.0},
    {"Exponent", "1.5e3", true, 1500.0},
    {"NegativeExponent", "25E-2", true, 0.25},
    {"NearestDouble", "0.1", true, 0.1},
    {"LongFraction", "3.14159265358979323846264338327950288", true, 3.141592653589793},
    {"Empty", "", false, 0.0},
    {"PointOnly", ".", false, 0.0},
    {"SignOnly", "-", false, 0.0},
    {"TwoPluses", "++1", false, 0.0},
    {"MinusThenPlus", "-+1", false, 0.0},
    {"LeadingBlank", " 1", false, 0.0},
    {"TrailingBlank", "1 ", false, 0.0},
    {"Comma", "1,5", false, 0.0},
    {"ExponentWithoutDigits", "1e", false, 0.0},
    {"ExponentSignOnly", "1e+", false, 0.0},
    {"Hexadecimal", "0x10", false, 0.0},
    {"Infinity", "inf", false, 0.0},
    {"NotANumber", "nan", false, 0.0},
    {"TooLarge", "1e400", false, 0.0},
    {"TrailingLetter", "2.5f", false, 0.0},
};

class DecimalTextTest : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalTextTest, ReadsWholeFiniteDecimalsOnly)
{
    const DecimalCase& c = GetParam();
    double value = -999.0;
    ASSERT_EQ(DecimalText::Read(c.text, value), c.read);
    if (c.read) {
        EXPECT_EQ(value, c.value);
    } else {
        EXPECT_EQ(value, -999.0) << "a refused text leaves the value alone";
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, DecimalTextTest, ::testing::ValuesIn(kDecimalCases),
                         [](const ::testing::TestParamInfo<DecimalCase>& info) { return info.param.name; });

// The readers used from_chars before; every number of a spread of magnitudes and digits must
// come out as the same double, bit for bit.
TEST(DecimalTextAgreement, GivesTheSameDoublesAsFromChars)
{
    const char* mantissas[] = {"0", "1", "7", "0.1", "0.3", "123.456", "9.999999999999999",
                               "2.2250738585072014", "1.7976931348623157", "0.000123", "98765.4321"};
    for (const char* mantissa : mantissas) {
        for (int exponent = -320; exponent <= 308; exponent += 7) {
            for (const char* sign : {"", "-"}) {
                const std::string text = std::string(sign) + mantissa + "e" + std::to_string(exponent);
                double expected = 0.0;
                const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), expected);
                const bool fromCharsReads = ec == std::errc() && end == text.data() + text.size() &&
                                            std::isfinite(expected);
                double value = 0.0;
                const bool read = DecimalText::Read(text, value);
                if (!fromCharsReads) {
                    continue; // out of range: the edges are pinned in the table above
                }
                ASSERT_TRUE(read) << text;
                EXPECT_EQ(value, expected) << text;
            }
        }
    }
}

} // namespace
} // namespace e3d
