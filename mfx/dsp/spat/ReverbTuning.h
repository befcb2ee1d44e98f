#pragma once

#include <array>

namespace mfx::dsp::spat
{

/** Delay lengths of the classic comb and all-pass reverberator, in samples at 44100 Hz: eight
    parallel feedback combs, then four all-passes in series. The second channel's combs are
    comb_spread samples longer; the all-passes are the same on both channels. Shared by every
    reverb of this kind in the product, built-in or library. */
struct ReverbTuning
{
    static constexpr int nbr_combs = 8;
    static constexpr int nbr_allpasses = 4;
    static constexpr int comb_spread = 23;
    static constexpr double ref_sample_freq = 44100;

    /** All-passes first, then the combs. */
    static constexpr std::array<int, nbr_allpasses + nbr_combs> table{
        556, 441, 341, 225, 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};

    static constexpr int allpass_len (int k) noexcept { return table[std::size_t (k)]; }
    static constexpr int comb_len (int k) noexcept
    {
        return table[std::size_t (nbr_allpasses + k)];
    }

    static constexpr int sum_combs() noexcept
    {
        int s = 0;
        for (int k = 0; k < nbr_combs; ++k)
            s += comb_len (k);
        return s;
    }

    static constexpr int sum_allpasses() noexcept
    {
        int s = 0;
        for (int k = 0; k < nbr_allpasses; ++k)
            s += allpass_len (k);
        return s;
    }
};

} // namespace mfx::dsp::spat
