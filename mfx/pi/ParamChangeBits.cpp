/*
 * Keeps a hierarchical bit set of changed parameters. Level 0 holds one bit per index in 32-bit
 * words, and bit i of level k+1 is set exactly when word i of level k is non-zero. set_bit and
 * clear_bit walk upward only while a word changes between empty and non-empty, which keeps that
 * rule, and find_next uses the upper levels to jump over empty words.
 */
#include "mfx/pi/ParamChangeBits.h"

#include <algorithm>

namespace mfx
{
namespace pi
{

namespace
{

constexpr int word_bits = 5;
constexpr int word_size = 1 << word_bits;
constexpr int word_mask = word_size - 1;

int nbr_words (int n) noexcept
{
    // Words needed for n bits, rounded up: 70 bits give (70 + 31) >> 5 = 3 words.
    return (n + word_mask) >> word_bits;
}

int ceil_log2 (int n) noexcept
{
    int l = 0;
    // Smallest l with 2^l >= n, which is 0 for n of 0 or 1.
    while ((int64_t (1) << l) < n)
        ++l;
    return l;
}

int lowest_bit (uint32_t w) noexcept
{
    // __builtin_ctz is undefined for 0, and find_in_level calls this only with a non-zero word.
    return __builtin_ctz (w);
}

} // namespace

void ParamChangeBits::set_nbr_elt (int n)
{
    n = std::max (n, 0);
    // Adds levels until the top one fits in a single word: n = 70 gives ceil_log2 7 and (7 + 4) /
    // 5 = 2 levels, 70 bits in 3 words, then 3 bits in 1 word. n = 0 still gets one level, with no
    // words.
    const int nbr_levels = std::max (1, (ceil_log2 (n) + word_bits - 1) / word_bits);
    levels_.assign (std::size_t (nbr_levels), Level{});
    int elt = n;
    for (auto& lvl : levels_)
    {
        lvl.nbr_elt = elt;
        lvl.words.assign (std::size_t (nbr_words (elt)), 0u);
        elt = nbr_words (elt);
    }
}

int ParamChangeBits::get_nbr_elt() const noexcept
{
    return levels_.empty() ? 0 : levels_.front().nbr_elt;
}

void ParamChangeBits::set_bit (int index) noexcept
{
    if (index < 0 || index >= get_nbr_elt())
        return;
    for (auto& lvl : levels_)
    {
        uint32_t& w = lvl.words[std::size_t (index >> word_bits)];
        const bool was_empty = (w == 0);
        w |= uint32_t (1) << (index & word_mask);
        // A word that already had a bit is already marked above, so the walk stops; otherwise this
        // word's bit one level up is set too.
        if (! was_empty)
            break;
        index >>= word_bits;
    }
}

void ParamChangeBits::clear_bit (int index) noexcept
{
    if (index < 0 || index >= get_nbr_elt())
        return;
    for (auto& lvl : levels_)
    {
        uint32_t& w = lvl.words[std::size_t (index >> word_bits)];
        w &= ~(uint32_t (1) << (index & word_mask));
        // Upper levels are cleared only when this word has just become empty.
        if (w != 0)
            break;
        index >>= word_bits;
    }
}

bool ParamChangeBits::get_bit (int index) const noexcept
{
    if (index < 0 || index >= get_nbr_elt())
        return false;
    const uint32_t w = levels_.front().words[std::size_t (index >> word_bits)];
    return ((w >> (index & word_mask)) & 1u) != 0;
}

void ParamChangeBits::set_all() noexcept
{
    for (auto& lvl : levels_)
    {
        // Bits past nbr_elt stay clear: 70 elements give two full words and a last word of (1 <<
        // 6) - 1 = 63.
        const int full = lvl.nbr_elt >> word_bits;
        std::fill (lvl.words.begin(), lvl.words.begin() + full, ~uint32_t (0));
        const int rem = lvl.nbr_elt & word_mask;
        if (rem != 0)
            lvl.words[std::size_t (full)] = (uint32_t (1) << rem) - 1u;
    }
}

void ParamChangeBits::clear_all() noexcept
{
    for (auto& lvl : levels_)
        std::fill (lvl.words.begin(), lvl.words.end(), 0u);
}

int ParamChangeBits::find_next (int from, int to) const noexcept
{
    if (levels_.empty())
        return not_found;
    const int n = get_nbr_elt();
    // A to outside [0, n] means the whole set.
    if (to < 0 || to > n)
        to = n;
    from = std::max (from, 0);
    if (from >= to)
        return not_found;
    return find_in_level (0, from, to);
}

int ParamChangeBits::find_in_level (int level, int from, int to) const noexcept
{
    const auto& words = levels_[std::size_t (level)].words;

    // The word that holds from, masked below from.
    int w_idx = from >> word_bits;
    uint32_t w = words[std::size_t (w_idx)] & (~uint32_t (0) << (from & word_mask));
    if (w == 0)
    {
        // w_end is the number of words that overlap [0, to).
        const int w_end = nbr_words (to);
        if (level + 1 < int (levels_.size()))
        {
            // The level above knows which words are not empty.
            w_idx = (w_idx + 1 < w_end) ? find_in_level (level + 1, w_idx + 1, w_end) : not_found;
            if (w_idx == not_found)
                return not_found;
            // This word is non-zero, since its bit is set one level up.
            w = words[std::size_t (w_idx)];
        }
        else
        {
            do
            {
                ++w_idx;
                if (w_idx >= w_end)
                    return not_found;
                w = words[std::size_t (w_idx)];
            } while (w == 0);
        }
    }

    // The last word may hold bits at or past to, hence the bound check: from 40 and to 70 can
    // return bit 66 from word 2, but not bit 75.
    const int found = (w_idx << word_bits) + lowest_bit (w);
    return (found < to) ? found : not_found;
}

} // namespace pi
} // namespace mfx
