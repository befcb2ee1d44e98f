/*
 * Four one-pole low-pass stages in series, with a shaped and quantised feedback from the last
 * stage to the input. The hard and soft variants also fold the third stage's state. The setters
 * recompute the coefficients at once, and process_block applies them sample by sample, with an
 * output gain that glides towards a target set by cutoff and resonance.
 */
#include "mfx/pi/lpfs/SqueezerFilter.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::lpfs
{

template <Fold FOLD> SqueezerFilter<FOLD>::SqueezerFilter() noexcept
{
    compute_filter_coefs();
}

template <Fold FOLD> void SqueezerFilter<FOLD>::set_freq_reso (float f, float r) noexcept
{
    freq_ = f;
    reso_ = r;
    compute_filter_coefs();
}

template <Fold FOLD> void SqueezerFilter<FOLD>::set_color (float cl) noexcept
{
    color_ = cl;
    // The quantisation step never goes below 1/1024, so u_inv_ stays finite at colour 0. q_ is 0
    // at colour 0, 1.5 at colour 1, and about 1.48 at 0.75.
    u_ = std::max (cl, 1.0f / 1024);
    u_inv_ = 1 / u_;
    const float a = 1 - cl;
    q_ = 1.5f * (1 - a * a * a);
    update_fold();
}

template <Fold FOLD> void SqueezerFilter<FOLD>::update_fold() noexcept
{
    if constexpr (FOLD != Fold::NONE)
    {
        // The fold threshold falls as colour and resonance rise; with both in 0 to 1 it stays
        // between 0.125 and 1.25.
        fold_ = 1.25f - color_ - reso_ * 0.125f;
        fold_inv_ = 1 / fold_;
        fold_2_ = 2 * fold_;
    }
}

template <Fold FOLD> void SqueezerFilter<FOLD>::compute_filter_coefs() noexcept
{
    const float d = freq_ / rate_;
    const float r = reso_;
    // The feedback amount is 5.5 r near zero cutoff and shrinks as d grows.
    k_ = 11 * r / (((8 * d + 5) * d + 6) * d + 2);
    const float c = 1 / std::tan (3.1415927f * d);
    g_ = 1 / (c + 1);
    a1_ = (1 - c) * g_;
    const float dq = d - 0.25f;
    // The target is 1 at zero resonance; at d = 0.25 it becomes 1 - 0.5 r.
    gain_tgt_ = (24 * dq * dq + 0.5f) * r + 1 - r;
    update_fold();
}

template <Fold FOLD> void SqueezerFilter<FOLD>::clear_buffers() noexcept
{
    for (auto& y : y_)
        y = 0;
    x_prev_ = 0;
    gain_ = gain_tgt_;
}

namespace
{

// Soft saturation of a state: unchanged inside [-1, 1], bent outside.
inline float sat (float y) noexcept
{
    // For example, y = 1.5 gives d = -0.5 and a result of 1.375.
    const float d = std::clamp (y, -1.0f, 1.0f) - y;
    return y + 0.5f * d * std::fabs (d);
}

} // namespace

template <Fold FOLD> void SqueezerFilter<FOLD>::process_block (float buf[], int nbr_spl) noexcept
{
    float y1 = y_[0];
    float y2 = y_[1];
    float y3 = y_[2];
    float y4 = y_[3];
    float x_prev = x_prev_;
    float gain = gain_;
    for (int i = 0; i < nbr_spl; ++i)
    {
        gain += (gain_tgt_ - gain) * gain_smooth_;

        const float v = std::clamp (y4 + 0.125f, -1.0f, 1.0f);
        // The offset and the constant cancel at y4 = 0: v = 0.125 yields exactly 0.138671875, so s
        // is 0.
        const float s = (std::fabs (v) - v * v) * v + v - 0.138671875f;
        const float e = k_ * s;
        const float e_q = u_ * float (int (e * u_inv_)); // truncation toward 0
        // q_ blends the truncated feedback with the smooth one; when q_ is above 1, the feedback
        // goes past the quantised value.
        const float x = buf[i] - (e + q_ * (e_q - e));

        if constexpr (FOLD == Fold::HARD)
        {
            if (std::fabs (y3) > fold_)
                y3 = -y3;
        }
        else if constexpr (FOLD == Fold::SOFT)
        {
            if (std::fabs (y3) > fold_)
                y3 = -y3;
            else
            {
                const float w = y3 * fold_inv_;
                const float w2 = w * w;
                const float w4 = w2 * w2;
                // This equals y3 (1 - 2 w^8): unchanged near 0 and -y3 at |w| = 1, which matches
                // the flip beyond fold_.
                y3 = (1 - w4 * w4) * fold_2_ * w - y3;
            }
        }

        const float t1 = sat (y1);
        const float t2 = sat (y2);
        const float t3 = sat (y3);
        const float t4 = sat (y4);
        // Each stage is a bilinear one-pole that takes its input now and one sample before, with
        // saturated states in the recursion.
        y1 = g_ * (x + x_prev) - a1_ * t1;
        x_prev = x;
        y2 = g_ * (y1 + t1) - a1_ * t2;
        y3 = g_ * (y2 + t2) - a1_ * t3;
        y4 = g_ * (y3 + t3) - a1_ * t4;
        buf[i] = y4 * gain;
    }
    y_[0] = y1;
    y_[1] = y2;
    y_[2] = y3;
    y_[3] = y4;
    x_prev_ = x_prev;
    gain_ = gain;
}

template class SqueezerFilter<Fold::HARD>;
template class SqueezerFilter<Fold::SOFT>;
template class SqueezerFilter<Fold::NONE>;

} // namespace mfx::pi::lpfs
