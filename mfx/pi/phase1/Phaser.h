#pragma once

#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/phase1/PhaserChn.h"
#include "mfx/pi/phase1/PhaserDesc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"

#include <vector>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::phase1
{

/** "Phaser HT": the input (plus rotated feedback) is split into a quadrature pair, rotated by
    an angle that turns at the Speed rate, and summed and subtracted into two single-sideband
    signals that, mixed with the dry input, give notches running through the whole spectrum.
    Works in sub-blocks of at most 64 samples. Two stereo routing modes process each input
    channel on its own; they need two destinations.
    Construction and reset on the set-up thread; process_block on the audio thread. */
class Phaser : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;
    static constexpr int max_sub_block = 64;

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit Phaser (piapi::HostInterface& host);
    ~Phaser() override = default;
    Phaser (const Phaser&) = delete;
    Phaser (Phaser&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    /** Latency 0. Throws std::bad_alloc. */
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const PhaserDesc& use_desc() const noexcept { return desc_; }
    const PhaserChn& use_chn (int c) const noexcept { return chn_[std::size_t (c)]; }
    float get_mix() const noexcept { return mix_; }

private:
    using Buffer = std::vector<float, fstb::AllocAlign<float, 16>>;

    void update_params() noexcept;
    void clear_buffers() noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    PhaserDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    float sample_freq_ = 0;
    fstb::util::NotificationFlag flag_;
    fstb::util::NotificationFlagCascadeSingle grp_rate_;
    fstb::util::NotificationFlagCascadeSingle grp_fdbk_;
    fstb::util::NotificationFlagCascadeSingle grp_filter_;
    fstb::util::NotificationFlagCascadeSingle grp_mix_;
    fstb::util::NotificationFlagCascadeSingle grp_phase_set_;
    fstb::util::NotificationFlagCascadeSingle grp_ap_;
    std::vector<PhaserChn, fstb::AllocAlign<PhaserChn, 16>> chn_;
    Buffer buf_mix_;
    Buffer buf_osc_;
    int stride_ = 0;
    float mix_ = 0.5f;
    float mix_prev_ = 0.5f;
    bool mono_mixed_ = false;
    int stereo_mode_ = 0;
};

} // namespace mfx::pi::phase1
