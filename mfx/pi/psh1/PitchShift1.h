#pragma once

#include "mfx/dsp/rspl/InterpolatorHermite43.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/psh1/Channel.h"
#include "mfx/pi/psh1/PitchShift1Desc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"

#include <array>
#include <vector>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::psh1
{

/** The pitch shifter: each channel goes through a delay line read by two taps moving at the
    speed 2^pitch, cross-faded every window. 100 % wet, no reported latency (the output lags by
    the line's shortest delay, four samples plus 1 us). One or two channels; further
    destinations get a copy of destination 0.
    Construction and reset on the set-up thread; process_block on the audio thread. */
class PitchShift1 : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;
    /** Longest window, s: the window table is reserved for it at reset. */
    static constexpr float win_dur_max = 0.32f;
    /** Delay the line holds on top of one block, s: two longest windows. */
    static constexpr double dly_margin = 0.64;

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit PitchShift1 (piapi::HostInterface& host);
    ~PitchShift1() override = default;
    PitchShift1 (const PitchShift1&) = delete;
    PitchShift1 (PitchShift1&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    /** Latency 0. Throws std::bad_alloc. */
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const PitchShift1Desc& use_desc() const noexcept { return desc_; }
    const TwoTapReader& use_reader (int chn) const noexcept { return chn_arr_[chn].reader; }
    const dsp::dly::DelayLine& use_line (int chn) const noexcept { return chn_arr_[chn].dly_line; }
    /** Window length in samples and its table (length + 3 floats). */
    int get_win_len() const noexcept { return win_len_; }
    const float* use_win() const noexcept { return win_.data(); }
    std::size_t get_win_capacity() const noexcept { return win_.capacity(); }
    /** Shortest usable delay, s. */
    float get_min_dly() const noexcept { return dly_min_; }

private:
    using AlignedVect = std::vector<float, fstb::AllocAlign<float, 16>>;

    void update_param (bool force) noexcept;
    void update_win() noexcept;
    void clear_buffers() noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    PitchShift1Desc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    float sample_freq_ = 0;
    float inv_fs_ = 0;
    float dly_min_ = 0;
    fstb::util::NotificationFlag flag_;
    std::array<Channel, max_nbr_chn> chn_arr_;
    dsp::rspl::InterpolatorHermite43 interp_;
    double win_fs_ = 0;
    double win_dur_ = 0.01;
    int win_len_ = 0;
    float win_curve_ = 1;
    AlignedVect win_;
    AlignedVect tmp_;
};

} // namespace mfx::pi::psh1
