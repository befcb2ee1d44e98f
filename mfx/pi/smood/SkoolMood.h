#pragma once

#include "mfx/pi/LfoParamGroups.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/smood/BlockRamp.h"
#include "mfx/pi/smood/SkoolMoodDesc.h"
#include "mfx/pi/smood/Voice.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"

#include <array>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::smood
{

/** "Skool-Mood", a model of a four-stage photocell phase shifter: an LFO drives a lamp, the
    lamp lights a photocell, and the photocell's resistance moves the corners of four
    transistor phase-shift stages. Each of the two channels has its own voice; the second
    voice's LFO runs a set fraction of a period from the first. Feedback from the last stage,
    a crossmix between the channels, a pan law and a dry/wet mix complete it. At most two
    destinations. Construction and reset on the set-up thread; process_block on the audio
    thread. */
class SkoolMood : public piapi::PluginInterface
{
public:
    static constexpr int nbr_voices = 2;
    static constexpr int max_sub_block = 64;

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit SkoolMood (piapi::HostInterface& host);
    ~SkoolMood() override = default;
    SkoolMood (const SkoolMood&) = delete;
    SkoolMood (SkoolMood&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    /** Latency 0. */
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    /** Lamp drive for an LFO value v: c = clamp (depth + v half_width, 0, 1) through a cubic
        with D(0) = 0 and D(1) = 1. */
    static float compute_drive (float v, float depth, float half_width) noexcept;
    /** Pan law (16 - 8 a^3 + 3 a^4) / 11 of a = 1 +- panning: 1 at the centre, 16/11 on the
        near side, 0 on the far side. */
    static float compute_pan_gain (float a) noexcept;

    const SkoolMoodDesc& use_desc() const noexcept { return desc_; }
    const Voice& use_voice (int v) const noexcept { return voice_[std::size_t (v)]; }

private:
    void update_params (bool force) noexcept;
    void clear_buffers() noexcept;
    template <int NV>
    void process_voices (float* const* dst, const float* const* src, int nbr_spl, float fb_beg,
                         float fb_inc) noexcept;
    void mix_output (const piapi::ProcInfo& proc, int nbr_dst, int nbr_spl) noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    SkoolMoodDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    float sample_freq_ = 0;
    float inv_fs_ = 0;
    fstb::util::NotificationFlag flag_;
    fstb::util::NotificationFlagCascadeSingle grp_main_;
    fstb::util::NotificationFlagCascadeSingle grp_stereo_;
    fstb::util::NotificationFlagCascadeSingle grp_lfo_;
    fstb::util::NotificationFlagCascadeSingle grp_speed_;
    LfoParamGroups lfo_grps_;
    std::array<Voice, nbr_voices> voice_;
    float stereo_diff_ = 0;
    float depth_ = 0.5f;
    float half_width_ = 1;
    BlockRamp mix_;
    BlockRamp crossmix_;
    BlockRamp fdbk_;
    float lamp_coef_ = 0;
    float k_ = 0;   // bilinear factor 2 fs
    float k_u_ = 0; // k 1e-6
    float k_a_ = 0; // k times the feed path's gain
};

} // namespace mfx::pi::smood
