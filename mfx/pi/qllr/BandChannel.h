#pragma once

#include "mfx/pi/qllr/BandState.h"
#include "mfx/pi/qllr/Crossover.h"
#include "fstb/AllocAlign.h"

#include <vector>

namespace mfx::piapi
{
class ParamDescInterface;
}

namespace mfx::pi::qllr
{

/** The per-channel engine of the gate/expander: splits its channel into eight bands, follows
    each band's power, turns the levels into fourth-power gate gains against the band
    thresholds, applies amount, links, bypass, inversion and solo with click-free ramps and
    sums the bands back, optionally writing what the gate removed to a second output.

    Settings come in and meters go out through the side array of 64 floats:
    in:  [k] link source of band k (no link outside 0..7), [8 + k] link blend 0..1 (0.5: no
         link), [16 + k] bypass (1.0), [40 + k] solo (1.0), [48] invert (1.0), [49] amount
         0..1, [50] second-output mode (1.0 writes the removed signal), [51] display band,
         [52] display enable (the last two are read by the effect);
    out: [k] final gain at the block end, [8 + k] gate gain at the block end, [16 + k]
         display level.
    reset and the set-up calls on the set-up thread, the rest on the audio thread. */
class BandChannel
{
public:
    static constexpr int nbr_bands = Crossover::nbr_bands;
    static constexpr int side_len = 64;

    enum Side
    {
        Side_LINK_SRC = 0,
        Side_LINK_BLEND = 8,
        Side_BYPASS = 16,
        Side_SOLO = 40,
        Side_INVERT = 48,
        Side_AMOUNT = 49,
        Side_SECOND_OUT = 50,
        Side_DISPLAY_BAND = 51,
        Side_DISPLAY_ENABLE = 52,

        Side_FINAL_GAIN = 0,
        Side_GATE_GAIN = 8,
        Side_LEVEL = 16
    };

    /** Gate range factor: a band is fully open this many times above its threshold. */
    static constexpr float ratio = 20.0f;
    /** Crossover shape constants. */
    static constexpr float shape_c = 0.5f;
    static constexpr float shape_d = 1.0f;
    /** Per-sample steps of the amount, solo and second-output ramps (1000 samples). */
    static constexpr float ramp_step = 0.001f;

    /** Throws std::bad_alloc. */
    BandChannel();
    BandChannel (const BandChannel&) = delete;
    BandChannel& operator= (const BandChannel&) = delete;

    /** The descriptor whose native-to-normalised conversion turns band powers into display
        levels (the band-level parameter); observed, not owned. Without one the display
        levels are 0. */
    void set_level_desc (const piapi::ParamDescInterface* desc) noexcept { level_desc_ = desc; }

    /** Prepares for sample_freq (Hz) and blocks of at most max_block samples: buffers,
        follower times, crossover, cleared states. latency >= 0 on entry asks for the
        crossover's group delay at 700 Hz (samples), written back; otherwise 0 is written.
        Ramps of amount, solo and second output keep their values. Allocates. */
    void reset (double sample_freq, int max_block, double& latency);

    /** Splits src into the bands and follows their power. prev_level gets each follower's
        state before its last step, new_level the state after it. */
    void analyse (const float* src, int nbr_spl, float prev_level[nbr_bands],
                  float new_level[nbr_bands]) noexcept;

    /** a.analyse and b.analyse for the two channels of a stereo signal, with the same results;
        the two crossovers run side by side. */
    static void analyse_pair (BandChannel& a, const float* src_a, float prev_a[nbr_bands],
                              float new_a[nbr_bands], BandChannel& b, const float* src_b,
                              float prev_b[nbr_bands], float new_b[nbr_bands],
                              int nbr_spl) noexcept;

    /** Everything after the analysis for one block, from the band levels (the stereo means)
        given here. display_band (-1 for none) is copied to display_out before any gain. dst2
        may be null (no second output). src is not read. */
    void apply_gains (int display_band, float* dst, const float* src, float* dst2, int nbr_spl,
                      float* const display_out[nbr_bands], const float prev_level[nbr_bands],
                      const float new_level[nbr_bands], const float side_in[side_len],
                      float side_out[side_len]) noexcept;

    /** Crossover and follower states to 0. */
    void clear() noexcept;

    void set_threshold (int band, float thr) noexcept { bands_[band].threshold = thr; }
    float get_threshold (int band) const noexcept { return bands_[band].threshold; }
    float* use_band_buffer (int band) noexcept { return bands_[band].buffer.data(); }
    const dsp::dyn::EnvFollowerAR& use_follower (int band) const noexcept
    {
        return bands_[band].follower;
    }

    float get_amount_state() const noexcept { return amount_state_; }
    float get_solo_fade (int band) const noexcept { return solo_fade_[band]; }
    float get_second_fade() const noexcept { return second_fade_; }

    /** Follows band's power over nbr_spl samples of its buffer. */
    void analyse_band (int band, int nbr_spl, float& prev, float& level) noexcept;
    /** Gate gains of band at the block start (from prev) and end (from level). */
    void compute_band_gains (int band, const float& prev, const float& level, float& g0,
                             float& g1) const noexcept;
    /** Scales band's buffer in place by a gain moving linearly from start at the first sample
        towards end, reached after the last one. */
    void ramp_band (int band, int nbr_spl, float start, float end) noexcept;

    /** Gate gain of a band with power level and threshold thr: 0 at or below the threshold,
        1 from ratio times the threshold, (1 - v)^4 between. A threshold of 0 gives 1. */
    static float compute_gate_gain (float level, float thr) noexcept;

private:
    static void scale_ramp (float* buf, int nbr_spl, float start, float end) noexcept;

    using BandList = std::vector<BandState, fstb::AllocAlign<BandState, 16>>;
    using Buffer = BandState::Buffer;

    float sample_freq_ = 44100;
    float inv_sample_freq_ = 1.0f / 44100;
    int max_block_ = 0;
    Crossover crossover_;
    BandList bands_;
    float solo_fade_[nbr_bands];
    float second_fade_ = 1;
    float amount_state_ = 1;
    Buffer removed_; // copies of the ungated bands for the second output, buf_len_ each
    int buf_len_ = 0;
    const piapi::ParamDescInterface* level_desc_ = nullptr;
};

} // namespace mfx::pi::qllr
