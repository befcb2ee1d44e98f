#pragma once

#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/trem1/TremoloDesc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/util/NotificationFlag.h"

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::trem1
{

/** "Tremolo": one LFO of its own (five waveforms computed from a phase) scales every channel
    through the soft gain curve (gain_curve). The gain is computed for the first and the last
    sample of a block and applied as a linear ramp; a mono source feeds both outputs.
    Construction and reset on the set-up thread; process_block on the audio thread. */
class Tremolo : public piapi::PluginInterface
{
public:
    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit Tremolo (piapi::HostInterface& host);
    ~Tremolo() override = default;
    Tremolo (const Tremolo&) = delete;
    Tremolo (Tremolo&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    /** Latency 0. */
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    /** Waveform w of a phase x in [-0.5, 0.5) cycles: a parabolic sine (peak 1 at x = 0.25),
        square, triangle in phase with the sine, rising and falling saws; 0 for any other
        waveform. */
    static float compute_waveform (int waveform, float x) noexcept;

    const TremoloDesc& use_desc() const noexcept { return desc_; }
    /** LFO phase in cycles, in [-0.5, 0.5). */
    double get_phase() const noexcept { return phase_; }
    /** Phase increment per sample, in cycles. */
    double get_phase_inc() const noexcept { return inc_; }

private:
    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    TremoloDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    double sample_freq_ = 0;
    fstb::util::NotificationFlag flag_rate_;
    fstb::util::NotificationFlag flag_shape_;
    double phase_ = 0;
    double inc_ = 0;
    int waveform_ = 0;
    // Values of the end of the previous block.
    float amount_ = 0;
    float bias_ = 0;
    float gain_sat_ = 0.5f;
};

} // namespace mfx::pi::trem1
