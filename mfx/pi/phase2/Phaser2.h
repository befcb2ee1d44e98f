#pragma once

#include "mfx/dsp/ctrl/lfo/LfoModule.h"
#include "mfx/pi/LfoParamGroups.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/phase2/Phaser2Desc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"

#include <algorithm>
#include <array>
#include <vector>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::phase2
{

/** One first-order all-pass stage y = c x + x_prev - c y_prev: its coefficient and its last
    output (also the previous input of the next stage). */
struct ApStage
{
    float coef = 0;
    float mem = 0;
};

/** One channel's cascade of stages, the previous input of the first stage and the feedback
    sample carried between blocks. */
struct ApChain
{
    std::vector<ApStage> stage_arr;
    float mem_x = 0;
    float mem_fdbk = 0;
};

/** "Phaser AP": each channel runs its input, with feedback and a mild saturation, through a
    chain of first-order all-pass cells whose shared coefficient follows an LFO between a
    minimum and a maximum frequency on a logarithmic scale, and cross-fades the result with the
    dry input. Works in sub-blocks of at most 64 samples.

    The saturation expands negative excursions (its slope reaches 1.35, its gain from the silent
    point 1.24), so with a feedback level above about 0.78 the loop could hold itself at full
    scale out of silence. Where the feedback alone would drive the saturation past a gain of
    0.96 / |feedback|, the fed-back sample is scaled down so that it does not: the loop then
    shrinks every excursion by 0.96 at least and dies away once the input is silent. Below
    that level, and at any level with |feedback| up to 0.78, the feedback is untouched.

    Construction and reset on the set-up thread; process_block on the audio thread. */
class Phaser2 : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;
    static constexpr int max_sub_block = 64;
    /** Largest gain of the feedback loop from the silent point at large levels. */
    static constexpr float loop_gain_max = 0.96f;
    /** Largest gain of the saturation from the silent point, saturate (0.1 + d) / d, over the
        input clamp's range: at its lower edge, d = -1.975. */
    static constexpr float sat_gain_max = 1.2353f;
    /** Cells per channel at the largest stage count: reserved, so no stage change allocates. */
    static constexpr int max_nbr_cells = 40;

    /** The saturation of the cell chain's input, u + u^2 (0.016181728 u^2 - 0.18962963) -
        0.09810533: 0 at u = 0.1, the silent input's bias. */
    static inline float saturate (float u) noexcept
    {
        const float u2 = u * u;
        return u + u2 * (0.016181728f * u2 - 0.18962963f) - 0.09810533f;
    }

    /** The feedback sample fb = tap x feedback as it enters the saturation (with the 0.1 bias
        and the input): unchanged unless fb < 0 and the saturation's gain from the silent
        point, saturate (0.1 + fb) / fb, exceeds lim = loop_gain_max / |feedback|; then fb is
        scaled down to bring the gain of saturate (0.1 + fb) over the tap back to
        loop_gain_max. There fb below -1.975, where the input clamp holds the saturation
        anyway, is taken as -1.975 first. lim >= sat_gain_max: never scaled. */
    static inline float contain_feedback (float fb, float lim) noexcept
    {
        if (fb >= 0 || lim >= sat_gain_max)
            return fb;
        fb = std::max (fb, -1.975f);
        const float s = saturate (fb + 0.1f);
        // s / fb > lim, both negative. The gain grows with |fb| over [-1.975, 0), so the
        // smaller sample cannot exceed the bound the larger one sets; |result| < |fb|.
        if (s < lim * fb)
            fb = lim * fb * (fb / s);
        return fb;
    }

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit Phaser2 (piapi::HostInterface& host);
    ~Phaser2() override = default;
    Phaser2 (const Phaser2&) = delete;
    Phaser2 (Phaser2&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    /** Latency 0. Throws std::bad_alloc. */
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    /** Coefficient c of every stage of both chains; memories untouched. */
    void set_ap_coef (float c) noexcept;
    /** Feedback tap: min (n, cells per chain); 0 taps the chain's input. n >= 0. */
    void set_fdbk_tap (int n) noexcept;
    /** Coefficient whose stage shifts the phase by 90 degrees at f_hz (fast approximation). */
    float ap_coef_from_freq (float f_hz) const noexcept;

    const Phaser2Desc& use_desc() const noexcept { return desc_; }
    const ApChain& use_chain (int c) const noexcept { return chain_[std::size_t (c)]; }
    int get_fdbk_tap() const noexcept { return fdbk_src_; }
    int get_nbr_cells() const noexcept { return nbr_cells_; }
    const dsp::ctrl::lfo::LfoModule& use_lfo() const noexcept { return lfo_; }

private:
    using Buffer = std::vector<float, fstb::AllocAlign<float, 16>>;

    void update_params (bool force) noexcept;
    void clear_buffers() noexcept;
    void resize_chains (int nbr_cells) noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    Phaser2Desc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    float sample_freq_ = 0;
    float inv_fs_ = 0;
    fstb::util::NotificationFlag flag_;
    fstb::util::NotificationFlagCascadeSingle grp_range_;
    fstb::util::NotificationFlagCascadeSingle grp_chain_;
    fstb::util::NotificationFlagCascadeSingle grp_lfo_;
    fstb::util::NotificationFlagCascadeSingle grp_speed_;
    LfoParamGroups lfo_grps_;
    dsp::ctrl::lfo::LfoModule lfo_;
    int nbr_cells_ = 4;
    int fdbk_src_ = 4;
    float log2_fmin_;
    float log2_fmax_;
    float fdbk_ = 0;
    float mix_ = 0.5f;
    std::array<ApChain, max_nbr_chn> chain_;
    Buffer scratch_;
};

} // namespace mfx::pi::phase2
