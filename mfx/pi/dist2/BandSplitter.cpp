/*
 * Designs the splitter's all-pass coefficients and runs their recursions. The setters only store a
 * value and raise dirty_, so process_block recomputes every coefficient before its first sample;
 * clear_buffers zeroes the filter memories and keeps the coefficients.
 */
#include "mfx/pi/dist2/BandSplitter.h"

#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/pi/dist2/Stage.h"

#include <initializer_list>

namespace mfx::pi::dist2
{

namespace
{

// Second-order all-pass from the warp k and damping q; e.g. k = 1, q = 1.5 gives d2 = 0.5 / 3.5 ≈
// 0.143 and d1 = 0.
void set_ap2 (BandSplitter::Ap2& ap, float k, float q) noexcept
{
    const float k2p1 = k * k + 1;
    const float inv = 1.0f / (k2p1 + q * k);
    ap.d2 = (k2p1 - q * k) * inv;
    ap.d1 = 2 * (1 - k * k) * inv;
    Stage::keep_stable (ap.d1, ap.d2);
}

inline float tick (BandSplitter::Ap2& ap, float x) noexcept
{
    const float y = ap.d2 * (x - ap.y2) + ap.d1 * (ap.x1 - ap.y1) + ap.x2;
    ap.x2 = ap.x1;
    ap.x1 = x;
    ap.y2 = ap.y1;
    ap.y1 = y;
    return y;
}

inline float tick (BandSplitter::Ap1& ap, float x) noexcept
{
    const float y = ap.g * (x - ap.y1) + ap.x1;
    ap.x1 = x;
    ap.y1 = y;
    return y;
}

} // namespace

void BandSplitter::set_sample_freq (float fs) noexcept
{
    sample_freq_ = fs;
    inv_fs_ = 1 / fs;
    dirty_ = true;
}

void BandSplitter::set_split_freq (float f) noexcept
{
    freq_ = f;
    dirty_ = true;
}

void BandSplitter::clear_buffers() noexcept
{
    for (Ap2* ap : {&path_a_, &path_b2_})
    {
        ap->x1 = ap->x2 = ap->y1 = ap->y2 = 0;
    }
    path_b1_.x1 = 0;
    path_b1_.y1 = 0;
}

void BandSplitter::update_coefs() noexcept
{
    const float k = dsp::iir::approx_cot_pi (freq_ * inv_fs_);
    // At 30 Hz and 44.1 kHz k is about 468, giving g ≈ -0.9957.
    path_b1_.g = (1 - k) / (1 + k);
    set_ap2 (path_a_, k, a_ + b_);
    set_ap2 (path_b2_, k, a_);
    dirty_ = false;
}

void BandSplitter::process_block (float low[], float high[], const float src[],
                                  int nbr_spl) noexcept
{
    if (dirty_)
    {
        update_coefs();
    }
    for (int i = 0; i < nbr_spl; ++i)
    {
        // Halving makes low + high = 2·A(h), which equals A(src).
        const float h = 0.5f * src[i];
        const float a = tick (path_a_, h);
        const float b = tick (path_b2_, tick (path_b1_, h));
        low[i] = a + b;
        high[i] = a - b;
    }
}

} // namespace mfx::pi::dist2
