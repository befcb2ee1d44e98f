#pragma once

#include "mfx/dsp/ctrl/lfo/OscInterface.h"
#include "mfx/dsp/ctrl/lfo/PhaseDist.h"

namespace mfx::dsp::ctrl::lfo
{

/** Types 5 and 6: a sine whose phase jumps between count equally spaced phases (2 to 8, from
    var[1]) or, with two_phase, between two phases var[1] apart; var[0] sets how fast the jumps
    come (2^(8 var[0]) per cycle of the count phases). No chaos. */
class OscNPhase final : public OscInterface
{
public:
    explicit OscNPhase (bool two_phase_flag = false) noexcept;

    void set_sample_freq (double fs) noexcept override;
    void set_period (double per) noexcept override;
    void set_phase (double phase) noexcept override;
    void set_chaos (double) noexcept override {}
    void set_phase_dist (double dist) noexcept override { phase_dist.set_point (dist); }
    void set_phase_dist_ofs (double ofs) noexcept override { phase_dist.set_ofs (ofs); }
    void set_sign (bool inv_flag) noexcept override { inv = inv_flag; }
    void set_polarity (bool unipolar_flag) noexcept override { unipolar = unipolar_flag; }
    void set_variation (int index, double val) noexcept override;
    bool is_using_variation (int index) const noexcept override;
    void tick (int nbr_spl) noexcept override;
    double get_val() const noexcept override;
    double get_phase() const noexcept override { return phase; }
    void clear_buffers() noexcept override {}

    double sample_freq = 44100.0;
    double phase = 0.0;
    double step = 0.0;
    double cycle = 0.0;
    double cycle_step = 0.0;
    double var[2] = {0.0, 0.0};
    double period = 1.0;
    double spacing = 1.0;
    float speed = 1.0f;
    int count = 1;
    PhaseDist phase_dist;
    bool inv = false;
    bool unipolar = false;
    bool two_phase = false;

private:
    void update() noexcept;
};

} // namespace mfx::dsp::ctrl::lfo
