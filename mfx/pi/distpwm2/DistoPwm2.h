#pragma once

#include "mfx/dsp/iir/Biquad4Simd.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamRamp.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/distpwm2/DistoPwm2Desc.h"
#include "mfx/pi/distpwm2/PulseVoice.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/AllocAlign.h"
#include "fstb/SingleObj.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"

#include <array>
#include <cstdint>
#include <vector>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::distpwm2
{

/** Pulse-width distortion with four pulse voices. The filtered input's crossings of +T
    (rising) and -T (falling) restart the voices: "Standard" at every rising crossing, "Double"
    at every crossing, "Sub 1" at every second falling crossing, "Sub 2" at every fourth. The
    voices' mix may then follow the input level (density), keep a floor (sustain) and be gated
    below a level.

    Channel rule: min (sources, destinations) channels, at most two; every further destination
    receives a copy of destination 0. Blocks hold at most the max_block_len given to reset.

    Construction and reset on the set-up thread (they allocate); process_block on the audio
    thread. */
class DistoPwm2 : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;
    static constexpr int nbr_voices = 4;

    /** A crossing of the block: sample index, crossing number (even: rising, odd: falling;
        wraps), part of the sample interval after the crossing. */
    struct Crossing
    {
        int index = 0;
        std::uint32_t number = 0;
        float frac = 0;
    };

    /** Voice v restarts at crossing number k when (k AND (d - 1)) = (d - 1) / 2. */
    static constexpr std::array<std::uint32_t, nbr_voices> voice_divider{2, 1, 4, 8};

    static bool is_voice_crossing (int voice, std::uint32_t number) noexcept
    {
        const std::uint32_t d = voice_divider[std::size_t (voice)];
        return (number & (d - 1)) == (d - 1) / 2;
    }

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit DistoPwm2 (piapi::HostInterface& host);
    ~DistoPwm2() override = default;
    DistoPwm2 (const DistoPwm2&) = delete;
    DistoPwm2 (DistoPwm2&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const DistoPwm2Desc& use_desc() const noexcept { return desc_; }
    /** Current level of voice v (its ramp). */
    double get_voice_level (int v) const noexcept { return voice_arr_[std::size_t (v)].ramp.cur; }
    /** Output gain reached at the end of the last block. */
    float get_gain() const noexcept { return gain_end_; }
    const std::vector<Crossing>& use_crossings (int chn) const noexcept
    {
        return chn_arr_[std::size_t (chn)].crossings;
    }
    std::uint32_t get_crossing_count (int chn) const noexcept
    {
        return chn_arr_[std::size_t (chn)].counter;
    }
    /** Sets channel chn's crossing counter, as if that many crossings had passed. */
    void set_crossing_count (int chn, std::uint32_t n) noexcept
    {
        chn_arr_[std::size_t (chn)].counter = n;
    }
    const dsp::iir::Biquad4Simd& use_input_filter() const noexcept { return *filter_.get(); }

    /** Output gain of the level stage from the input and output levels (rms) with density d,
        sustain level s and gate level g (0: no gate). */
    static float compute_gain (float r_in, float r_out, float d, float s, float g) noexcept;

private:
    using BufAlign = std::vector<float, fstb::AllocAlign<float, 16>>;

    struct Follower
    {
        float sample_freq = 44100;
        float attack_time = 0.001f;
        float release_time = 0.05f;
        float state = 0;
        float coef_atk = 1;
        float coef_rls = 1;

        void update_coefs() noexcept;
        void process (float x) noexcept
        {
            state += (x >= state ? coef_atk : coef_rls) * (x - state);
        }
    };

    struct Voice
    {
        BufAlign buf;
        ParamRamp ramp; // 0.1 s at 44.1 kHz, whatever the rate
        bool active = false;
        float lvl_beg = 0;
        float lvl_end = 0;
    };

    struct Channel
    {
        std::array<PulseVoice, nbr_voices> osc;
        std::vector<Crossing> crossings;
        std::uint32_t counter = 0;
        float prev = 0;
        BufAlign mix;
    };

    void update_param (bool force) noexcept;
    void update_prefilter() noexcept;
    void clear_buffers() noexcept;
    void detect (Channel& chn, const float* x, int nbr_spl) noexcept;
    void render_voice (Channel& chn, int v, float* dst, int nbr_spl) noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    DistoPwm2Desc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    float sample_freq_ = 44100;
    float inv_fs_ = 1.0f / 44100;
    fstb::util::NotificationFlag param_flag_;
    fstb::util::NotificationFlagCascadeSingle detect_grp_;
    fstb::util::NotificationFlagCascadeSingle env_grp_;
    std::array<fstb::util::NotificationFlagCascadeSingle, nbr_voices> voice_grp_;
    fstb::SingleObj<dsp::iir::Biquad4Simd> filter_;
    std::array<Channel, max_nbr_chn> chn_arr_;
    std::array<Voice, nbr_voices> voice_arr_;
    int prefilter_ = 1;
    bool peak_flag_ = false;
    float thr_ = 0.0001f;
    BufAlign work_;
    int max_block_len_ = 0;
    float density_ = 1;
    float sustain_ = 0;
    float gate_ = 0.0001f;
    Follower fol_in_;
    Follower fol_out_;
    float gain_end_ = 1;
    float gain_beg_ = 1;
};

} // namespace mfx::pi::distpwm2
