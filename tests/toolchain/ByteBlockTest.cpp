#include "ByteBlock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

namespace {

struct RangeCase {
    const char* name;
    std::int64_t offset;
    std::int64_t count;
    bool fits;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ByteRange : public testing::TestWithParam<RangeCase> {};

// Every command refuses a range that leaves the 8-byte block; none of these may wrap around.
TEST_P(ByteRange, FitsOnlyInsideTheBlock)
{
    const auto& c = GetParam();
    EXPECT_EQ(hsp::ByteBlock::Fits(8, c.offset, c.count), c.fits);
    std::array<std::uint8_t, 8> block{};
    std::array<std::uint8_t, 8> before = block;
    const bool filled = hsp::ByteBlock::Fill(block, c.offset, c.count, 0xAB);
    EXPECT_EQ(filled, c.fits);
    if (!c.fits) {
        EXPECT_EQ(block, before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ByteRange,
    testing::Values(RangeCase{"whole_block", 0, 8, true}, RangeCase{"last_byte", 7, 1, true},
                    RangeCase{"nothing_at_the_end", 8, 0, true}, RangeCase{"one_past_the_end", 8, 1, false},
                    RangeCase{"straddles_the_end", 6, 4, false}, RangeCase{"negative_offset", -1, 1, false},
                    RangeCase{"negative_count", 0, -1, false},
                    RangeCase{"huge_count_does_not_wrap", 1, std::numeric_limits<std::int64_t>::max(), false},
                    RangeCase{"huge_offset_does_not_wrap", std::numeric_limits<std::int64_t>::max(), 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ByteBlock, ReadsAndWritesLittleEndianWidths)
{
    std::array<std::uint8_t, 6> block{};
    ASSERT_TRUE(hsp::ByteBlock::Write(block, 1, 4, 0x12345678u));
    EXPECT_EQ(block, (std::array<std::uint8_t, 6>{0, 0x78, 0x56, 0x34, 0x12, 0}));
    std::uint32_t v = 0;
    ASSERT_TRUE(hsp::ByteBlock::Read(block, 2, 2, v));
    EXPECT_EQ(v, 0x3456u);
    ASSERT_TRUE(hsp::ByteBlock::Read(block, 4, 1, v));
    EXPECT_EQ(v, 0x12u);
    // A write keeps only its low bytes.
    ASSERT_TRUE(hsp::ByteBlock::Write(block, 0, 1, 0x1FFu));
    EXPECT_EQ(block[0], 0xFF);
    EXPECT_EQ(block[1], 0x78);
    EXPECT_FALSE(hsp::ByteBlock::Read(block, 3, 4, v));
    EXPECT_FALSE(hsp::ByteBlock::Write(block, 5, 2, 0));
}

TEST(ByteBlock, CopyWithinOneBlockMayOverlap)
{
    std::array<std::uint8_t, 6> block{1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(hsp::ByteBlock::Copy(block, 2, block, 0, 4));
    EXPECT_EQ(block, (std::array<std::uint8_t, 6>{1, 2, 1, 2, 3, 4}));
    EXPECT_FALSE(hsp::ByteBlock::Copy(block, 3, block, 0, 4));
    EXPECT_EQ(block, (std::array<std::uint8_t, 6>{1, 2, 1, 2, 3, 4}));
}

} // namespace
