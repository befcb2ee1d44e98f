/*
 * Checks that LfoParamBlock::add fills a parameter descriptor set with its block of global
 * parameters starting at a given base. The slots outside the block must stay empty, and each added
 * slot must match the reference rows from the shared descriptor tools. Adding to a set too small
 * for the block must throw.
 */
#include "DescTestTools.h"
#include "mfx/pi/LfoParamBlock.h"
#include "mfx/pi/ParamDescSet.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace lfo_param_block_test
{
namespace
{

using mfx::pi::LfoParamBlock;
using mfx::pi::ParamDescSet;

struct BlockCase
{
    int base;
    int nbr_glob;
    LfoParamBlock::SnhNames snh;
};

class LfoParamBlockAt : public testing::TestWithParam<BlockCase>
{
};

TEST_P (LfoParamBlockAt, FillsElevenSlotsFromItsBase)
{
    const auto& c = GetParam();
    ParamDescSet set (c.nbr_glob);
    LfoParamBlock::add (set, c.base, c.snh);
    // The free-slot count drops by exactly the block size, so add claims no more than
    // Param_NBR_ELT slots.
    EXPECT_EQ (set.get_nbr_glob_left(), c.nbr_glob - LfoParamBlock::Param_NBR_ELT);
    for (int i = 0; i < c.nbr_glob; ++i)
    {
        // Slots below base and from base + Param_NBR_ELT on must stay unset.
        const bool inside = (i >= c.base && i < c.base + LfoParamBlock::Param_NBR_ELT);
        EXPECT_EQ (set.find_param_info (0, i) != nullptr, inside) << i;
    }
    for (const auto& row :
         mfx_test::lfo_block_rows (c.base, c.snh == LfoParamBlock::SnhNames_TITLE))
    {
        SCOPED_TRACE (testing::Message() << "param " << row.index);
        mfx_test::check_param_row (set.get_param_info (0, row.index), row);
    }
}

// In each case nbr_glob is base + 11, so the block ends on the set's last slot; {0, 11} fills the
// set completely.
INSTANTIATE_TEST_SUITE_P (Bases, LfoParamBlockAt,
                          testing::Values (BlockCase{9, 20, LfoParamBlock::SnhNames_TITLE},
                                           BlockCase{7, 18, LfoParamBlock::SnhNames_SENTENCE},
                                           BlockCase{8, 19, LfoParamBlock::SnhNames_SENTENCE},
                                           BlockCase{0, 11, LfoParamBlock::SnhNames_TITLE}));

TEST (LfoParamBlock, ASetWithoutRoomIsRefused)
{
    // Eleven slots from base 5 reach index 15, one past the last slot of a 15-slot set.
    ParamDescSet set (15);
    EXPECT_THROW (LfoParamBlock::add (set, 5, LfoParamBlock::SnhNames_SENTENCE), std::out_of_range);
}

} // namespace
} // namespace lfo_param_block_test
