#pragma once

#include "mfx/dsp/iir/BiquadDouble.h"
#include "mfx/dsp/iir/Downsampler4xSimd.h"
#include "mfx/dsp/iir/Upsampler4xSimd.h"
#include "mfx/dsp/shape/LadderShapers.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/moog1/FltInterface.h"
#include "mfx/pi/moog1/MoogLpfDesc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"

#include <array>
#include <ratio>
#include <vector>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::moog1
{

template <class W> using Ladder = dsp::va::MoogLadderDAngelo<4, dsp::shape::WsSqLin, W>;

/** Per channel: resamplers, the three ladder variants (one active), the DC blocker and the
    self-FM low-pass. */
struct alignas (16) ChannelFilters
{
    dsp::iir::Upsampler4xSimd<3, 8> us;
    dsp::iir::Upsampler4xSimd<3, 8> us_sc;
    dsp::iir::Downsampler4xSimd<3, 8> ds;
    float self_fm_mem = 0;
    FltWrap<Ladder<dsp::shape::WsBypass>> flt_std;
    FltWrap<Ladder<dsp::shape::WsBitcrush<std::ratio<2, 1>, 0>>> flt_quant;
    FltWrap<Ladder<dsp::shape::WsNegCond<std::ratio<1, 4>, std::ratio<1, 2>>>> flt_flip;
    FltInterface* flt = &flt_std;
    // DC blocker (first-order high-pass at 5 Hz), constructed as a pass-through.
    float dc_b0 = 1;
    float dc_b1 = 0;
    float dc_a1 = 0;
    float dc_x1 = 0;
    float dc_y1 = 0;
    // Corners down to 20 Hz at four times the rate put its poles within 3e-8 of z = 1: designed
    // and run in double precision.
    std::array<dsp::iir::BiquadDouble, 2> self_fm_lpf;

    FltInterface& use_variant (int v) noexcept
    {
        return (v == 1) ? static_cast<FltInterface&> (flt_quant)
                        : ((v == 2) ? static_cast<FltInterface&> (flt_flip)
                                    : static_cast<FltInterface&> (flt_std));
    }
};

/** Ladder filter: a four-pole transistor ladder at four times the rate with saturating stages,
    ten output modes mixed from its taps, three variants bending its feedback, and cutoff
    modulation by a side chain and by its own output.

    Sources: the main channels first, then (read only while side-chain FM is on) as many
    side-chain channels: side chain c is source nbr_src + c; supplying them is the caller's
    duty. Destinations follow the frame's channel rule, extras copy destination 0. Blocks of
    any length run as sub-blocks of at most 64 samples.

    Construction and reset on the set-up thread; process_block on the audio thread. */
class MoogLpf : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;
    static constexpr int sub_block_len = 64;
    static constexpr int nbr_modes = 10;
    static const float mode_mix[nbr_modes][5];

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit MoogLpf (piapi::HostInterface& host);
    ~MoogLpf() override = default;
    MoogLpf (const MoogLpf&) = delete;
    MoogLpf (MoogLpf&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const MoogLpfDesc& use_desc() const noexcept { return desc_; }
    ChannelFilters& use_chn (int c) noexcept { return chn_arr_[std::size_t (c)]; }
    int get_mode() const noexcept { return mode_; }
    int get_variant() const noexcept { return variant_; }
    /** Sub-block lengths of the last block (at most 8 recorded). */
    const std::array<int, 8>& use_sub_blocks() const noexcept { return sub_log_; }
    int get_nbr_sub_blocks() const noexcept { return sub_cnt_; }

    /** Latency of the over-sampling at sample_freq. */
    static int compute_latency (double sample_freq) noexcept;

private:
    using BufAlign = std::vector<float, fstb::AllocAlign<float, 16>>;

    struct Ramp
    {
        int len = sub_block_len;
        int left = 0;
        float inv_len = 1.0f / sub_block_len;
        float beg = 0;
        float cur = 0;
        float tgt = 0;
        float step = 0;

        void set_target (float t) noexcept
        {
            tgt = t;
            left = len;
            step = (tgt - cur) * inv_len;
        }
        void set_len (int l) noexcept
        {
            len = l;
            inv_len = 1.0f / float (l);
            if (left > 0)
            {
                left = l;
                step = (tgt - cur) * inv_len;
            }
        }
        void tick (int l) noexcept
        {
            beg = cur;
            if (left > 0)
            {
                left -= l;
                cur += float (l) * step;
                if (left <= 0)
                {
                    left = 0;
                    cur = tgt;
                    step = 0;
                }
            }
        }
        void finish() noexcept
        {
            cur = tgt;
            beg = tgt;
            left = 0;
            step = 0;
        }
    };

    void update_param (bool force) noexcept;
    void clear_buffers() noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    MoogLpfDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    float sample_freq_ = 44100;
    float inv_fs_ = 1.0f / 44100;
    float inv_fs4_ = 1.0f / (4 * 44100);
    fstb::util::NotificationFlag param_flag_;
    fstb::util::NotificationFlagCascadeSingle mode_grp_;
    fstb::util::NotificationFlagCascadeSingle tone_grp_;
    fstb::util::NotificationFlagCascadeSingle fm_grp_;
    std::vector<ChannelFilters, fstb::AllocAlign<ChannelFilters, 16>> chn_arr_;
    int mode_ = 0;
    int variant_ = 0;
    Ramp sc_ramp_;
    Ramp self_ramp_;
    bool sc_fm_ = false;
    bool self_fm_ = false;
    // Work and side-chain buffers of the two channels.
    std::array<BufAlign, 4> buf_arr_;
    float mix_[5] = {0, 0, 0, 0, 1};
    std::array<int, 8> sub_log_{};
    int sub_cnt_ = 0;
};

} // namespace mfx::pi::moog1
