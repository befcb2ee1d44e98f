#pragma once

#include "mfx/dsp/iir/Biquad.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/wah1/WahDesc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/util/NotificationFlag.h"

#include <array>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::wah1
{

/** The plain wah-wah: one resonant band-pass/high-pass section per channel whose centre
    frequency (parameter 0) and selectivity (parameter 1) set the sweep; both glide over
    0.01 s. One or two channels; further destinations get a copy of destination 0.

    Construction and reset on the set-up thread; process_block on the audio thread. */
class Wah : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit Wah (piapi::HostInterface& host);
    ~Wah() override = default;
    Wah (const Wah&) = delete;
    Wah (Wah&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    /** Latency 0. Histories cleared, coefficients kept until the next block. */
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const WahDesc& use_desc() const noexcept { return desc_; }
    /** The section of channel chn (0 or 1). */
    const dsp::iir::Biquad& use_section (int chn) const noexcept
    {
        return sections_[std::size_t (chn)];
    }
    /** Centre frequency (Hz) and selectivity the coefficients were last computed from. */
    float get_freq() const noexcept { return freq_; }
    float get_sel() const noexcept { return sel_; }

private:
    void update_coefs() noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    WahDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    double sample_freq_ = 0;
    fstb::util::NotificationFlag flag_;
    std::array<dsp::iir::Biquad, max_nbr_chn> sections_;
    float inv_fs_ = 0;
    float freq_ = 1000;
    float sel_ = 1;
};

} // namespace mfx::pi::wah1
