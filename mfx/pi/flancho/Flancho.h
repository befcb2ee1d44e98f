#pragma once

#include "mfx/dsp/iir/Downsampler4xSimd.h"
#include "mfx/dsp/iir/Upsampler4xSimd.h"
#include "mfx/dsp/rspl/InterpolatorHermite43.h"
#include "mfx/dsp/rspl/InterpolatorLerp.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/flancho/FlanchoChn.h"
#include "mfx/pi/flancho/FlanchoDesc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"

#include <memory>
#include <vector>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::flancho
{

/** "FlanCho", the flanger and chorus: each destination channel c is rendered by channel
    record c (up to two) from source 0, or from source c when there are more sources than
    destinations; the second record sweeps a quarter period ahead with three quarters of the
    depth. The wet signal is cross-faded with the dry one, optionally at four times the rate.
    Works in sub-blocks of at most 64 samples.

    Construction and reset on the set-up thread; process_block on the audio thread. */
class Flancho : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;
    static constexpr int max_sub_block = 64;
    static constexpr int buf_len = 1024;

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit Flancho (piapi::HostInterface& host);
    ~Flancho() override = default;
    Flancho (const Flancho&) = delete;
    Flancho (Flancho&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    /** Latency 0. Throws std::bad_alloc. */
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const FlanchoDesc& use_desc() const noexcept { return desc_; }
    const FlanchoChn& use_chn (int c) const noexcept { return *chn_arr_[std::size_t (c)].chn; }
    bool is_oversampling() const noexcept { return ovrspl_flag_; }
    float get_mix() const noexcept { return mix_; }

private:
    using BufAlign = std::vector<float, fstb::AllocAlign<float, 16>>;

    struct alignas (16) ChnRecord
    {
        dsp::iir::Upsampler4xSimd<3, 8> us;
        dsp::iir::Downsampler4xSimd<3, 8> ds;
        std::shared_ptr<FlanchoChn> chn;
    };

    void update_param (bool force) noexcept;
    void clear_buffers() noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    FlanchoDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    double sample_freq_ = 44100;
    fstb::util::NotificationFlag param_flag_;
    fstb::util::NotificationFlagCascadeSingle grp_depth_fdbk_;
    fstb::util::NotificationFlagCascadeSingle grp_wf_;
    fstb::util::NotificationFlagCascadeSingle grp_speed_;
    fstb::util::NotificationFlagCascadeSingle grp_delay_;
    fstb::util::NotificationFlagCascadeSingle grp_voices_;
    fstb::util::NotificationFlagCascadeSingle grp_phase_set_;
    fstb::util::NotificationFlagCascadeSingle grp_mix_;
    fstb::util::NotificationFlagCascadeSingle grp_ovrspl_;
    std::vector<ChnRecord, fstb::AllocAlign<ChnRecord, 16>> chn_arr_;
    dsp::rspl::InterpolatorHermite43 interp_hermite_;
    dsp::rspl::InterpolatorLerp interp_lerp_;
    std::vector<float> buf_rd_;
    std::vector<float> buf_voice_;
    BufAlign buf_ovr_in_;
    BufAlign buf_ovr_wet_;
    int nbr_chn_in_ = 0;
    int nbr_chn_out_ = 0;
    float mix_ = 0.5f;
    bool sub_flag_ = false;
    bool ovrspl_flag_ = false;
    int ovrspl_ratio_ = 1;
};

} // namespace mfx::pi::flancho
