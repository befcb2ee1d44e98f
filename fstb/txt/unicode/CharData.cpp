/*
 * Two-stage lookup: the upper bits of a code point select a level-1 entry, which either names one
 * record for its whole 256-point block (top bit set) or a level-2 block whose entry is chosen by
 * the low 8 bits.
 */
#include "fstb/txt/unicode/CharData.h"

namespace fstb
{
namespace txt
{
namespace unicode
{

const CharDataInfo& CharData::get_char_info (int32_t c) noexcept
{
    if (c < 0 || c > max_code_point)
        return info_table_[0];

    const uint16_t l1 = index_l1_[c >> block_bits];
    if ((l1 & whole_block) != 0)
        return info_table_[l1 & ~whole_block];

    const uint16_t rec = index_l2_[(int (l1) << block_bits) + (c & (block_size - 1))];
    return info_table_[rec];
}

uint8_t CharData::get_categ_of_char (int32_t c) noexcept
{
    return get_char_info (c).categ;
}

int32_t CharData::to_upper (int32_t c) noexcept
{
    const int32_t u = get_char_info (c).upper;
    // An upper field of 0 means no mapping.
    return (u != 0) ? u : c;
}

} // namespace unicode
} // namespace txt
} // namespace fstb
