#pragma once

#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/dist3/Dist3Desc.h"
#include "mfx/pi/dist3/Dist3Proc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/SingleObj.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::dist3
{

/** "Distortion 3": the amp-style distortion of Dist3Proc behind the catalogue frame, its 14
    parameters applied in five groups (input, output, bias, power supply, distortion).

    Channel rule: min (sources, destinations) channels, at most two; every further destination
    receives a copy of destination 0. Blocks hold at most the max_block_len given to reset.

    Construction and reset on the set-up thread; process_block on the audio thread. */
class Dist3 : public piapi::PluginInterface
{
public:
    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit Dist3 (piapi::HostInterface& host);
    ~Dist3() override = default;
    Dist3 (const Dist3&) = delete;
    Dist3 (Dist3&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const Dist3Desc& use_desc() const noexcept { return desc_; }
    const Dist3Proc& use_proc() const noexcept { return *proc_.get(); }

private:
    void update_param (bool force) noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    Dist3Desc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    float sample_freq_ = 44100;
    float inv_fs_ = 1.0f / 44100;
    fstb::util::NotificationFlag param_flag_;
    fstb::util::NotificationFlagCascadeSingle input_grp_;
    fstb::util::NotificationFlagCascadeSingle output_grp_;
    fstb::util::NotificationFlagCascadeSingle bias_grp_;
    fstb::util::NotificationFlagCascadeSingle psu_grp_;
    fstb::util::NotificationFlagCascadeSingle dist_grp_;
    fstb::SingleObj<Dist3Proc> proc_;
};

} // namespace mfx::pi::dist3
