#pragma once

#include "mfx/dsp/ctrl/lfo/ChaosPhaseGen.h"
#include "mfx/dsp/ctrl/lfo/OscInterface.h"
#include "mfx/dsp/ctrl/lfo/PhaseDist.h"

namespace mfx::dsp::ctrl::lfo
{

/** Common body of the waveforms driven by a chaos phase generator: phase, chaos, phase
    distortion and the output stage (inversion, then unipolar mapping (v + 1) / 2). A waveform
    supplies its bipolar value for a phase. */
class OscPhaseGenBase : public OscInterface
{
public:
    OscPhaseGenBase() noexcept;

    void set_sample_freq (double fs) noexcept override { chaos_gen.set_sample_freq (fs); }
    void set_period (double per) noexcept override { chaos_gen.set_period (per); }
    void set_phase (double phase) noexcept override { chaos_gen.set_phase (phase); }
    void set_chaos (double chaos) noexcept override { chaos_gen.set_chaos (chaos); }
    void set_phase_dist (double dist) noexcept override { phase_dist.set_point (dist); }
    void set_phase_dist_ofs (double ofs) noexcept override { phase_dist.set_ofs (ofs); }
    void set_sign (bool inv_flag) noexcept override { inv = inv_flag; }
    void set_polarity (bool unipolar_flag) noexcept override { unipolar = unipolar_flag; }
    void set_variation (int, double) noexcept override {}
    bool is_using_variation (int) const noexcept override { return false; }
    void tick (int nbr_spl) noexcept override { chaos_gen.tick (nbr_spl); }
    double get_val() const noexcept override;
    double get_phase() const noexcept override { return chaos_gen.get_phase(); }
    void clear_buffers() noexcept override { chaos_gen.clear_buffers(); }

    ChaosPhaseGen chaos_gen;
    PhaseDist phase_dist;
    bool inv = false;
    bool unipolar = false;

protected:
    /** Bipolar value of the waveform at the effective, distorted phase p in [0, 1). */
    virtual double shape (double p) const noexcept = 0;
};

/** Type 0: sine. */
class OscSine final : public OscPhaseGenBase
{
protected:
    double shape (double p) const noexcept override;
};

/** Type 1: triangle, -1 at phase 0, 1 at phase 0.5. */
class OscTri final : public OscPhaseGenBase
{
protected:
    double shape (double p) const noexcept override;
};

/** Type 2: square, low for the first half of the cycle. */
class OscSquare final : public OscPhaseGenBase
{
public:
    void set_sign (bool inv_flag) noexcept override;
    void set_polarity (bool unipolar_flag) noexcept override;
    double get_val() const noexcept override;

    float level_low = -1.0f;
    float level_high = 1.0f;

protected:
    double shape (double p) const noexcept override;

private:
    void update_levels() noexcept;
};

/** Type 3: rising saw. */
class OscSaw final : public OscPhaseGenBase
{
protected:
    double shape (double p) const noexcept override;
};

/** Type 4: parabola, -1 at the cycle ends, 1 in the middle. */
class OscParabola final : public OscPhaseGenBase
{
protected:
    double shape (double p) const noexcept override;
};

/** Type 7: falls from 1 to -1 until var[0], then rises back to the end of the cycle; var[1]
    shrinks the swing from below. */
class OscVariSlope final : public OscPhaseGenBase
{
public:
    void set_variation (int index, double val) noexcept override;
    bool is_using_variation (int index) const noexcept override;

    double var[2] = {0.0, 0.0};
    double k_fall = 0.0;
    double k_rise = 2.0;
    double c_rise = -1.0;

protected:
    double shape (double p) const noexcept override;
};

} // namespace mfx::dsp::ctrl::lfo
