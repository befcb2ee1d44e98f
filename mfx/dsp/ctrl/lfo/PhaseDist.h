#pragma once

namespace mfx::dsp::ctrl::lfo
{

/** Phase distortion: the phase ofs + point is moved to ofs + 0.5 with two linear pieces, the
    ends of the cycle staying in place. */
class PhaseDist
{
public:
    /** Distortion point 0 .. 1; within 0.00005 of 0.5 the distortion is off. */
    void set_point (double x) noexcept;
    void set_ofs (double x) noexcept { ofs = x; }

    /** Distorts p in [0, 1); returns p itself when off. */
    double process (double p) const noexcept;

    double point = 0.5;
    double ofs = 0.0;
    double slope_low = 1.0;
    double slope_high = 1.0;
    double offset_high = 0.0;
    bool on = false;
};

} // namespace mfx::dsp::ctrl::lfo
