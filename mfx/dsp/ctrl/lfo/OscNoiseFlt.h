#pragma once

#include "mfx/dsp/ctrl/lfo/OscInterface.h"
#include "mfx/dsp/ctrl/lfo/PhaseGen.h"

#include <cstdint>

namespace mfx::dsp::ctrl::lfo
{

/** Types 8 (N = 1) and 9 (N = 2): white noise drawn every interval samples (64 around 48 kHz,
    doubling per octave of sample rate) and low-passed by N one-pole stages whose cut-off
    follows 1 / period. Ignores chaos, phase distortion, sign and polarity. */
template <int N> class OscNoiseFlt final : public OscInterface
{
    static_assert (N >= 1, "at least one filter stage");

public:
    OscNoiseFlt() noexcept;

    void set_sample_freq (double fs) noexcept override;
    void set_period (double per) noexcept override;
    void set_phase (double phase) noexcept override { phase_gen.phase = phase; }
    void set_chaos (double) noexcept override {}
    void set_phase_dist (double) noexcept override {}
    void set_phase_dist_ofs (double) noexcept override {}
    void set_sign (bool) noexcept override {}
    void set_polarity (bool) noexcept override {}
    void set_variation (int, double) noexcept override {}
    bool is_using_variation (int) const noexcept override { return false; }
    void tick (int nbr_spl) noexcept override;
    double get_val() const noexcept override { return state[N - 1]; }
    double get_phase() const noexcept override { return phase_gen.phase; }
    void clear_buffers() noexcept override;

    PhaseGen phase_gen;
    uint32_t seed = 1;
    double gain = 1.0;
    double raw = 0.0;
    double state[N] = {};
    double alpha = 1.0;
    int counter = 0;
    int interval = 64;

private:
    void update_filter() noexcept;
    uint32_t draw() noexcept;
};

} // namespace mfx::dsp::ctrl::lfo
