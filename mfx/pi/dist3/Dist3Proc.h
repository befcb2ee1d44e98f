#pragma once

#include "mfx/dsp/iir/BiquadDouble.h"
#include "mfx/dsp/iir/Downsampler4xSimd.h"
#include "mfx/dsp/iir/Upsampler4xSimd.h"
#include "mfx/dsp/dyn/SlewRateLimiter.h"
#include "mfx/pi/cdsp/ShaperSwitch.h"
#include "fstb/AllocAlign.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace mfx::pi::dist3
{

/** The DSP of the amp-style distortion, per channel: an input shelf (1 / max (1, gain) at DC,
    unity above its corner) with a 5 Hz DC blocker; a bias made of a static part and a part that
    follows the level of the shelved input (direct source) or of the channel's own output 16
    samples earlier (feedback source); input gain; four-times over-sampling; input slew-rate
    limit and a 10 Hz high-pass; class A (one shaper on signal + bias) or class B (two shapers
    on the halves of a soft-rectified push-pull pair); output slew-rate limit; an optional
    supply-rail model; down-sampling; output gain and an output low-pass.

    Settings are targets: gains and bias parts ramp from the previous block's end to their
    target over each (sub-)block. At most two channels.

    Construction and reset on the set-up thread (they allocate); settings, clear_buffers and
    processing on the audio thread, where nothing allocates. */
class Dist3Proc
{
public:
    static constexpr int max_nbr_chn = 2;
    /** Delay of the feedback bias source, and the longest sub-block with that source. */
    static constexpr int fdbk_delay = 16;

    /** A value moved linearly over each block, from the end of the last block to target. */
    struct Ramp
    {
        float target = 0;
        float start = 0;
        float end = 0;
        float step = 0;

        /** Starts a block of nbr_spl samples. */
        void begin_block (int nbr_spl) noexcept;
        void jump_to_target() noexcept;
    };

    /** One polarity of the supply-rail model. */
    struct Rail
    {
        float smoothed = 0;
        float held = 0;
        float charge = 0;
    };

    /** The supply-rail model of one channel, on the four-times rate signal. */
    struct Psu
    {
        float rate = 44100 * 4;
        float decay = 0.5f;
        float freq = 50;
        float inv_load = 10;
        float charge_scale = 2;
        float leak = 0.5f;
        float coef = 1;
        Rail rail[2]; // upper, lower
        std::uint32_t phase = 0;
        std::uint32_t phase_step = 0;

        /** Recomputes the coefficients; does nothing unless rate, decay and freq are > 0. */
        void update_coefs() noexcept;
        void clear_buffers() noexcept;
        void process_block (float* buf, int nbr_spl) noexcept;
        /** One sample v through one rail at ripple level r. */
        float process_rail (Rail& rl, float v, float r) const noexcept;
    };

    /** Throws std::bad_alloc. */
    Dist3Proc();
    virtual ~Dist3Proc() = default;
    Dist3Proc (const Dist3Proc&) = delete;
    Dist3Proc& operator= (const Dist3Proc&) = delete;

    /** Sizes the buffers for max_block_len (> 0) and sets the rate; then clears. Returns the
        latency in samples (not rounded). Throws std::bad_alloc. */
    double reset (double sample_freq, int max_block_len);
    void clear_buffers() noexcept;

    // Settings. Frequencies in Hz, slew rates in units per second.
    void set_hpf_freq (float f) noexcept;
    void set_lpf_freq (float f) noexcept;
    void set_bias_lpf_freq (float f) noexcept;
    void set_slew_rate_in (float r) noexcept;
    void set_slew_rate_out (float r) noexcept;
    /** Distortion gain (linear, > 0): 8 x gain at the input, and after shaping 1/8, times
        1 / gain for gains below 1. */
    void set_gain (float g) noexcept;
    void set_class_b (bool flag) noexcept { class_b_ = flag; }
    void set_bias_static (float b) noexcept { bias_static_.target = b; }
    void set_bias_dyn (float b) noexcept { bias_dyn_.target = b; }
    void set_bias_feedback (bool flag) noexcept { bias_feedback_ = flag; }
    void set_psu_overload (bool flag) noexcept { psu_overload_ = flag; }
    /** load > 0; the ripple peak is 1 / load. */
    void set_psu_load (float load) noexcept;
    void set_psu_freq (float f) noexcept;
    /** Shaper type 0 to 28 of every shaper unit. */
    void set_type (int type) noexcept;

    /** nbr_spl samples (up to the max_block_len of reset) of nbr_chn (up to 2) channels. With
        the feedback source the block runs as sub-blocks of at most 16 samples. dst may equal
        src. */
    void process_block (float* const dst[], const float* const src[], int nbr_spl,
                        int nbr_chn) noexcept;
    /** One sub-block as it is, whatever the bias source. */
    void process_sub_block (float* const dst[], const float* const src[], int nbr_spl,
                            int nbr_chn) noexcept;

    /** The class-B rectifier: 0 below -1/16, 4 (v + 1/16)^2 up to 1/16, v above. */
    static inline float rectify (float v) noexcept
    {
        constexpr float h = 0.0625f;
        if (v >= h)
            return v;
        if (v < -h)
            return 0;
        const float u = v + h;
        return 4 * u * u;
    }

    /** Expands nbr_spl bias samples to 4 nbr_spl: sample j gives p + (b[j] - p) x 0.25, 0.5,
        0.75 and 1, p being the sample before (last for j = 0); last becomes the final sample. */
    static void expand_bias (float* dst4, const float* src, int nbr_spl, float& last) noexcept;

    /** The first-order input shelf for the warped corner k (cot (pi f / fs)) and gain g:
        unity at Nyquist, 1 / max (1, g) at DC. */
    static void design_shelf (double k, double g, double& b0, double& b1, double& a1) noexcept
    {
        design_shelf_t (k, g, b0, b1, a1);
    }
    static void design_shelf (float k, float g, float& b0, float& b1, float& a1) noexcept
    {
        design_shelf_t (k, g, b0, b1, a1);
    }

    int get_ring_len() const noexcept { return ring_len_; }
    int get_work_len() const noexcept { return int (work_.size()); }
    bool is_class_b() const noexcept { return class_b_; }
    bool is_bias_feedback() const noexcept { return bias_feedback_; }
    const Ramp& use_gain8() const noexcept { return gain8_; }
    const Ramp& use_gain_comp() const noexcept { return gain_comp_; }
    const Psu& use_psu (int chn) const noexcept { return chn_arr_[chn].psu; }
    const dsp::iir::BiquadDouble& use_input_filter (int chn) const noexcept
    {
        return chn_arr_[chn].in_filter;
    }
    const dsp::iir::BiquadDouble& use_bias_lpf (int chn) const noexcept
    {
        return chn_arr_[chn].bias_lpf;
    }
    const dsp::iir::BiquadDouble& use_high_pass (int chn) const noexcept
    {
        return chn_arr_[chn].hpf4x;
    }
    const dsp::iir::BiquadDouble& use_output_filter (int chn) const noexcept
    {
        return chn_arr_[chn].out_filter;
    }
    /** The DC blocker's first-order numerator b0, b1 and denominator a1, rounded to float. */
    void get_dc_blocker (float& b0, float& b1, float& a1) const noexcept
    {
        b0 = float (dc_b0_);
        b1 = float (dc_b1_);
        a1 = float (dc_a1_);
    }

private:
    using BufAlign = std::vector<float, fstb::AllocAlign<float, 16>>;

    template <typename T> static void design_shelf_t (T k, T g, T& b0, T& b1, T& a1) noexcept
    {
        const T inv_g = 1 / std::max (T (1), g);
        const T inv_k1 = 1 / (k + 1);
        b0 = (k + inv_g) * inv_k1;
        b1 = (inv_g - k) * inv_k1;
        a1 = (1 - k) * inv_k1;
    }

    // The four filters have poles within a few 1e-4 (the bias low-pass and the high-pass after
    // up-sampling, down to 1e-9) of z = 1 at high rates and low corners: they are designed and
    // run in double precision.
    struct alignas (16) Channel
    {
        dsp::iir::BiquadDouble in_filter;
        dsp::iir::BiquadDouble bias_lpf;
        dsp::dyn::SlewRateLimiter srl_in;
        dsp::iir::BiquadDouble hpf4x;
        float bias_last = 0;
        dsp::iir::Upsampler4xSimd<3, 8> us;
        cdsp::ShaperSwitch shaper[2];
        dsp::iir::Downsampler4xSimd<3, 8> ds;
        Psu psu;
        dsp::dyn::SlewRateLimiter srl_out;
        dsp::iir::BiquadDouble out_filter;
        std::vector<float> ring = std::vector<float> (64, 0.0f);
        int write_pos = 0;
    };

    void update_filter_coefs() noexcept;
    void update_output_filter() noexcept;
    void update_bias_lpf() noexcept;
    void compute_bias (Channel& chn, float* bias, const float* det, int nbr_spl) noexcept;
    void distort (Channel& chn, float* over, float* bias4x, int nbr_spl4) noexcept;
    void read_ring (Channel& chn, float* dst, int nbr_spl) noexcept;
    void write_ring (Channel& chn, const float* src, int nbr_spl) noexcept;
    // cot (pi f / fs) by the fast polynomial in double, f kept below Nyquist.
    double warp (double f) const noexcept;

    float sample_freq_ = 44100;
    float inv_fs_ = 1.0f / 44100;
    std::vector<Channel, fstb::AllocAlign<Channel, 16>> chn_arr_;
    float hpf_freq_ = 20;
    float bias_lpf_freq_ = 100;
    float lpf_freq_ = 20000;
    Ramp gain8_{1, 1, 1, 0};
    Ramp gain_comp_{1, 1, 1, 0};
    Ramp bias_static_;
    Ramp bias_dyn_;
    double dc_b0_ = 1;
    double dc_b1_ = 0;
    double dc_a1_ = 0;
    bool bias_feedback_ = false;
    bool class_b_ = false;
    bool psu_overload_ = false;
    bool dirty_ = true;
    BufAlign work_;
    BufAlign bias_;
    BufAlign over_;
    BufAlign bias4x_;
    int ring_len_ = 64;
    int ring_mask_ = 63;
};

} // namespace mfx::pi::dist3
