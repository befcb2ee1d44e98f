#pragma once

#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/wah2/Wah2Desc.h"
#include "mfx/piapi/PluginInterface.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"

#include <array>

namespace mfx::piapi
{
class HostInterface;
}

namespace mfx::pi::wah2
{

/** The circuit-modelled wah-wah: per channel a first-order high-pass input stage, then a
    resonant band-pass whose feedback follows the pedal position (parameter 0, gliding over
    0.01 s) and whose components come from one of six pedal models (parameter 1, acting at
    the next block). The resonator's output is soft-clipped into [-0.92, 1].

    Construction and reset on the set-up thread; process_block on the audio thread. */
class Wah2 : public piapi::PluginInterface
{
public:
    static constexpr int max_nbr_chn = 2;
    static constexpr int nbr_models = 6;

    /** Component values of one pedal model: ohms, farads, henries. */
    struct Model
    {
        float r1;
        float r2;
        float r3;
        float r_e;
        float beta;
        float c_res;
        float c_hp;
        float r_f;
        float r_q;
        int q_mode; // 0: r_q alone, 1: r_q parallel to r_f, 2: r_q parallel to beta r_e
        float l_ind;
        float r_l;
    };

    /** Coefficients of the shared resonator (see the class comment in the source). */
    struct Resonator
    {
        float c0 = 1;
        float c1 = 0;
        float c2 = 0;
        float a0 = 1;
        float a1 = 0;
        float a2 = 0;
        float base0 = 1;
        float base1 = 0;
        float base2 = 0;
        float d0 = 1;
        float d1 = 0;
        float d2 = 0;
        float g = 1;
    };

    /** The model table, indexed by the Type parameter. */
    static const std::array<Model, nbr_models>& use_models() noexcept;

    /** The resonator's output stage: linear within [-0.72, 0.8], bounded by [-0.92, 1]. */
    static float saturate (float h) noexcept;

    /** Keeps host without calling it. Throws std::bad_alloc. */
    explicit Wah2 (piapi::HostInterface& host);
    ~Wah2() override = default;
    Wah2 (const Wah2&) = delete;
    Wah2 (Wah2&&) = delete;

    int get_state() const override { return state_; }
    double get_param_val (int categ, int index) const override;
    /** Latency 0. */
    int reset (double sample_freq, int max_block_len, int& latency) override;
    void process_block (piapi::ProcInfo& proc) noexcept override;

    const Wah2Desc& use_desc() const noexcept { return desc_; }
    int get_model() const noexcept { return model_; }
    const Resonator& use_resonator() const noexcept { return res_; }
    /** Input-stage coefficients b0, b1, a1 of channel 0. */
    float get_input_b0() const noexcept { return chn_[0].b0; }
    float get_input_a1() const noexcept { return chn_[0].a1; }

private:
    struct Channel
    {
        float b0 = 1;
        float b1 = 0;
        float spare = 0;
        float a1 = 0;
        float in_x1 = 0;
        float in_y1 = 0;
        float x1 = 0;
        float x2 = 0;
        float y1 = 0;
        float y2 = 0;

        void clear() noexcept { in_x1 = in_y1 = x1 = x2 = y1 = y2 = 0; }
    };

    void update_coefs (bool force) noexcept;
    void update_model() noexcept;
    void update_pedal() noexcept;
    void process_channel (Channel& chn, float* dst, const float* src, int nbr_spl) noexcept;

    [[maybe_unused]] piapi::HostInterface* host_; // kept, never called
    int state_ = State_CREATED;
    Wah2Desc desc_;
    ParamStateSet params_;
    ParamEventProc evt_proc_;
    float sample_freq_ = 0;
    float inv_fs_ = 0;
    fstb::util::NotificationFlag flag_;
    fstb::util::NotificationFlagCascadeSingle pedal_grp_;
    fstb::util::NotificationFlagCascadeSingle model_grp_;
    std::array<Channel, max_nbr_chn> chn_;
    int model_ = 0;
    Resonator res_;
};

} // namespace mfx::pi::wah2
