#pragma once

#include "mfx/dsp/rspl/InterpolatorHermite43.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamRamp.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/dly1/DelayChn.h"
#include "mfx/pi/dly1/DelayDesc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"

#include <array>
#include <memory>
#include <vector>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::dly1
{

/** "Delay": two feedback delay lines of up to 4 s, each with a tone filter in its loop, a
    ping-pong cross-feed of the delayed signals and separate input and delay levels. With the
    channel link on, the right line takes the left line's time, feedback and filter. Time
    changes cross-fade the read position over 256 samples; levels, feedback and ping-pong glide
    over 1.25 ms.

    Construction and reset on the set-up thread; process_block on the audio thread. */
class Delay : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;
    static constexpr int max_sub_block = 64;
    static constexpr int buf_len = 1024;
    static constexpr double ramp_time = 0.00125;

    enum Ramp
    {
        Ramp_FDBK_L = 0,
        Ramp_FDBK_R,
        Ramp_PINGPONG,
        Ramp_MIX_IN,
        Ramp_MIX_DLY,

        Ramp_NBR_ELT
    };

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit Delay (piapi::HostInterface& host);
    ~Delay() override = default;
    Delay (const Delay&) = delete;
    Delay (Delay&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    /** Latency 0. Sizes both lines for 4 s: throws std::bad_alloc. */
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const DelayDesc& use_desc() const noexcept { return desc_; }
    const DelayChn& use_chn (int c) const noexcept { return *chn_arr_[std::size_t (c)]; }
    const ParamRamp& use_ramp (int r) const noexcept { return ramp_arr_[std::size_t (r)]; }
    bool is_linked() const noexcept { return link_flag_; }

    /** High-pass and low-pass corners, Hz, of the loop filter for a filter value m in [-1, 1]
        at sample_freq: low-pass below 0, high-pass above. */
    static void compute_band (double& hp, double& lp, double m, double sample_freq) noexcept;

private:
    void update_param (bool force) noexcept;
    void clear_buffers() noexcept;
    void render_chunk (piapi::ProcInfo& proc, int pos, int nbr_spl) noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    DelayDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    double sample_freq_ = 44100;
    fstb::util::NotificationFlag param_flag_;
    fstb::util::NotificationFlagCascadeSingle grp_filter_;
    fstb::util::NotificationFlagCascadeSingle grp_level_;
    fstb::util::NotificationFlagCascadeSingle grp_time_;
    fstb::util::NotificationFlagCascadeSingle grp_link_;
    dsp::rspl::InterpolatorHermite43 interp_;
    std::array<std::shared_ptr<DelayChn>, max_nbr_chn> chn_arr_;
    std::vector<float> buf_tmp_;
    std::array<std::vector<float>, max_nbr_chn> buf_tap_arr_;
    std::array<ParamRamp, Ramp_NBR_ELT> ramp_arr_;
    float time_l_ = 0.375f;
    float time_r_ = 0.375f;
    bool link_flag_ = true;
    int nbr_chn_in_ = 0;
    int nbr_chn_out_ = 0;
};

} // namespace mfx::pi::dly1
