#pragma once

#include "mfx/dsp/iir/Biquad.h"
#include "mfx/dsp/iir/Downsampler4xSimd.h"
#include "mfx/dsp/iir/Upsampler4xSimd.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/dist1/DistoSimpleDesc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"

#include <vector>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::dist1
{

/** Simple distortion: a first-order input high-pass, a bias that follows the signal's
    envelope, a gain and a fixed asymmetric soft clipper run at four times the rate.

    Channel rule: min (sources, destinations) channels, at most two; every further destination
    receives a copy of destination 0. Blocks hold at most the max_block_len given to reset.

    Construction and reset on the set-up thread; process_block on the audio thread. */
class DistoSimple : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;

    /** The clipper: u + u^2 / 2 below zero and u - u^9 / 9 above, u = 8 (x + 0.025) limited
        to [-1, 1], scaled by 1/8, minus the offset. */
    static inline float clip (float x) noexcept
    {
        const float c =
            (x + 0.025f < -0.125f) ? -0.125f : ((x + 0.025f > 0.125f) ? 0.125f : x + 0.025f);
        const float c2 = c * c;
        const float c4 = c2 * c2;
        const float c8 = c4 * c4;
        return ((c < 0) ? c + 4 * c2 : c - 1864135.1f * c8 * c) - 0.025f;
    }

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit DistoSimple (piapi::HostInterface& host);
    ~DistoSimple() override = default;
    DistoSimple (const DistoSimple&) = delete;
    DistoSimple (DistoSimple&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const DistoSimpleDesc& use_desc() const noexcept { return desc_; }
    float get_gain_last() const noexcept { return gain_last_; }
    /** Length of the work vectors: max_block_len rounded up to a multiple of 4. */
    int get_work_len() const noexcept { return int (buf_over_.size()) / 4; }

    /** Latency of the over-sampling at sample_freq. */
    static int compute_latency (double sample_freq) noexcept;

private:
    using BufAlign = std::vector<float, fstb::AllocAlign<float, 16>>;

    struct Hpf
    {
        float b0 = 1;
        float b1 = 0;
        float a1 = 0;
        float x1 = 0;
        float y1 = 0;
    };

    struct alignas (16) Channel
    {
        dsp::iir::Upsampler4xSimd<3, 8> us;
        dsp::iir::Downsampler4xSimd<3, 8> ds;
        Hpf hpf;
        dsp::iir::Biquad env_lpf;
        BufAlign work;
        BufAlign env;
    };

    void update_hpf() noexcept;
    void clear_buffers() noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    DistoSimpleDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    fstb::util::NotificationFlag param_flag_;
    float sample_freq_ = 44100;
    float inv_fs_ = 1.0f / 44100;
    float gain_last_ = 0.1f;
    float hpf_freq_ = 1;
    float bias2_old_ = 0;
    BufAlign buf_over_;
    std::vector<Channel, fstb::AllocAlign<Channel, 16>> chn_arr_;
};

} // namespace mfx::pi::dist1
