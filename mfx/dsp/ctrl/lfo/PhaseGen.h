/*
 * Keeps a free-running phase in [0, 1); set_sample_freq() and set_period() each recompute the
 * step, and tick() advances by whole samples.
 */
#pragma once

#include <cmath>

namespace mfx::dsp::ctrl::lfo
{

/** A phase in [0, 1) advancing by step = 1 / (period fs) per sample. */
class PhaseGen
{
public:
    virtual ~PhaseGen() = default;

    void set_sample_freq (double fs) noexcept
    {
        sample_freq = fs;
        update_step();
    }
    void set_period (double per) noexcept
    {
        period = per;
        update_step();
    }
    void tick (int nbr_spl) noexcept
    {
        phase += nbr_spl * step;
        if (phase >= 1.0)
        {
            // floor wraps even when a large nbr_spl crosses several cycles, e.g. 2.3 becomes 0.3.
            phase -= std::floor (phase);
        }
    }

    double phase = 0.0;
    double step = 1.0 / 44100.0;
    double sample_freq = 44100.0;
    double period = 1.0;

private:
    void update_step() noexcept { step = 1.0 / (period * sample_freq); }
};

} // namespace mfx::dsp::ctrl::lfo
