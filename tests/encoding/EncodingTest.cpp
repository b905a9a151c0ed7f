// The conversion's tables against glibc's iconv, which the desktop used before them and which
// made them: every CP932 code and every character of the Basic Multilingual Plane convert as
// iconv converts them, and texts with faults fail or are mended as before.

#include "Encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iconv.h>
#include <optional>
#include <string>

namespace {

// The whole input through iconv, or nothing when it refuses any of it.
std::optional<std::string> ThroughIconv(const char* to, const char* from, const std::string& in)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out(in.size() * 4 + 16, '\0');
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0)
        return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

std::string Utf8Of(std::uint32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

TEST(Cp932Tables, EveryCodeDecodesAsIconvDecodesIt)
{
    int differences = 0;
    for (std::uint32_t code = 0; code < 0x10000; ++code) {
        std::string bytes;
        if (code >= 0x100)
            bytes += static_cast<char>(code >> 8);
        bytes += static_cast<char>(code & 0xFF);
        const std::optional<std::string> expected = ThroughIconv("UTF-8", "CP932", bytes);
        std::string actual;
        const bool converted = Encoding::Cp932ToUtf8(bytes, actual);
        if (converted != expected.has_value() || (converted && actual != *expected)) {
            if (++differences <= 5)
                ADD_FAILURE() << "CP932 code 0x" << std::hex << code;
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST(Cp932Tables, EveryCharacterEncodesAsIconvEncodesIt)
{
    int differences = 0;
    for (std::uint32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const std::string utf8 = Utf8Of(c);
        const std::optional<std::string> expected = ThroughIconv("CP932", "UTF-8", utf8);
        std::string actual;
        const bool converted = Encoding::Utf8ToCp932(utf8, actual);
        if (converted != expected.has_value() || (converted && actual != *expected)) {
            if (++differences <= 5)
                ADD_FAILURE() << "U+" << std::hex << c;
        }
    }
    EXPECT_EQ(differences, 0);
}

struct TextCase {
    const char* name;
    std::string cp932;
    bool converts;
    std::string mended; ///< Cp932ToUtf8WithReplacement's answer
};

const TextCase kTextCases[] = {
    {"AsciiAndKanji", "HSP\x95\x5C", true, "HSP\xE8\xA1\xA8"},
    {"NecRowCircledOne", "\x87\x40", true, "\xE2\x91\xA0"},
    {"HalfWidthKatakana", "\xB1", true, "\xEF\xBD\xB1"},
    {"LeadByteAtTheEnd", "a\x81", false, "a\xEF\xBF\xBD"},
    {"LeadByteWithBadTrail", "\x81\x20x", false, "\xEF\xBF\xBD x"},
    {"UnusedByte", "\xA0z", false, "\xEF\xBF\xBDz"},
};

class Cp932Texts : public ::testing::TestWithParam<TextCase> {};

TEST_P(Cp932Texts, ConvertOrMendAsIconvDid)
{
    const TextCase& c = GetParam();
    std::string strict;
    const bool converted = Encoding::Cp932ToUtf8(c.cp932, strict);
    EXPECT_EQ(converted, c.converts);
    EXPECT_EQ(converted, ThroughIconv("UTF-8", "CP932", c.cp932).has_value());
    if (!converted) {
        EXPECT_TRUE(strict.empty());
    }
    EXPECT_EQ(Encoding::Cp932ToUtf8WithReplacement(c.cp932), c.mended);
}

INSTANTIATE_TEST_SUITE_P(Encoding, Cp932Texts, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8ToCp932, RefusesWholeTextForOneCharacterWithoutCp932Form)
{
    std::string out = "left over";
    EXPECT_FALSE(Encoding::Utf8ToCp932("ok \xF0\x9F\x98\x80", out)); // an emoji
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(Encoding::Utf8ToCp932("\xC3", out)); // cut short
    EXPECT_TRUE(Encoding::Utf8ToCp932("\xE2\x91\xA0\xEF\xBD\x9E", out));
    EXPECT_EQ(out, *ThroughIconv("CP932", "UTF-8", "\xE2\x91\xA0\xEF\xBD\x9E"));
}

} // namespace
