#pragma once

#include "mfx/dsp/iir/Biquad.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/dist2/BandSplitter.h"
#include "mfx/pi/dist2/Disto2xDesc.h"
#include "mfx/pi/dist2/Stage.h"
#include "mfx/pi/dist2/TransientDetector.h"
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

namespace mfx::pi::dist2
{

/** Double distortion: the input is split into a low and a high band; the high band gets its
    attacks and sustained parts reshaped, then runs through two distortion stages in series
    (each at four times the rate). The stage outputs are crossfaded, DC is removed, the level
    may be pulled back towards the input's ("density") and the result is crossfaded with the
    untouched low band.

    Channel rule: min (sources, destinations) channels, at most two; every further destination
    receives a copy of destination 0. Blocks hold at most the max_block_len given to reset.
    Latency: the rounded delay of the two stages' resamplers at 1 kHz.

    Construction and reset on the set-up thread; process_block on the audio thread. */
class Disto2x : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit Disto2x (piapi::HostInterface& host);
    ~Disto2x() override = default;
    Disto2x (const Disto2x&) = delete;
    Disto2x (Disto2x&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const Disto2xDesc& use_desc() const noexcept { return desc_; }

    /** Inspection: the level followers' states (mean squares) after the last block, the
        density gain reached at its end, and the stages. */
    float get_env_in() const noexcept { return env_in_.state; }
    float get_env_out() const noexcept { return env_out_.state; }
    float get_density_gain() const noexcept { return density_gain_; }
    const Stage& use_stage (int s) const noexcept { return proc_->stage[std::size_t (s)]; }

private:
    using BufAlign = std::vector<float, fstb::AllocAlign<float, 16>>;

    struct Chn
    {
        dsp::iir::Biquad lpf;
        BufAlign low;
        BufAlign high;
        BufAlign s1;
        BufAlign s2;
        // First-order DC blocker.
        float dc_b0 = 1;
        float dc_b1 = 0;
        float dc_a1 = 0;
        float dc_x1 = 0;
        float dc_y1 = 0;
    };

    struct alignas (16) Proc
    {
        std::array<Chn, max_nbr_chn> chn;
        TransientDetector detector;
        std::array<BandSplitter, max_nbr_chn> splitter;
        std::array<Stage, 2> stage;
    };

    /** A one-pole follower of a mean square, with separate rise and fall coefficients. */
    struct LevelFollower
    {
        void set_sample_freq (float fs) noexcept;
        /** Follows the nbr_spl values of ms; only the final state is kept. */
        void process_block (const float ms[], int nbr_spl) noexcept;

        float sample_freq = 44100;
        float attack_time = 0.001f;
        float release_time = 0.1f;
        float state = 0;
        float attack_coef = 0.022421021f;
        float release_coef = 0.00022673162f;
    };

    void update_param (bool force) noexcept;
    void clear_buffers() noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    Disto2xDesc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    fstb::util::NotificationFlag param_flag_;
    std::array<fstb::util::NotificationFlagCascadeSingle, 2> stage_flag_;
    fstb::util::NotificationFlagCascadeSingle glob_flag_;
    float sample_freq_ = 44100;
    float inv_fs_ = 1.0f / 44100;
    int max_block_len_ = 0; // 0 until reset: nothing is processed before
    fstb::SingleObj<Proc> proc_;
    float attack_gain_ = 1;
    float sustain_gain_ = 1;
    float attack_l2_ = 0;
    float sustain_l2_ = 0;
    float attack_cap_ = 3;
    float sustain_cap_ = 3;
    float stage_mix_ = 1;
    float stage_mix_old_ = 1;
    float low_mix_ = 0;
    float low_mix_old_ = 0;
    float lpf_freq_ = 30;
    float density_ = 1;
    float threshold_ = 0;
    BufAlign buf_attack_;
    BufAlign buf_sustain_;
    BufAlign buf_ms_in_;
    BufAlign buf_ms_out_;
    LevelFollower env_in_;
    LevelFollower env_out_;
    float density_gain_ = 1;
    float density_gain_old_ = 1;
};

} // namespace mfx::pi::dist2
