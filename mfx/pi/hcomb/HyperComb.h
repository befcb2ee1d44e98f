#pragma once

#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/hcomb/HyperCombDesc.h"
#include "mfx/pi/hcomb/Voice.h"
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

namespace mfx::pi::hcomb
{

/** Tuned comb bank: eight voices, each a pair of feedback combs (one per channel) tuned to a
    MIDI note, with its own decay multiplier, feedback sign and gain, and a resonant filter and
    damping shelf shared by every loop. The active voices' outputs (input plus resonance) are
    summed; with no voice active the output is silent.

    Parameter changes act at the next block without smoothing of their own: the voices glide
    over a block (pitch, duration) or ramp over 64 samples (gains). Events are applied as they
    come; reset and clear requests are not looked at.

    Channel rule: min (sources, destinations) channels, at most two; every further destination
    receives a copy of destination 0. No latency.

    Construction and reset on the set-up thread; process_block on the audio thread. */
class HyperComb : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = Voice::nbr_chn;
    static constexpr int nbr_voices = HyperCombDesc::nbr_voices;

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit HyperComb (piapi::HostInterface& host);
    ~HyperComb() override = default;
    HyperComb (const HyperComb&) = delete;
    HyperComb (HyperComb&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const HyperCombDesc& use_desc() const noexcept { return desc_; }
    const Voice& use_voice (int v) const noexcept { return voice_arr_[std::size_t (v)]; }

private:
    using BufAlign = std::vector<float, fstb::AllocAlign<float, 16>>;

    void update_param (bool force) noexcept;
    void apply_events (const piapi::ProcInfo& proc) noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    HyperCombDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    float sample_freq_ = 0;
    float inv_fs_ = 0;
    fstb::util::NotificationFlag param_flag_;
    fstb::util::NotificationFlagCascadeSingle tune_flag_;
    fstb::util::NotificationFlagCascadeSingle filter_flag_;
    fstb::util::NotificationFlagCascadeSingle volume_flag_;
    float tune_ = 0;
    float duration_ = 1;
    float volume_ = 1;
    std::array<Voice, nbr_voices> voice_arr_;
    BufAlign buf_in_;
    std::array<BufAlign, max_nbr_chn> buf_out_arr_;
};

} // namespace mfx::pi::hcomb
