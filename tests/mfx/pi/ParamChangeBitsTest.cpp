/*
 * Tests ParamChangeBits, a bitset with one or more levels that marks changed parameters.
 * set_nbr_elt sizes it and fixes its level count. set_bit, clear_bit, set_all and clear_all edit
 * it. find_next returns the first set index in a range that includes from and excludes to, or
 * -9998 when there is none. The last test drives pseudo-random sets and clears against a
 * std::vector<bool> and checks ranged searches, a full walk, and set_all and clear_all.
 */
#include "mfx/pi/ParamChangeBits.h"

#include <gtest/gtest.h>

#include <vector>

namespace param_change_bits_test
{
namespace
{

using mfx::pi::ParamChangeBits;

TEST (ParamChangeBits, EmptySetFindsNothing)
{
    ParamChangeBits bits;
    // A default-built object answers like an empty one, even before set_nbr_elt.
    EXPECT_EQ (bits.find_next (0), -9998);
    bits.set_nbr_elt (0);
    // Even zero elements keep one level.
    EXPECT_EQ (bits.get_nbr_levels(), 1);
    bits.set_all();
    EXPECT_EQ (bits.find_next (0), -9998);
    bits.set_bit (0); // outside: ignored
    EXPECT_EQ (bits.find_next (0), -9998);
}

TEST (ParamChangeBits, FortyParametersUseTwoLevels)
{
    ParamChangeBits bits;
    bits.set_nbr_elt (40);
    EXPECT_EQ (bits.get_nbr_levels(), 2);
    bits.set_bit (37);
    EXPECT_EQ (bits.find_next (0, 40), 37);
    EXPECT_EQ (bits.find_next (0), 37);
    // The search includes from, so searching from 37 finds 37.
    EXPECT_EQ (bits.find_next (37), 37);
    EXPECT_EQ (bits.find_next (38), -9998);
    // The search excludes to, so the range 0 to 37 misses bit 37.
    EXPECT_EQ (bits.find_next (0, 37), -9998);
    bits.clear_bit (37);
    EXPECT_EQ (bits.find_next (0), -9998);
}

TEST (ParamChangeBits, LevelCounts)
{
    ParamChangeBits bits;
    // Each level covers 32 times more: up to 32 elements use one level, up to 1024 use two, and up
    // to 32768 use three; one more element needs another level.
    const std::pair<int, int> cases[] = {{1, 1},    {32, 1},    {33, 2},   {1024, 2},
                                         {1025, 3}, {32768, 3}, {32769, 4}};
    for (const auto& c : cases)
    {
        bits.set_nbr_elt (c.first);
        EXPECT_EQ (bits.get_nbr_levels(), c.second) << c.first;
    }
}

// Walks every pattern of a pseudo-random sequence of sets and clears and compares the
// searches with a plain reference.
TEST (ParamChangeBits, MatchesAPlainReference)
{
    for (int n : {1, 5, 31, 32, 33, 64, 100, 1100})
    {
        ParamChangeBits bits;
        bits.set_nbr_elt (n);
        std::vector<bool> ref (std::size_t (n), false);
        uint32_t seed = 12345u + uint32_t (n);
        for (int step = 0; step < 4000; ++step)
        {
            // A fixed 32-bit linear congruential step makes the sequence repeat exactly from run
            // to run.
            seed = seed * 1664525u + 1013904223u;
            const int idx = int ((seed >> 8) % uint32_t (n));
            // Two bits that are non-zero 3 times in 4 make about three quarters of the steps sets;
            // the first 20 steps always set, so the vector does not start empty.
            const bool set = ((seed >> 4) & 3u) != 0 || step < 20;
            if (set)
                bits.set_bit (idx);
            else
                bits.clear_bit (idx);
            ref[std::size_t (idx)] = set;

            if (step % 37 == 0)
            {
                const int from = int ((seed >> 3) % uint32_t (n));
                // to runs from from up to n inclusive, so empty ranges (to == from) and ranges
                // ending at the last element are both tried.
                const int to = from + int ((seed >> 13) % uint32_t (n + 1 - from));
                int expected = -9998;
                for (int i = from; i < to; ++i)
                    if (ref[std::size_t (i)])
                    {
                        expected = i;
                        break;
                    }
                ASSERT_EQ (bits.find_next (from, to), expected) << n << " " << from << " " << to;
            }
        }

        // A full walk visits exactly the set bits.
        std::vector<bool> seen (std::size_t (n), false);
        // At the last set bit, find_next (i + 1) may start at n, one past the end; the loop relies
        // on a negative answer there to stop.
        for (int i = bits.find_next (0); i >= 0; i = bits.find_next (i + 1))
            seen[std::size_t (i)] = true;
        EXPECT_EQ (seen, ref) << n;

        bits.set_all();
        int count = 0;
        for (int i = bits.find_next (0); i >= 0; i = bits.find_next (i + 1))
            ++count;
        EXPECT_EQ (count, n);
        bits.clear_all();
        EXPECT_EQ (bits.find_next (0), -9998);
    }
}

} // namespace
} // namespace param_change_bits_test
