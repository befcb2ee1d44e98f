/*
 * Attack/release envelope core. process_block runs the one-pole recursion sample by sample,
 * picking the attack or release coefficient from the sign of each step's error. step_const jumps
 * nbr_spl steps towards a constant in closed form. Both read and write the shared state, so the
 * two calls can be mixed in any order.
 */
#include "mfx/dsp/dyn/EnvFollowerARHelper.h"

#include <cmath>

namespace mfx::dsp::dyn
{

namespace
{

// Above this many steps the power function is cheaper than squaring, and as precise.
constexpr int pow_threshold = 100000;

// Square-and-multiply power: n = 5 (binary 101) gives x * x^4. n = 0 returns 1, so step_const with
// no samples leaves the state unchanged.
float ipow (float x, int n) noexcept
{
    float result = 1.0f;
    while (n > 0)
    {
        if ((n & 1) != 0)
        {
            result *= x;
        }
        x *= x;
        n >>= 1;
    }
    return result;
}

} // namespace

template <int NC>
float EnvFollowerARHelper<NC>::process_block (const float* src, int nbr_spl) noexcept
{
    float s = state;
    for (int pos = 0; pos < nbr_spl; ++pos)
    {
        const float d = src[pos] - s;
        s += ((d >= 0.0f) ? coef_atk : coef_rls) * d;
    }
    state = s;
    return s;
}

template <int NC> float EnvFollowerARHelper<NC>::step_const (float x, int nbr_spl) noexcept
{
    const float d = x - state;
    const float c = (d >= 0.0f) ? coef_atk : coef_rls;
    // Each step shrinks the distance to x by (1 - c). With c = 0.5, n = 2 and d = 1, p = 0.25 and
    // the state moves by 0.75.
    const float p =
        (nbr_spl < pow_threshold) ? ipow (1.0f - c, nbr_spl) : std::pow (1.0f - c, float (nbr_spl));
    state += (1.0f - p) * d;
    return state;
}

// The members are defined in this unit, so only NC = 1 is available to other units.
template class EnvFollowerARHelper<1>;

} // namespace mfx::dsp::dyn
