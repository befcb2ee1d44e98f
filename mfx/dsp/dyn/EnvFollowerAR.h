#pragma once

#include "mfx/dsp/dyn/EnvFollowerARHelper.h"

namespace mfx::dsp::dyn
{

/** Attack/release envelope follower. Times in seconds become one-pole coefficients as
    min (1, 1 / (fs t + 0.501)), so a time of 0 means no smoothing. Defaults: 44.1 kHz, 1 ms
    attack, 100 ms release. Audio thread. */
class EnvFollowerAR
{
public:
    EnvFollowerAR() noexcept;

    void set_attack_release (float t_atk, float t_rls) noexcept;
    void set_sample_freq (double fs) noexcept;
    void update_coefs() noexcept;
    void clear_buffers() noexcept;

    /** Follows nbr_spl >= 1 samples; writes nothing and returns the envelope at the end. */
    float process_block (const float* src, int nbr_spl) noexcept;

    /** nbr_spl >= 0 steps towards the constant x in closed form; returns the envelope. */
    float step_const (float x, int nbr_spl) noexcept;

    float get_state() const noexcept { return core.state; }
    float get_coef_atk() const noexcept { return core.coef_atk; }
    float get_coef_rls() const noexcept { return core.coef_rls; }

    float sample_freq = 44100.0f;
    float time_atk = 0.001f;
    float time_rls = 0.1f;
    EnvFollowerARHelper<1> core;
};

} // namespace mfx::dsp::dyn
