/*
 * Checks CharData, the Unicode character table. It covers general categories looked up by code
 * point, the per-character record (upper, lower, digit), simple upper-casing, and that no case
 * mapping points to an unassigned code point or back to itself. The expected values follow Unicode
 * 5.1, so characters and mappings added later must read as unassigned or unmapped.
 */
#include "fstb/txt/unicode/CharData.h"

#include <gtest/gtest.h>

namespace char_data_test
{
namespace
{

using fstb::txt::unicode::CharData;
namespace uc = fstb::txt::unicode;

struct CategCase
{
    int32_t cp;
    uint8_t categ;
};

class CharCateg : public testing::TestWithParam<CategCase>
{
};

TEST_P (CharCateg, Matches)
{
    const auto& c = GetParam();
    // std::hex makes a failure print the code point in hexadecimal.
    EXPECT_EQ (CharData::get_categ_of_char (c.cp), c.categ) << std::hex << c.cp;
}

// Out-of-range inputs (0x110000 and -1) are expected to come back as Cn rather than fail; 0x10FFFF
// reads Cn while 0x10FFFD is private use.
INSTANTIATE_TEST_SUITE_P (
    Table, CharCateg,
    testing::Values (CategCase{0x0061, uc::GenCateg_Ll}, CategCase{0x0041, uc::GenCateg_Lu},
                     CategCase{0x00A0, uc::GenCateg_Zs}, CategCase{0x0020, uc::GenCateg_Zs},
                     CategCase{0x0370, uc::GenCateg_Lu},  // new in 5.1
                     CategCase{0x1F600, uc::GenCateg_Cn}, // after 5.1
                     CategCase{0x0030, uc::GenCateg_Nd}, CategCase{0x0000, uc::GenCateg_Cc},
                     CategCase{0x00AD, uc::GenCateg_Cf}, CategCase{0xD800, uc::GenCateg_Cs},
                     CategCase{0xE000, uc::GenCateg_Co}, CategCase{0x4E00, uc::GenCateg_Lo},
                     CategCase{0x9FC3, uc::GenCateg_Lo}, // last CJK ideograph of 5.1
                     CategCase{0x9FC4, uc::GenCateg_Cn}, // added in 5.2
                     CategCase{0x20000, uc::GenCateg_Lo}, CategCase{0x10FFFD, uc::GenCateg_Co},
                     CategCase{0x10FFFF, uc::GenCateg_Cn}, CategCase{0x110000, uc::GenCateg_Cn},
                     CategCase{-1, uc::GenCateg_Cn}, CategCase{0x2028, uc::GenCateg_Zl},
                     CategCase{0x180E, uc::GenCateg_Zs}, // a separator in 5.1
                     CategCase{0x10D0, uc::GenCateg_Lo}, // Georgian: Lo in 5.1
                     CategCase{0x13A0, uc::GenCateg_Lo}, // Cherokee: Lo in 5.1
                     CategCase{0x00A7, uc::GenCateg_So}, // section sign: So in 5.1
                     CategCase{0x00AA, uc::GenCateg_Ll}, CategCase{0x2308, uc::GenCateg_Sm},
                     CategCase{0x19DA, uc::GenCateg_Cn})); // added in 5.2

TEST (CharData, RecordOfSmallA)
{
    const auto& info = CharData::get_char_info (0x61);
    EXPECT_EQ (info.upper, 0x41);
    // A mapping field of 0 means no mapping, not U+0000.
    EXPECT_EQ (info.lower, 0);
    EXPECT_EQ (info.categ, uc::GenCateg_Ll);
    EXPECT_EQ (CharData::get_char_info (0x41).lower, 0x61);
    // digit holds the decimal value: '7' (0x37) gives 7.
    EXPECT_EQ (CharData::get_char_info (0x37).digit, 7);
}

struct UpperCase
{
    int32_t cp;
    int32_t upper;
};

class CharUpper : public testing::TestWithParam<UpperCase>
{
};

TEST_P (CharUpper, Maps)
{
    EXPECT_EQ (CharData::to_upper (GetParam().cp), GetParam().upper) << std::hex << GetParam().cp;
}

// to_upper returns its input unchanged when there is no mapping or the code point lies outside the
// table.
INSTANTIATE_TEST_SUITE_P (
    Table, CharUpper,
    testing::Values (UpperCase{'a', 'A'}, UpperCase{'A', 'A'}, UpperCase{'1', '1'},
                     UpperCase{0xE9, 0xC9},     // é
                     UpperCase{0x3C9, 0x3A9},   // ω
                     UpperCase{0x371, 0x370},   // Heta, both new in 5.1
                     UpperCase{0x0250, 0x2C6F}, // target added in 5.1: kept
                     UpperCase{0x0265, 0x0265}, // target A78D came in 6.0: dropped
                     UpperCase{0x10D0, 0x10D0}, // Mtavruli came in 11.0: dropped
                     UpperCase{0xDF, 0xDF},     // ß has no simple upper case
                     UpperCase{0x1F600, 0x1F600}, UpperCase{0x110000, 0x110000}));

TEST (CharData, NoMappingPointsAfterTheTable)
{
    // Walks every code point the table covers; ASSERT stops at the first bad character so a broken
    // table does not flood the output.
    for (int32_t c = 0; c <= CharData::max_code_point; ++c)
    {
        const auto& info = CharData::get_char_info (c);
        for (int32_t m : {info.upper, info.lower, info.title})
        {
            // A nonzero target must be a character that the table itself lists as assigned, and it
            // must differ from the source.
            if (m != 0)
            {
                ASSERT_NE (CharData::get_categ_of_char (m), uc::GenCateg_Cn) << std::hex << c;
                ASSERT_NE (m, c) << std::hex << c;
            }
        }
    }
}

} // namespace
} // namespace char_data_test
