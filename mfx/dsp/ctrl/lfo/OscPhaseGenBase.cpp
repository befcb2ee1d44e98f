/*
 * Provides the output path shared by the chaos-driven waveforms. get_val takes the chaos phase,
 * applies phase distortion, the waveform's shape, optional inversion and the unipolar map (v + 1)
 * / 2. Each waveform only defines shape. The square overrides get_val with two precomputed levels,
 * and the varislope precomputes its slopes in set_variation.
 */
#include "mfx/dsp/ctrl/lfo/OscPhaseGenBase.h"

#include "mfx/dsp/ctrl/lfo/sine.h"

#include <algorithm>
#include <cmath>

namespace mfx::dsp::ctrl::lfo
{

OscPhaseGenBase::OscPhaseGenBase() noexcept
{
    // Gives the chaos generator a valid pause length before the owner sets the real rate and
    // period.
    chaos_gen.set_sample_freq (44100.0);
    chaos_gen.set_period (1.0);
}

double OscPhaseGenBase::get_val() const noexcept
{
    double v = shape (phase_dist.process (chaos_gen.get_phase()));
    if (inv)
    {
        v = -v;
    }
    if (unipolar)
    {
        v = (v + 1.0) * 0.5;
    }
    return v;
}

double OscSine::shape (double p) const noexcept
{
    return sine (float (p));
}

double OscTri::shape (double p) const noexcept
{
    // Gives -1 at p = 0 and 1, and 1 at p = 0.5.
    return 1.0 - 4.0 * std::abs (p - 0.5);
}

void OscSquare::set_sign (bool inv_flag) noexcept
{
    inv = inv_flag;
    update_levels();
}

void OscSquare::set_polarity (bool unipolar_flag) noexcept
{
    unipolar = unipolar_flag;
    update_levels();
}

void OscSquare::update_levels() noexcept
{
    // Unipolar changes only the low level, 0 instead of -1.
    level_low = unipolar ? 0.0f : -1.0f;
    level_high = 1.0f;
    if (inv)
    {
        // Swapping gives the same result as negating first and then mapping: unipolar inverted
        // yields 1 in the first half and 0 in the second.
        std::swap (level_low, level_high);
    }
}

double OscSquare::get_val() const noexcept
{
    // The levels already hold inversion and polarity.
    const double p = phase_dist.process (chaos_gen.get_phase());
    return (p < 0.5) ? level_low : level_high;
}

double OscSquare::shape (double p) const noexcept
{
    return (p < 0.5) ? -1.0 : 1.0;
}

double OscSaw::shape (double p) const noexcept
{
    return 2.0 * p - 1.0;
}

double OscParabola::shape (double p) const noexcept
{
    const float b = float (2.0 * p - 1.0);
    // Gives 1 at p = 0.5 and -1 at both ends.
    return 1.0f - 2.0f * b * b;
}

void OscVariSlope::set_variation (int index, double val) noexcept
{
    if (index < 0 || index > 1)
    {
        return;
    }
    var[index] = val;
    const double swing = (1.0 - var[1]) * 2.0;
    // The 1e-9 floor avoids dividing by zero when var[0] is 0 or 1.
    k_fall = swing / std::max (var[0], 1e-9);
    k_rise = swing / std::max (1.0 - var[0], 1e-9);
    // Places the rising line at -1 at p = var[0]; with var[1] = 0 it then ends at 1 at p = 1.
    c_rise = -1.0 - k_rise * var[0];
}

bool OscVariSlope::is_using_variation (int index) const noexcept
{
    return index == 0 || index == 1;
}

double OscVariSlope::shape (double p) const noexcept
{
    return (p < var[0]) ? 1.0 - p * k_fall : p * k_rise + c_rise;
}

} // namespace mfx::dsp::ctrl::lfo
