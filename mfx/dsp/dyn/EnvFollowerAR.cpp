/*
 * Holds the time settings and turns them into attack and release coefficients for core, which does
 * the filtering. Every setter recomputes both coefficients, and the constructor does so from the
 * defaults.
 */
#include "mfx/dsp/dyn/EnvFollowerAR.h"

#include "mfx/dsp/dyn/time_to_coef.h"

namespace mfx::dsp::dyn
{

EnvFollowerAR::EnvFollowerAR() noexcept
{
    update_coefs();
}

void EnvFollowerAR::set_attack_release (float t_atk, float t_rls) noexcept
{
    time_atk = t_atk;
    time_rls = t_rls;
    update_coefs();
}

void EnvFollowerAR::set_sample_freq (double fs) noexcept
{
    sample_freq = float (fs);
    update_coefs();
}

void EnvFollowerAR::update_coefs() noexcept
{
    // E.g. 1 ms at 44.1 kHz gives 1 / (44.1 + 0.501), about 0.0224.
    core.set_atk_coef (time_to_coef (sample_freq, time_atk));
    core.set_rls_coef (time_to_coef (sample_freq, time_rls));
}

void EnvFollowerAR::clear_buffers() noexcept
{
    core.clear_buffers();
}

float EnvFollowerAR::process_block (const float* src, int nbr_spl) noexcept
{
    return core.process_block (src, nbr_spl);
}

float EnvFollowerAR::step_const (float x, int nbr_spl) noexcept
{
    return core.step_const (x, nbr_spl);
}

} // namespace mfx::dsp::dyn
