#pragma once

#include "mfx/dsp/iir/Downsampler4xSimd.h"
#include "mfx/dsp/iir/Upsampler4xSimd.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/dclip/DiodeClipperDesc.h"
#include "mfx/pi/dclip/DiodeClipperDsp.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"

#include <vector>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::dclip
{

/** Diode clipper: each channel is amplified, oversampled four times, hard-limited by a
    pre-clipper with band-limited corners, run through an RC low-pass loaded by two diodes,
    brought back to the base rate, compensated in level and freed of DC by a 5 Hz high-pass.

    Channel rule: min (sources, destinations) channels, at most two; every further destination
    receives a copy of destination 0.

    Construction and reset on the set-up thread; process_block on the audio thread. */
class DiodeClipper : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;
    static constexpr int sub_block_len = 64;
    static constexpr float dc_cutoff = 5;

    struct alignas (16) ChannelState
    {
        dsp::iir::Upsampler4xSimd<3, 8> us;
        dsp::iir::Downsampler4xSimd<3, 8> ds;
        PreClipper preclip;
        DiodeModel diode;
        DcBlocker dc_blocker;
    };

    struct DiodeConst
    {
        float is_p;
        float n_p;
        float is_n;
        float n_n;
    };
    static const DiodeConst diode_table[4];

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit DiodeClipper (piapi::HostInterface& host);
    ~DiodeClipper() override = default;
    DiodeClipper (const DiodeClipper&) = delete;
    DiodeClipper (DiodeClipper&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const DiodeClipperDesc& use_desc() const noexcept { return desc_; }
    const ChannelState& use_chn (int c) const noexcept { return chn_arr_[std::size_t (c)]; }
    float get_gain_cur() const noexcept { return gain_cur_; }
    float get_gain_step() const noexcept { return gain_step_; }
    int get_ramp_len() const noexcept { return ramp_len_; }
    int get_ramp_rem() const noexcept { return ramp_rem_; }

    /** Latency of the over-sampling and the pre-clipper at sample_freq. */
    static int compute_latency (double sample_freq) noexcept;

private:
    using BufAlign = std::vector<float, fstb::AllocAlign<float, 16>>;
    using ChnList = std::vector<ChannelState, fstb::AllocAlign<ChannelState, 16>>;

    void update_param (bool force) noexcept;
    void clear_buffers() noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    DiodeClipperDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    float sample_freq_ = 0;
    float inv_fs_ = 0;
    fstb::util::NotificationFlag param_flag_;
    ChnList chn_arr_;
    BufAlign buf_base_;
    BufAlign buf_over_;
    int ramp_len_ = sub_block_len;
    int ramp_rem_ = 0;
    float ramp_inv_ = 1.0f / sub_block_len;
    float gain_beg_ = 1;
    float gain_cur_ = 1;
    float gain_tgt_ = 1;
    float gain_step_ = 0;
};

} // namespace mfx::pi::dclip
