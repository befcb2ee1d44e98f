#pragma once

#include <xmmintrin.h>

#include <cstdint>
#include <vector>

namespace rsplold
{

/** 64-phase FIR interpolator of 12 * SC taps (SC = 1: 12 taps, SC = 2: 24 taps). For a read
    position index + frac, tap t weights the table sample at index - (taps / 2 - 1) + t with a
    coefficient interpolated linearly between the two nearest of 64 phases. */
template <int SC> class InterpFlt
{
public:
    static constexpr int nbr_taps = 12 * SC;
    static constexpr int nbr_phases = 64;
    /** Samples read before the integer read position. */
    static constexpr int taps_before = nbr_taps / 2 - 1;

    /** Builds the table from an impulse response of nbr_taps * 64 values (see
        make_interp_kernel). */
    void set_impulse (const std::vector<double>& h) noexcept;

    /** Interpolated value at index + frac / 2^32, data pointing at sample index of the table;
        reads samples index - taps_before to index + taps_before + 1. */
    float interpolate (const float* data, uint32_t frac) const noexcept
    {
        const int phase = int (frac >> 26);
        const __m128 f = _mm_set1_ps (float (frac & 0x03FFFFFFu) * (1.0f / 67108864.0f));
        const Phase& ph = phases_[phase];
        const float* src = data - taps_before;
        __m128 acc = _mm_setzero_ps();
        for (int t = 0; t < nbr_taps; t += 4)
        {
            const __m128 c =
                _mm_add_ps (_mm_load_ps (ph.val + t), _mm_mul_ps (f, _mm_load_ps (ph.dif + t)));
            acc = _mm_add_ps (acc, _mm_mul_ps (c, _mm_loadu_ps (src + t)));
        }
        acc = _mm_add_ps (acc, _mm_movehl_ps (acc, acc));
        acc = _mm_add_ss (acc, _mm_shuffle_ps (acc, acc, 1));
        return _mm_cvtss_f32 (acc);
    }

    /** Coefficient of tap t at phase p, and its change to phase p + 1. */
    float get_val (int phase, int tap) const noexcept { return phases_[phase].val[tap]; }
    float get_dif (int phase, int tap) const noexcept { return phases_[phase].dif[tap]; }

private:
    struct alignas (16) Phase
    {
        float val[nbr_taps];
        float dif[nbr_taps];
    };

    Phase phases_[nbr_phases] = {};
};

template <int SC> void InterpFlt<SC>::set_impulse (const std::vector<double>& h) noexcept
{
    auto at = [&] (int i) { return (size_t (i) < h.size()) ? h[size_t (i)] : 0.0; };
    for (int p = 0; p < nbr_phases; ++p)
    {
        for (int t = 0; t < nbr_taps; ++t)
        {
            const int i = nbr_phases * (nbr_taps - 1 - t) + p;
            phases_[p].val[t] = float (at (i));
            phases_[p].dif[t] = float (at (i + 1) - at (i));
        }
    }
}

} // namespace rsplold
