#pragma once

#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/cdsp/FreqShift.h"
#include "mfx/pi/freqsh/FreqShiftDesc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/util/NotificationFlag.h"

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::freqsh
{

/** The frequency shifter: every component of the input moves by the Frequency parameter
    (-5000 to +5000 Hz, gliding over 0.01 s), 100 % wet. One or two channels; further
    destinations get a copy of destination 0.
    Construction and reset on the set-up thread; process_block on the audio thread. */
class FrequencyShifter : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit FrequencyShifter (piapi::HostInterface& host);
    ~FrequencyShifter() override = default;
    FrequencyShifter (const FrequencyShifter&) = delete;
    FrequencyShifter (FrequencyShifter&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    /** Latency: the network's delay at 1000 Hz, rounded. */
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const FreqShiftDesc& use_desc() const noexcept { return desc_; }
    const cdsp::FreqShift& use_dsp() const noexcept { return dsp_; }
    /** The pre-filter of channel chn (0 or 1). */
    const dsp::iir::Biquad& use_aligned_hpf (int chn) const noexcept
    {
        return dsp_.use_aligned().chn[chn].hpf;
    }

private:
    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    FreqShiftDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    double sample_freq_ = 0;
    fstb::util::NotificationFlag flag_;
    cdsp::FreqShift dsp_;
};

} // namespace mfx::pi::freqsh
