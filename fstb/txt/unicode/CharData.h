#pragma once

#include "fstb/txt/unicode/CharDataInfo.h"

#include <cstdint>

namespace fstb
{
namespace txt
{
namespace unicode
{

/** Character table of the Unicode Character Database 5.1, reached through a two-stage
    index. Read-only constant data: safe from any thread. */
class CharData
{
public:
    /** Record of a code point; code points outside U+0000..U+10FFFF (negative ones too)
        get the unassigned record. */
    static const CharDataInfo& get_char_info (int32_t c) noexcept;
    static uint8_t get_categ_of_char (int32_t c) noexcept;
    /** Simple upper-case mapping, or c itself when there is none. */
    static int32_t to_upper (int32_t c) noexcept;

    static constexpr int32_t max_code_point = 0x10FFFF;

private:
    static constexpr int block_bits = 8;
    static constexpr int block_size = 1 << block_bits;
    static constexpr uint16_t whole_block = 0x8000;

    // Generated at build time.
    static const CharDataInfo info_table_[];
    static const uint16_t index_l1_[];
    static const uint16_t index_l2_[];
};

} // namespace unicode
} // namespace txt
} // namespace fstb
