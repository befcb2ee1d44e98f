#pragma once

#include "mfx/dsp/iir/Downsampler4xSimd.h"
#include "mfx/dsp/iir/Upsampler4xSimd.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/lpfs/SqueezerDesc.h"
#include "mfx/pi/lpfs/SqueezerFilter.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"

#include <vector>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::lpfs
{

/** Filter squeezer: a driven four-pole low-pass with resonance run at four times the rate,
    its feedback bent and quantised by the colour, its third pole folded back (hard, soft or
    not at all).

    Channel rule: min (sources, destinations) channels, at most two; every further destination
    receives a copy of destination 0. Blocks run as sub-blocks of at most 64 samples, each with
    its own parameter smoothing tick.

    Construction and reset on the set-up thread; process_block on the audio thread. */
class Squeezer : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;
    static constexpr int sub_block_len = 64;

    struct alignas (16) ChannelState
    {
        dsp::iir::Upsampler4xSimd<3, 8> us;
        dsp::iir::Downsampler4xSimd<3, 8> ds;
        SqueezerFilter<Fold::HARD> filter_a;
        SqueezerFilter<Fold::SOFT> filter_b;
        SqueezerFilter<Fold::NONE> filter_c;
    };

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit Squeezer (piapi::HostInterface& host);
    ~Squeezer() override = default;
    Squeezer (const Squeezer&) = delete;
    Squeezer (Squeezer&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const SqueezerDesc& use_desc() const noexcept { return desc_; }
    const ChannelState& use_chn (int c) const noexcept { return chn_arr_[std::size_t (c)]; }
    float get_gain_in() const noexcept { return gain_in_; }
    float get_gain_out() const noexcept { return gain_out_; }
    int get_fold_type() const noexcept { return fold_type_; }

    /** Latency of the over-sampling at sample_freq. */
    static int compute_latency (double sample_freq) noexcept;

private:
    using BufAlign = std::vector<float, fstb::AllocAlign<float, 16>>;
    using ChnList = std::vector<ChannelState, fstb::AllocAlign<ChannelState, 16>>;

    void update_param (bool force) noexcept;
    void clear_buffers() noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    SqueezerDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    float sample_freq_ = 0;
    fstb::util::NotificationFlag param_flag_;
    fstb::util::NotificationFlagCascadeSingle filter_flag_;
    fstb::util::NotificationFlagCascadeSingle color_flag_;
    fstb::util::NotificationFlagCascadeSingle drive_flag_;
    fstb::util::NotificationFlagCascadeSingle fold_flag_;
    float gain_in_ = 1;
    float gain_out_ = 1;
    float gain_in_old_ = 1;
    float gain_out_old_ = 1;
    int fold_type_ = 0;
    BufAlign buf_base_;
    BufAlign buf_over_;
    ChnList chn_arr_;
};

} // namespace mfx::pi::lpfs
