#pragma once

#include "mfx/dsp/iir/Biquad.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/dtone1/DistToneDesc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/util/NotificationFlag.h"

#include <array>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::dtone1
{

/** The passive tone stage of a distortion pedal: a second-order analogue prototype shaped by
    Tone and Mid Boost, its frequency axis scaled to the Mid Frequency, turned into one biquad
    per channel by the bilinear transform. All three parameters glide over 0.01 s.

    Channel rule: each of at most two source channels runs into the destination of the same
    index; no other destination is written.

    Construction and reset on the set-up thread; process_block on the audio thread. */
class DistTone : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;

    /** H(s) = (num2 s^2 + num1 s + num0) / (den2 s^2 + den1 s + den0), s normalised to the mid
        frequency. */
    struct Prototype
    {
        float num0 = 0;
        float num1 = 0;
        float num2 = 0;
        float den0 = 1;
        float den1 = 0;
        float den2 = 0;
    };

    /** The prototype for tone t (0 to 1) and mid control m (-1 to 1). */
    static Prototype make_prototype (float t, float m) noexcept;

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit DistTone (piapi::HostInterface& host);
    ~DistTone() override = default;
    DistTone (const DistTone&) = delete;
    DistTone (DistTone&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    /** Latency 0. */
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const DistToneDesc& use_desc() const noexcept { return desc_; }
    const Prototype& use_prototype() const noexcept { return proto_; }
    const dsp::iir::Biquad& use_biquad (int chn) const noexcept
    {
        return biquads_[std::size_t (chn)];
    }

private:
    void update_coefs() noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    DistToneDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    float sample_freq_ = 0;
    fstb::util::NotificationFlag shape_flag_;
    fstb::util::NotificationFlag freq_flag_;
    float inv_fs_ = 0;
    std::array<dsp::iir::Biquad, max_nbr_chn> biquads_;
    float tone_ = 0.5f;
    float mid_ = 0.5f;
    float mid_freq_ = 530;
    Prototype proto_;
};

} // namespace mfx::pi::dtone1
