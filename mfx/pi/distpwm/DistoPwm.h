#pragma once

#include "mfx/dsp/iir/Biquad.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/distpwm/DistoPwmDesc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"

#include <array>
#include <vector>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::distpwm
{

/** Pulse-width distortion: the input, low-passed at 1500 Hz, triggers at each rising crossing
    of +0.0001 a pulse of +0.125 lasting the pulse width; between pulses the output rests at
    -0.125. Both edges are placed inside their samples by linear interpolation. A 30 Hz
    high-pass takes the offset off the output.

    Channel rule: min (sources, destinations) channels, at most two; every further destination
    receives a copy of destination 0. Blocks hold at most the max_block_len given to reset.

    Construction and reset on the set-up thread; process_block on the audio thread. */
class DistoPwm : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;
    static constexpr float threshold = 0.0001f;
    /** Pulse position after the pulse's end. */
    static constexpr float idle_pos = 1e10f;

    /** The pulse generator of one channel. */
    struct PulseGen
    {
        bool armed = false;
        float pos = 0;
        float prev = 0;

        /** In place: filtered input in, pulses out. width in samples. */
        void process_block (float* buf, int nbr_spl, float width) noexcept;
    };

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit DistoPwm (piapi::HostInterface& host);
    ~DistoPwm() override = default;
    DistoPwm (const DistoPwm&) = delete;
    DistoPwm (DistoPwm&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const DistoPwmDesc& use_desc() const noexcept { return desc_; }
    /** Pulse width in samples. */
    float get_width() const noexcept { return width_; }
    /** Length of the work buffer: max_block_len rounded up to a multiple of 4. */
    int get_work_len() const noexcept { return int (work_.size()); }

private:
    struct Channel
    {
        dsp::iir::Biquad lpf;
        float hp_b0 = 1;
        float hp_b1 = 0;
        float hp_a1 = 0;
        float hp_x1 = 0;
        float hp_y1 = 0;
        PulseGen gen;
    };

    void clear_buffers() noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    DistoPwmDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    float sample_freq_ = 44100;
    float inv_fs_ = 1.0f / 44100;
    fstb::util::NotificationFlag param_flag_;
    std::array<Channel, max_nbr_chn> chn_arr_;
    float width_ = 11.025f;
    std::vector<float, fstb::AllocAlign<float, 16>> work_;
};

} // namespace mfx::pi::distpwm
