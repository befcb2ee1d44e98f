#pragma once

#include "mfx/dsp/iir/Downsampler4xSimd.h"
#include "mfx/dsp/iir/Upsampler4xSimd.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/distapf/DistApfDesc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"

#include <algorithm>
#include <vector>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::distapf
{

/** All-pass filter distortion: each channel runs through a first-order all-pass whose break
    frequency the signal itself moves, sample by sample (amplified, clipped to +-0.5 and slew
    limited), optionally at four times the rate. Latency 0 either way.

    Channel rule: min (sources, destinations) channels, at most two; every further destination
    receives a copy of destination 0. Blocks hold at most the max_block_len given to reset.

    Construction and reset on the set-up thread; process_block on the audio thread. */
class DistApf : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;

    /** Break frequency at the processing rate for a modulation of 0 and its span per unit. */
    static constexpr float freq_centre = 11025;
    static constexpr float freq_span = 21050;

    /** All-pass coefficient for v = pi f / rate - pi / 4: a polynomial tan, clamped to
        +-0.999. */
    static inline float compute_coef (float v) noexcept
    {
        const float v2 = v * v;
        const float t = v + v * v2 * (0.3345f + v2 * (0.121f + 0.0884f * v2));
        return std::clamp (t, -0.999f, 0.999f);
    }

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit DistApf (piapi::HostInterface& host);
    ~DistApf() override = default;
    DistApf (const DistApf&) = delete;
    DistApf (DistApf&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    /** Latency 0. */
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const DistApfDesc& use_desc() const noexcept { return desc_; }
    bool is_oversampling() const noexcept { return oversampling_; }
    float get_inv_rate() const noexcept { return inv_rate_; }
    float get_freq_slope() const noexcept { return freq_slope_; }
    float get_freq_offset() const noexcept { return freq_offset_; }
    float get_max_step() const noexcept { return max_step_; }

private:
    using BufAlign = std::vector<float, fstb::AllocAlign<float, 16>>;

    struct alignas (16) Channel
    {
        float slew = 0;
        float x1 = 0;
        float y1 = 0;
        dsp::iir::Upsampler4xSimd<3, 8> us;
        dsp::iir::Downsampler4xSimd<3, 8> ds;
    };

    void update_param (bool force) noexcept;
    void clear_buffers() noexcept;
    void process_chn (Channel& chn, float dst[], const float src[], int m) noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    DistApfDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    fstb::util::NotificationFlag param_flag_;
    fstb::util::NotificationFlagCascadeSingle mod_flag_;
    fstb::util::NotificationFlagCascadeSingle ovr_flag_;
    float sample_freq_ = 44100;
    float inv_fs_ = 1.0f / 44100;
    std::vector<Channel, fstb::AllocAlign<Channel, 16>> chn_arr_;
    BufAlign buf_mod_;
    BufAlign buf_over_;
    float gain_ = 1;
    float gain_old_ = 1;
    float freq_slope_ = 0;
    float freq_offset_ = 0;
    float pi_inv_rate_ = 0;
    float inv_rate_ = 0;
    float max_step_ = 0;
    bool oversampling_ = false;
};

} // namespace mfx::pi::distapf
