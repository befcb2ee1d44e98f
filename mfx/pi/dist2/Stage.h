#pragma once

#include "mfx/pi/dist2/StageChn.h"
#include "fstb/AllocAlign.h"

#include <array>
#include <vector>

namespace mfx::dsp::iir
{
class Biquad;
}

namespace mfx::pi::cdsp
{
class ShaperBag;
}

namespace mfx::pi::dist2
{

/** One distortion stage for up to two channels: input high-pass, a bias that follows the
    level, the gain, one of the thirty distortion types at four times the rate, a gain that
    compensates the one applied, and an output low-pass.

    Built on the set-up thread, then reset (rate and block size) before the first block; the
    setters and process run on the audio thread. Needs 16-byte aligned storage. */
class alignas (16) Stage
{
public:
    static constexpr int max_nbr_chn = 2;
    static constexpr int nbr_types = 30;

    /** Slew rate of the "Slew rate" type, units per second. */
    static constexpr float slew_rate = 628.31854f;

    /** Frequency of the level follower behind the bias, Hz. */
    static constexpr float env_freq = 500;

    /** Frequency the latency is measured at, Hz. */
    static constexpr double latency_freq = 1000;

    /** Throws std::bad_alloc. */
    Stage();

    /** Sets the rate (> 0), sizes the buffers for blocks of up to max_block_len samples and
        clears. Returns the stage's latency in samples at fs (not rounded). Set-up thread. */
    double reset (double fs, int max_block_len);

    /** Zeroes every filter, resampler and shaper state; the next block starts without ramps. */
    void clear_buffers() noexcept;

    /** Corner frequencies in Hz, below half the rate. */
    void set_hpf_freq (float f) noexcept;
    void set_lpf_freq (float f) noexcept;
    /** Linear gain > 0 before the shaper; after it the output is scaled back by 1 / (8 gain)
        for gains below 1 and by 1 / 8 otherwise. */
    void set_gain (float g) noexcept;
    /** Bias in -1 .. 1: this many times twice the low-passed level is added before the gain. */
    void set_bias (float b) noexcept;
    /** 0 to 29; any other value leaves the over-sampled signal as it is. */
    void set_type (int type) noexcept { type_ = type; }

    int get_type() const noexcept { return type_; }
    float get_gain8() const noexcept { return gain8_; }
    float get_gain_comp() const noexcept { return gain_comp_; }
    float get_bias2() const noexcept { return bias2_; }

    /** Processes nbr_spl samples (1 to the max_block_len of reset) of nbr_chn channels (1 or
        2) from src into dst. Buffers 16-byte aligned with room for nbr_spl rounded up to a
        multiple of 4; dst[c] may equal src[c]. Audio thread. */
    void process_block (float* const dst[], const float* const src[], int nbr_spl,
                        int nbr_chn) noexcept;

    /** Runs distortion type on nbr_spl samples of buf in place, with the channel's stateful
        shapers. nbr_spl must be a multiple of 4. Audio thread. */
    static void shape (StageChn& chn, int type, float buf[], int nbr_spl) noexcept;

    /** Second-order Butterworth low-pass and high-pass sections at f x inv_rate (below 0.5 of
        the rate) through the fast cotangent. */
    static void design_lpf (dsp::iir::Biquad& bq, float f, float inv_rate) noexcept;
    static void design_hpf (dsp::iir::Biquad& bq, float f, float inv_rate) noexcept;

    /** Keeps the poles of the denominator 1 + a1 z^-1 + a2 z^-2 strictly inside the unit
        circle. Sections with poles near z = 1 (a few Hz at high rates) can land on or outside
        it once their coefficients are rounded to float; a1 then moves towards 0 by the
        smallest step that brings it back, which leaves the response otherwise unchanged. */
    static void keep_stable (float& a1, float& a2) noexcept;

    StageChn& use_chn (int c) noexcept { return chn_arr_[std::size_t (c)]; }

private:
    using BufAlign = std::vector<float, fstb::AllocAlign<float, 16>>;

    void update_filters() noexcept;

    [[maybe_unused]] const cdsp::ShaperBag* bag_; // keeps the shared tables built
    std::array<StageChn, max_nbr_chn> chn_arr_;
    float rate_ = 0;
    float inv_rate_ = 0;
    float hpf_freq_ = 30;
    float lpf_freq_ = 5000;
    float gain8_ = 8;
    float gain8_old_ = 8;
    float gain_comp_ = 0.125f;
    float gain_comp_old_ = 0.125f;
    float bias2_ = 0;
    float bias2_old_ = 0;
    int type_ = 0;
    BufAlign work_;
    BufAlign over_;
    bool first_block_ = true;
};

} // namespace mfx::pi::dist2
