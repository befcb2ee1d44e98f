#include "mfx/pi/hcomb/Comb.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::hcomb
{

// The loop's histories and coefficients, held in locals for the length of a block.
struct Comb::LoopState
{
    float b0, b1, b2, a1, a2;
    float x1, x2, y1, y2;
    float ob0, ob1, oa1;
    float ox1, oy1;
    float lim_state, lim_coef, lim_thr, lim_thr_sq;
    float* base;
    std::int32_t mask;
    std::int32_t pos;
};

Comb::Comb()
{
    // The ring is counted in samples: a "rate" of 1 and a maximum delay in samples.
    buf.sample_freq = 1.0;
    buf.post_len = 3;
    buf.add_len = 3;
    update_max_delay();
    update_delay();
}

void Comb::update_max_delay()
{
    max_period = 2 + std::int32_t (std::ceil (sample_freq / freq_min));
    buf.max_dly_time = max_period;
    buf.update_buffer_size();
    clear_delay();
}

void Comb::update_delay() noexcept
{
    period = sample_freq / freq + 1;
    const auto d = std::int32_t (std::ceil (period));
    dly_int = d;
    dly_int_copy = d;
    compute_lagrange (float (d) - period);
    for (int k = 0; k < 4; ++k)
    {
        hg[k] = gain * h[k];
    }
}

void Comb::compute_lagrange (float x) noexcept
{
    const float xm1 = x - 1;
    const float xm2 = x - 2;
    const float xp1 = x + 1;
    h[0] = -x * xm1 * xm2 * (1.0f / 6);
    h[1] = xp1 * xm1 * xm2 * 0.5f;
    h[2] = -x * xp1 * xm2 * 0.5f;
    h[3] = x * xm1 * xp1 * (1.0f / 6);
}

void Comb::clear_delay() noexcept
{
    std::fill (buf.data.begin(), buf.data.end(), 0.0f);
    if (buf.base != nullptr)
    {
        std::copy (buf.base, buf.base + buf.post_len, buf.base + buf.len);
    }
    write_pos = 0;
}

Comb::LoopState Comb::load_state() const noexcept
{
    LoopState s;
    s.b0 = filter.b[0];
    s.b1 = filter.b[1];
    s.b2 = filter.b[2];
    s.a1 = filter.a[1];
    s.a2 = filter.a[2];
    // The biquad's histories rotate: mem_pos marks the latest entry.
    const int p = filter.mem_pos;
    s.x1 = filter.mem_x[p];
    s.x2 = filter.mem_x[1 - p];
    s.y1 = filter.mem_y[p];
    s.y2 = filter.mem_y[1 - p];
    s.ob0 = one_pole.b0;
    s.ob1 = one_pole.b1;
    s.oa1 = one_pole.a1;
    s.ox1 = one_pole.mem_x;
    s.oy1 = one_pole.mem_y;
    s.lim_state = limiter.state;
    s.lim_coef = limiter.coef;
    s.lim_thr = limiter.threshold;
    s.lim_thr_sq = limiter.threshold_sq;
    s.base = buf.base;
    s.mask = buf.mask;
    s.pos = write_pos;
    return s;
}

void Comb::store_state (const LoopState& s) noexcept
{
    filter.mem_x[0] = s.x1;
    filter.mem_x[1] = s.x2;
    filter.mem_y[0] = s.y1;
    filter.mem_y[1] = s.y2;
    filter.mem_pos = 0;
    one_pole.mem_x = s.ox1;
    one_pole.mem_y = s.oy1;
    limiter.state = s.lim_state;
    write_pos = s.pos;
}

inline float Comb::run_sample (LoopState& s, const float w[4], int dly, float x) noexcept
{
    const float* const base = s.base;
    const int r0 = s.pos - dly;
    const float tap = w[0] * base[r0 & s.mask] + w[1] * base[(r0 + 1) & s.mask] +
                      w[2] * base[(r0 + 2) & s.mask] + w[3] * base[(r0 + 3) & s.mask];

    const float yb = s.b0 * tap + s.b1 * s.x1 + s.b2 * s.x2 - (s.a1 * s.y1 + s.a2 * s.y2);
    s.x2 = s.x1;
    s.x1 = tap;
    s.y2 = s.y1;
    s.y1 = yb;

    const float yo = s.ob0 * yb + s.ob1 * s.ox1 - s.oa1 * s.oy1;
    s.ox1 = yb;
    s.oy1 = yo;

    float c = yo;
    s.lim_state += (c * c - s.lim_state) * s.lim_coef;
    if (s.lim_state > s.lim_thr_sq)
    {
        c *= s.lim_thr / std::sqrt (s.lim_state);
    }

    // The guard copy is not refreshed here: the taps wrap through the mask.
    const float y = c + x;
    s.base[s.pos] = y;
    s.pos = (s.pos + 1) & s.mask;
    return y;
}

void Comb::process_block (float* dst, const float* src, int nbr_spl) noexcept
{
    LoopState s = load_state();
    const float w[4] = {hg[0], hg[1], hg[2], hg[3]};
    const int dly = dly_int;
    for (int i = 0; i < nbr_spl; ++i)
    {
        dst[i] = run_sample (s, w, dly, src[i]);
    }
    store_state (s);
}

void Comb::process_block_gain_change (float* dst, const float* src, int nbr_spl, float gain_val,
                                      float gain_step) noexcept
{
    LoopState s = load_state();
    const int dly = dly_int;
    float g = gain_val;
    for (int i = 0; i < nbr_spl; ++i)
    {
        const float w[4] = {h[0] * g, h[1] * g, h[2] * g, h[3] * g};
        dst[i] = run_sample (s, w, dly, src[i]);
        g += gain_step;
    }
    store_state (s);
}

float Comb::process_block_delay_change (Ramp& r, float x) noexcept
{
    const auto dly = std::int32_t (std::ceil (r.period_val));
    compute_lagrange (float (dly) - r.period_val);
    const float w[4] = {h[0] * r.gain_val, h[1] * r.gain_val, h[2] * r.gain_val, h[3] * r.gain_val};

    LoopState s = load_state();
    const float y = run_sample (s, w, dly, x);
    store_state (s);

    r.gain_val += r.gain_step;
    r.period_val += r.period_step;
    return y;
}

} // namespace mfx::pi::hcomb
