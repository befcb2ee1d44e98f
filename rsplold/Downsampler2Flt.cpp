#include "rsplold/Downsampler2Flt.h"

namespace rsplold
{

namespace
{

constexpr float coefs[Downsampler2Flt::nbr_coefs] = {0.04572809860f, 0.16808800399f, 0.33250099420f,
                                                     0.50448602438f, 0.66320198774f, 0.80378097296f,
                                                     0.93385601043f};

// One sample through a chain of stages with coefficients c[0], c[2], ... (every second one);
// mem holds the input memory of each stage followed by the output memory of the last.
template <int NS> inline float run_chain (float x, float* mem, const float* c) noexcept
{
    for (int s = 0; s < NS; ++s)
    {
        const float y = c[2 * s] * (x - mem[s + 1]) + mem[s];
        mem[s] = x;
        x = y;
    }
    mem[NS] = x;
    return x;
}

} // namespace

Downsampler2Flt::Downsampler2Flt() noexcept
{
    for (int k = 0; k < nbr_coefs; ++k)
    {
        coef_[k] = coefs[k];
    }
    reset();
}

void Downsampler2Flt::reset() noexcept
{
    for (auto& s : odd_)
    {
        s = 0.0f;
    }
    for (auto& s : even_)
    {
        s = 0.0f;
    }
}

void Downsampler2Flt::decimate (float* dest, const float* src, int n) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        const float x_even = src[2 * k];
        const float x_odd = src[2 * k + 1];
        const float y_odd = run_chain<4> (x_odd, odd_, coef_);
        const float y_even = run_chain<3> (x_even, even_, coef_ + 1);
        dest[k] = y_odd + y_even;
    }
}

void Downsampler2Flt::match_phase (float* dest, const float* src, int n) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        const float y_odd = run_chain<4> (0.0f, odd_, coef_);
        const float y_even = run_chain<3> (src[k], even_, coef_ + 1);
        dest[k] = y_odd + y_even;
    }
    // Fed zeros, the odd chain decays toward denormals: flush them.
    for (auto& s : odd_)
    {
        s += 1e-20f;
        s -= 1e-20f;
    }
}

} // namespace rsplold
