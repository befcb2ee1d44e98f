#pragma once

#include "mfx/dsp/dly/DelayBuf.h"
#include "mfx/dsp/dyn/RmsLimiter.h"
#include "mfx/dsp/iir/Biquad.h"
#include "mfx/dsp/iir/OnePoleHpf.h"

#include <cstdint>

namespace mfx::pi::hcomb
{

/** Recursive comb tuned to a frequency: y = x + F (gain x y delayed by sample_freq / freq
    samples), where the fractional delay is read with 4-point Lagrange weights and F is the
    feedback biquad, then the first-order section, then an RMS limiter (threshold 1 by default)
    that keeps the loop from running away.

    The owning voice writes sample_freq, freq, freq_min, gain and the filters' coefficients
    directly, then calls update_max_delay() after a change of sample_freq or freq_min
    (allocates) and update_delay() after a change of freq or gain. freq must stay above
    freq_min. Processing on the audio thread. */
class Comb
{
public:
    /** Gain and period of one sample of a glide, each followed by its per-sample step. */
    struct Ramp
    {
        float gain_val = 0;
        float gain_step = 0;
        float period_val = 0;
        float period_step = 0;
    };

    /** 44.1 kHz, tuned to 441 Hz (a delay of 100 samples), gain 0.5, ring sized for 50 Hz.
        Throws std::bad_alloc. */
    Comb();
    Comb (const Comb&) = delete;
    Comb& operator= (const Comb&) = delete;

    /** Sizes the ring for freq_min and clears it. Throws std::bad_alloc. */
    void update_max_delay();
    /** Recomputes the period, the integer distance and the weighted taps from freq and gain. */
    void update_delay() noexcept;
    /** Lagrange weights h[] of the nodes -1, 0, 1, 2 at x. */
    void compute_lagrange (float x) noexcept;
    /** Zeroes the ring and rewinds the write position. */
    void clear_delay() noexcept;

    /** nbr_spl >= 0 samples; dst may equal src. */
    void process_block (float* dst, const float* src, int nbr_spl) noexcept;
    /** One sample with the gain and period of r, which then advance by their steps. */
    float process_block_delay_change (Ramp& r, float x) noexcept;
    /** nbr_spl >= 0 samples at the current period, the gain starting at gain_val and growing by
        gain_step per sample: the samples process_block_delay_change gives with a period step
        of 0 from the current period, without recomputing the interpolation per sample. dst
        may equal src. */
    void process_block_gain_change (float* dst, const float* src, int nbr_spl, float gain_val,
                                    float gain_step) noexcept;

    float h[4] = {0, 0, 0, 0};
    float hg[4] = {0, 0, 0, 0};
    dsp::dly::DelayBuf buf;
    std::int32_t max_period = 4;
    std::int32_t dly_int = 1;
    std::int32_t write_pos = 0;
    float sample_freq = 44100;
    float freq = 441;
    float period = 0;
    float freq_min = 50;
    float gain = 0.5f;
    std::int32_t dly_int_copy = 1;
    dsp::iir::Biquad filter;
    dsp::iir::OnePoleHpf one_pole;
    dsp::dyn::RmsLimiter limiter;

private:
    struct LoopState;
    LoopState load_state() const noexcept;
    void store_state (const LoopState& s) noexcept;
    float run_sample (LoopState& s, const float w[4], int dly, float x) noexcept;
};

} // namespace mfx::pi::hcomb
