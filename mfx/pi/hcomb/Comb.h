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

    The filters run in float, or with set_precise (true) their recursion runs in double on the
    same (float) coefficients; the ring, its taps and the limiter stay in float either way.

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
    /** Zeroes the filters' histories, in float and in double, and the limiter's state. */
    void clear_loop() noexcept;
    /** Whether the filters' recursion runs in double from the next sample on. Their histories
        carry over: widened exactly when it starts, rounded to float when it stops. */
    void set_precise (bool flag) noexcept;
    bool is_precise() const noexcept { return precise_; }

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
    /** R: the type the filters' recursion runs in, float or double. */
    template <typename R> struct LoopState;
    template <typename R> LoopState<R> load_state() const noexcept;
    template <typename R> void store_state (const LoopState<R>& s) noexcept;
    template <typename R>
    float run_sample (LoopState<R>& s, const float w[4], int dly, float x) noexcept;
    template <typename R> void run_block (float* dst, const float* src, int nbr_spl) noexcept;
    template <typename R>
    void run_block_gain_change (float* dst, const float* src, int nbr_spl, float gain_val,
                                float gain_step) noexcept;
    template <typename R> float run_delay_change (Ramp& r, float x) noexcept;

    bool precise_ = false;
    // The filters' output histories while precise_ (their inputs, the taps, are floats):
    // y[n-1] and y[n-2] of the biquad, x[n-1] and y[n-1] of the first-order section. The float
    // histories hold the same values rounded.
    double y1_ = 0;
    double y2_ = 0;
    double ox1_ = 0;
    double oy1_ = 0;
};

} // namespace mfx::pi::hcomb
