#pragma once

namespace mfx::dsp::dyn
{

/** Core of the attack/release envelope follower: a one-pole smoother whose coefficient depends
    on the direction of the change. Only the one-channel form exists. Created with state 0 and
    both coefficients 1 (no smoothing). Audio thread. */
template <int NC> class EnvFollowerARHelper
{
    static_assert (NC == 1, "only the one-channel core exists");

public:
    void set_atk_coef (float c) noexcept { coef_atk = c; }
    void set_rls_coef (float c) noexcept { coef_rls = c; }

    void clear_buffers() noexcept { state = 0.0f; }

    /** Follows nbr_spl >= 1 samples and returns the envelope at the end of the block. */
    float process_block (const float* src, int nbr_spl) noexcept;

    /** Closed form of nbr_spl >= 0 steps towards the constant x; returns the new envelope. The
        direction (attack or release) is chosen once, from the state before the call. */
    float step_const (float x, int nbr_spl) noexcept;

    float state = 0.0f;
    float coef_atk = 1.0f;
    float coef_rls = 1.0f;
};

} // namespace mfx::dsp::dyn
