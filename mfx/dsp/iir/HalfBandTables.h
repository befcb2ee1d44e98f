#pragma once

#include <array>

namespace mfx::dsp::iir
{

/** The half-band coefficient pairs used by the four-times over-samplers of the effects
    (Upsampler4xSimd<3, 8>, Downsampler4xSimd<3, 8>): a 3-coefficient set for the stage between
    twice and four times the base rate and an 8-coefficient set for the stage between the base
    rate and twice the base rate, designed by HalfBandDesigner.

    Each pair is designed once per process, on first use, behind a thread-safe guard, and is
    shared read-only by every effect that uses it. */
struct HalfBandPair
{
    double transition_2x4x = 0;
    double transition_1x2x = 0;
    std::array<double, 3> coef_2x4x{};
    std::array<double, 8> coef_1x2x{};

    /** Delay of the two stages in samples of the base rate at freq (Hz, below a quarter of the
        base rate): the 8-coefficient path at freq / (2 fs) counts half, the 3-coefficient path
        at freq / (4 fs) a quarter, each traversed twice (up, then down). */
    double get_round_trip_delay (double freq, double sample_freq) const noexcept;
};

/** Sharp pair: transitions 0.255 (2x-4x) and 0.01 (1x-2x). */
const HalfBandPair& use_half_band_sharp() noexcept;

/** Light pair: transitions 0.225513 (2x-4x) and 0.0159287 (1x-2x). */
const HalfBandPair& use_half_band_light() noexcept;

} // namespace mfx::dsp::iir
