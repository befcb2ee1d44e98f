#pragma once

#include "mfx/dsp/iir/Biquad.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/fv/FreeverbCore.h"
#include "mfx/pi/fv/FreeverbDesc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"

#include <array>
#include <vector>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::fv
{

/** The comb and all-pass reverb: dry signal plus a two-channel reverb spread by a width
    control, optionally band-limited, with a freeze mode that holds the tail. No latency. One or
    two sources and destinations (a missing source reads source 0).
    Construction and reset on the set-up thread; process_block on the audio thread. */
class Freeverb : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit Freeverb (piapi::HostInterface& host);
    ~Freeverb() override = default;
    Freeverb (const Freeverb&) = delete;
    Freeverb (Freeverb&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    /** Latency 0. Throws std::bad_alloc. */
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const FreeverbDesc& use_desc() const noexcept { return desc_; }
    const FreeverbCore& use_core() const noexcept { return core_; }
    float get_gain_in() const noexcept { return gain_in_; }
    float get_gain_dry() const noexcept { return gain_dry_; }
    float get_gain_wet1() const noexcept { return gain_wet1_; }
    float get_gain_wet2() const noexcept { return gain_wet2_; }
    bool is_filter_enabled() const noexcept { return flt_flag_; }
    const dsp::iir::Biquad& use_filter (int chn) const noexcept
    {
        return chn_arr_[std::size_t (chn)].hpf_lpf;
    }

private:
    using AlignedVect = std::vector<float, fstb::AllocAlign<float, 16>>;

    struct ChnBuf
    {
        AlignedVect in;
        AlignedVect wet;
        dsp::iir::Biquad hpf_lpf;
    };

    void update_param (bool force) noexcept;
    void clear_buffers() noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    FreeverbDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    double sample_freq_ = 0;
    fstb::util::NotificationFlag param_flag_;
    fstb::util::NotificationFlagCascadeSingle lvl_grp_;
    fstb::util::NotificationFlagCascadeSingle flt_grp_;
    fstb::util::NotificationFlagCascadeSingle rev_grp_;
    FreeverbCore core_;
    std::array<ChnBuf, max_nbr_chn> chn_arr_;
    float gain_in_ = 1;
    float gain_dry_ = 1;
    float gain_wet1_ = 1.5f;
    float gain_wet2_ = 0;
    bool flt_flag_ = false;
};

} // namespace mfx::pi::fv
