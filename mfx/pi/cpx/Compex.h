#pragma once

#include "mfx/dsp/dyn/EnvFollowerARHelper.h"
#include "mfx/dsp/iir/BiquadDouble.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/cpx/CompexDesc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/AllocAlign.h"
#include "fstb/SingleObj.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"

#include <array>
#include <vector>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::cpx
{

/** Compressor-expander: one gain, computed from the smoothed power of the input, applied to
    every channel. Levels are base-2 logarithms of the amplitude (one unit is 6.02 dB). The
    static curve has the slope RH above the threshold and RL below it, joined by a quadratic
    knee; gain changes fade out between the levels -10 and -14, and the makeup is applied
    everywhere.

    Channel rule: every destination j receives source j times the gain when there are at
    least as many sources as destinations, else source 0 times the gain. Blocks run as
    sub-blocks of at most 64 samples, each with its own parameter smoothing tick. No latency.

    Construction and reset on the set-up thread; process_block on the audio thread. */
class Compex : public piapi::PluginInterface
{
public:
    static constexpr int sub_block_len = 64;

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit Compex (piapi::HostInterface& host);
    ~Compex() override = default;
    Compex (const Compex&) = delete;
    Compex (Compex&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const CompexDesc& use_desc() const noexcept { return desc_; }

    /** The curve as last computed (levels in log2 units). */
    float get_threshold() const noexcept { return thr_; }
    float get_makeup_eff() const noexcept { return makeup_eff_; }
    float get_knee_half_width() const noexcept { return knee_hw_; }
    float get_atk_coef() const noexcept { return env_->coef_atk; }
    float get_rls_coef() const noexcept { return env_->coef_rls; }
    /** Parameter smoothing ticks run so far (one per sub-block). */
    long get_nbr_ticks() const noexcept { return nbr_ticks_; }

    /** Gain factor for a detected level lvl (log2 units) from the current curve. */
    float compute_gain (float lvl) const noexcept;

private:
    using BufAlign = std::vector<float, fstb::AllocAlign<float, 16>>;

    void update_param (bool force) noexcept;
    void clear_buffers() noexcept;
    void render (const piapi::ProcInfo& proc, int pos, int nbr_spl) noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    CompexDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    double sample_freq_ = 0;
    fstb::util::NotificationFlag param_flag_;
    fstb::util::NotificationFlagCascadeSingle time_flag_;
    fstb::util::NotificationFlagCascadeSingle curve_flag_;
    int nbr_chn_dst_ = 1;
    int nbr_chn_src_ = 1;
    int nbr_chn_det_ = 1;
    fstb::SingleObj<dsp::dyn::EnvFollowerARHelper<1>> env_;
    // Four sections in series. At the slowest times (10 Hz) and high rates a float section's
    // poles would sit on z = 1: designed and run in double precision.
    std::array<dsp::iir::BiquadDouble, 4> smoother_;
    float thr_ = -2;
    float makeup_eff_ = 0;
    float ratio_hi_ = 1;
    float ratio_lo_ = 1;
    float knee_k0_ = 0;
    float knee_k1_ = 1;
    float knee_k2_ = 0;
    float knee_hw_ = 0.005f;
    BufAlign buf_;
    long nbr_ticks_ = 0;
};

} // namespace mfx::pi::cpx
