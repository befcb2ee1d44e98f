#include "mfx/dsp/ctrl/lfo/OscNoiseFlt.h"

#include <algorithm>
#include <cmath>

namespace mfx::dsp::ctrl::lfo
{

template <int N> OscNoiseFlt<N>::OscNoiseFlt() noexcept
{
    set_sample_freq (phase_gen.sample_freq);
}

template <int N> void OscNoiseFlt<N>::set_sample_freq (double fs) noexcept
{
    const int k = int (std::lrint (std::log2 (fs) - 9.5));
    interval = 1 << std::clamp (k, 0, 30);
    phase_gen.set_sample_freq (fs);
    update_filter();
}

template <int N> void OscNoiseFlt<N>::set_period (double per) noexcept
{
    phase_gen.set_period (per);
    update_filter();
}

template <int N> void OscNoiseFlt<N>::update_filter() noexcept
{
    const double u = phase_gen.sample_freq / interval; // update rate of the noise
    const double f = std::min (u * 0.4375, 1.0 / phase_gen.period);
    // c = 2 - cos (2 pi f / u), by the sine polynomial at 0.25 + f / u; alpha is the one-pole
    // coefficient with its -3 dB point at f: sqrt (c^2 - 1) + 1 - c, written with d = c - 1.
    // In double: at slow periods d falls below float's resolution around 1 (f / u under about
    // 8e-5, 0.05 Hz at 44.1 kHz), where alpha would round to 0 and the noise stand still.
    const double x = 0.25 - f / u;
    const double y = 8 * x - 16 * x * std::abs (x);
    const double d = 1 - ((std::abs (y) * y - y) * 0.224008 + y);
    alpha = std::sqrt (d * (d + 2)) - d;
    gain = std::sqrt (u / (2.0 * f));
}

template <int N> uint32_t OscNoiseFlt<N>::draw() noexcept
{
    seed = uint32_t ((uint64_t (seed) * 48271u) % 2147483647u);
    return seed;
}

template <int N> void OscNoiseFlt<N>::tick (int nbr_spl) noexcept
{
    phase_gen.tick (nbr_spl);
    counter += nbr_spl;
    while (counter >= interval)
    {
        counter -= interval;
        // Two draws make one uniform value in [0, 1) of about 62 bits.
        const double e1 = draw() - 1.0;
        const double e2 = draw() - 1.0;
        constexpr double range = 2147483646.0;
        const double u = (e1 + e2 * range) / (range * range);
        raw = (2.0 * u - 1.0) * gain;
        double x = raw;
        for (int k = 0; k < N; ++k)
        {
            state[k] += (x - state[k]) * alpha;
            x = state[k];
        }
    }
}

template <int N> void OscNoiseFlt<N>::clear_buffers() noexcept
{
    raw = 0.0;
    for (auto& s : state)
    {
        s = 0.0;
    }
    counter = 0;
    seed = 1;
}

template class OscNoiseFlt<1>;
template class OscNoiseFlt<2>;

} // namespace mfx::dsp::ctrl::lfo
