#include "mfx/pi/vskl/NotchSection.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/dsp/mix/AlignedKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mfx::pi::vskl
{

namespace
{
// Follower sub-block: one power measure and one gain step per 64 samples at most.
constexpr int max_sub_block = 64;

// Smallest normal float: a power below it counts as silence.
constexpr float min_power = 1.1754944e-38f;
} // namespace

void NotchSection::set_sample_freq (double sample_freq, int max_block) noexcept
{
    sample_freq_ = float (sample_freq);
    inv_sample_freq_ = float (1.0 / sample_freq);
    max_block_ = std::max (max_block, 1);
    env_.set_sample_freq (sample_freq);
    dirty_ = true;
}

void NotchSection::set_freq (float freq) noexcept
{
    freq_ = freq;
    dirty_ = true;
}

void NotchSection::set_selectivity (float selectivity) noexcept
{
    selectivity_ = selectivity;
    dirty_ = true;
}

void NotchSection::update() noexcept
{
    // Bilinear band-pass with the same fast pre-warping as the crossover; the bandwidth is
    // narrowed a little towards Nyquist, where the warped band would otherwise widen.
    const float x = inv_sample_freq_ * freq_;
    const float k = dsp::iir::approx_cot_pi (x);
    const float w = 1.0f / ((1.0f - 1.875f * x * x) * selectivity_);
    const float k2 = k * k;
    const float wk = w * k;
    const float inv_d = dsp::rcp_nr (k2 + 1.0f + wk);

    bpf_.b[0] = wk * inv_d;
    bpf_.b[1] = 0.0f;
    bpf_.b[2] = -wk * inv_d;
    bpf_.a[1] = 2.0f * (1.0f - k2) * inv_d;
    bpf_.a[2] = (k2 + 1.0f - wk) * inv_d;

    // The follower reacts within 8 / pi periods of the band's lower edge.
    const float m = std::sqrt (4.0f * selectivity_ * selectivity_ + 1.0f);
    const float t = 2.546479f / ((m - 1.0f) * freq_ * (1.0f / selectivity_) * 0.5f);
    env_.set_attack_release (std::max (0.005f, t), std::max (0.05f, t));

    dirty_ = false;
}

float NotchSection::compute_depth (float power) const noexcept
{
    const float thr = threshold_;
    const float r = (power < min_power) ? 0.0f : power * dsp::rsqrt_est (power);
    const float q = thr * dsp::rcp_est (std::max (r, thr));
    return std::max (0.0f, (q * ratio_ - 1.0f) * (1.0f / (ratio_ - 1.0f)));
}

void NotchSection::process (float* dst, const float* src, int nbr_spl) noexcept
{
    if (dirty_)
        update();

    if (threshold_ < min_threshold || scratch_ == nullptr)
    {
        if (dst != src && nbr_spl > 0)
            std::memmove (dst, src, sizeof (float) * std::size_t (nbr_spl));
        return;
    }
    if (nbr_spl < 1)
        return;

    float* bp = scratch_;
    bpf_.process_block (bp, src, nbr_spl);

    const auto& table = dsp::mix::ramp_step_table;
    for (int pos = 0; pos < nbr_spl; pos += max_sub_block)
    {
        const int n = std::min (max_sub_block, nbr_spl - pos);
        const float* b = bp + pos;
        const float* s = src + pos;
        float* d = dst + pos;

        // Mean power of the band in this sub-block, four interleaved sums.
        float acc[4] = {0, 0, 0, 0};
        const int n4 = n & ~3;
        for (int j = 0; j < n4; j += 4)
        {
            acc[0] += b[j] * b[j];
            acc[1] += b[j + 1] * b[j + 1];
            acc[2] += b[j + 2] * b[j + 2];
            acc[3] += b[j + 3] * b[j + 3];
        }
        for (int j = n4; j < n; ++j)
            acc[j - n4] += b[j] * b[j];
        const float ms = ((acc[0] + acc[1]) + (acc[2] + acc[3])) / float (n);

        const float p = env_.get_state();
        const float y = env_.step_const (ms, n);
        // A power decaying in silence would end in slow subnormal numbers.
        if (y < min_power)
            env_.core.state = 0;

        const float m0 = compute_depth (p);
        const float m1 = compute_depth (y);
        if (m0 == 0 && m1 == 0)
        {
            // Loud band: nothing to remove.
            if (d != s)
                std::memmove (d, s, sizeof (float) * std::size_t (n));
            continue;
        }

        // Depth ramps linearly from m0 to m1 across the sub-block, four lanes at a time.
        const float step4 = (m1 - m0) * table[std::size_t (n)];
        const float step1 = step4 * 0.25f;
        float g[4] = {m0, m0 + step1, m0 + 2 * step1, m0 + 3 * step1};
        for (int j = 0; j < n4; j += 4)
        {
            d[j] = s[j] - b[j] * g[0];
            d[j + 1] = s[j + 1] - b[j + 1] * g[1];
            d[j + 2] = s[j + 2] - b[j + 2] * g[2];
            d[j + 3] = s[j + 3] - b[j + 3] * g[3];
            g[0] += step4;
            g[1] += step4;
            g[2] += step4;
            g[3] += step4;
        }
        for (int j = n4; j < n; ++j)
            d[j] = s[j] - b[j] * g[j - n4];
    }
}

void NotchSection::clear_buffers() noexcept
{
    bpf_.clear_buffers();
    env_.clear_buffers();
}

} // namespace mfx::pi::vskl
