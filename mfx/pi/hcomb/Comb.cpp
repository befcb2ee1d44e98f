/*
 * Runs one feedback comb per sample: reads a fractionally delayed tap from the ring, passes it
 * through the biquad, the first-order section and the RMS limiter, adds the input and writes the
 * sum back into the ring. update_max_delay sizes the ring and update_delay turns freq and gain
 * into the integer distance and the Lagrange weights. For each block, load_state copies the
 * histories and coefficients into a LoopState of locals, run_sample advances them sample by
 * sample, and store_state writes them back. The template type R selects float or double recursion,
 * and set_precise chooses between them.
 */
#include "mfx/pi/hcomb/Comb.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace mfx::pi::hcomb
{

// The loop's histories and coefficients, held in locals for the length of a block. The
// filters' coefficients and output histories are of type R, the taps and the rest float.
template <typename R> struct Comb::LoopState
{
    R b0, b1, b2, a1, a2;
    float x1, x2;
    R y1, y2;
    R ob0, ob1, oa1;
    R ox1, oy1;
    float lim_state, lim_coef, lim_thr, lim_thr_sq;
    float* base;
    std::int32_t mask;
    std::int32_t pos;
};

// The ring must exist before update_delay, so update_max_delay runs first.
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
    // The ring must span the longest period plus the taps around it: at 44100 Hz and freq_min 50,
    // this is 2 + ceil (882) = 884 samples.
    max_period = 2 + std::int32_t (std::ceil (sample_freq / freq_min));
    buf.max_dly_time = max_period;
    buf.update_buffer_size();
    clear_delay();
}

void Comb::update_delay() noexcept
{
    // The +1 leaves x = d - period in [0, 1), so the point read lies between nodes 0 and 1, the
    // middle pair of the four taps. The delay actually read is d - 1 - x = sample_freq / freq.
    // Example: 44100 / 441 gives period 101, d 101, x 0, so h = {0, 1, 0, 0}, and only base[pos -
    // 100] counts.
    period = sample_freq / freq + 1;
    const auto d = std::int32_t (std::ceil (period));
    dly_int = d;
    dly_int_copy = d;
    compute_lagrange (float (d) - period);
    for (int k = 0; k < 4; ++k)
    {
        // hg combines the loop gain with the interpolation, so process_block applies the gain with
        // no extra multiply.
        hg[k] = gain * h[k];
    }
}

// Third-order Lagrange weights. At x = 0 they are {0, 1, 0, 0} and at x = 1 they are {0, 0, 1, 0},
// so a whole-sample period reads a single tap.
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
        // Keeps the guard area after the ring's end equal to its first post_len samples; write_pos
        // restarts at 0 so that the ring, the guard and the position agree.
        std::copy (buf.base, buf.base + buf.post_len, buf.base + buf.len);
    }
    write_pos = 0;
}

void Comb::clear_loop() noexcept
{
    filter.clear_buffers();
    one_pole.clear_buffers();
    limiter.clear_buffers();
    y1_ = 0;
    y2_ = 0;
    ox1_ = 0;
    oy1_ = 0;
}

void Comb::set_precise (bool flag) noexcept
{
    // Stopping needs no copy: store_state has already rounded the double histories into the float
    // ones.
    if (flag && ! precise_)
    {
        // The float histories are the current ones (store_state keeps them in step while
        // precise_, too).
        const int p = filter.mem_pos;
        y1_ = filter.mem_y[p];
        y2_ = filter.mem_y[1 - p];
        ox1_ = one_pole.mem_x;
        oy1_ = one_pole.mem_y;
    }
    precise_ = flag;
}

template <typename R> Comb::LoopState<R> Comb::load_state() const noexcept
{
    LoopState<R> s;
    s.b0 = R (filter.b[0]);
    s.b1 = R (filter.b[1]);
    s.b2 = R (filter.b[2]);
    s.a1 = R (filter.a[1]);
    s.a2 = R (filter.a[2]);
    // The biquad's histories rotate: mem_pos marks the latest entry.
    const int p = filter.mem_pos;
    // Only the output histories depend on R; the input history stays float because the taps it
    // holds are floats.
    s.x1 = filter.mem_x[p];
    s.x2 = filter.mem_x[1 - p];
    s.ob0 = R (one_pole.b0);
    s.ob1 = R (one_pole.b1);
    s.oa1 = R (one_pole.a1);
    if constexpr (std::is_same_v<R, float>)
    {
        s.y1 = filter.mem_y[p];
        s.y2 = filter.mem_y[1 - p];
        s.ox1 = one_pole.mem_x;
        s.oy1 = one_pole.mem_y;
    }
    else
    {
        s.y1 = y1_;
        s.y2 = y2_;
        s.ox1 = ox1_;
        s.oy1 = oy1_;
    }
    s.lim_state = limiter.state;
    s.lim_coef = limiter.coef;
    s.lim_thr = limiter.threshold;
    s.lim_thr_sq = limiter.threshold_sq;
    s.base = buf.base;
    s.mask = buf.mask;
    s.pos = write_pos;
    return s;
}

template <typename R> void Comb::store_state (const LoopState<R>& s) noexcept
{
    // Writes the latest history into slot 0 and sets mem_pos to 0, which matches how load_state
    // reads slot p as the latest.
    filter.mem_x[0] = s.x1;
    filter.mem_x[1] = s.x2;
    filter.mem_y[0] = float (s.y1);
    filter.mem_y[1] = float (s.y2);
    filter.mem_pos = 0;
    one_pole.mem_x = float (s.ox1);
    one_pole.mem_y = float (s.oy1);
    if constexpr (std::is_same_v<R, double>)
    {
        y1_ = s.y1;
        y2_ = s.y2;
        ox1_ = s.ox1;
        oy1_ = s.oy1;
    }
    limiter.state = s.lim_state;
    write_pos = s.pos;
}

template <typename R>
inline float Comb::run_sample (LoopState<R>& s, const float w[4], int dly, float x) noexcept
{
    const float* const base = s.base;
    // The four taps sit at delays dly, dly - 1, dly - 2 and dly - 3; the mask wraps each index
    // into the ring.
    const int r0 = s.pos - dly;
    const float tap = w[0] * base[r0 & s.mask] + w[1] * base[(r0 + 1) & s.mask] +
                      w[2] * base[(r0 + 2) & s.mask] + w[3] * base[(r0 + 3) & s.mask];

    const R yb = s.b0 * R (tap) + s.b1 * R (s.x1) + s.b2 * R (s.x2) - (s.a1 * s.y1 + s.a2 * s.y2);
    s.x2 = s.x1;
    s.x1 = tap;
    s.y2 = s.y1;
    s.y1 = yb;

    const R yo = s.ob0 * yb + s.ob1 * s.ox1 - s.oa1 * s.oy1;
    s.ox1 = yb;
    s.oy1 = yo;

    float c = float (yo);
    // lim_state is a one-pole average of c squared. Above the squared threshold, c is scaled so
    // that its RMS returns to the threshold: with threshold 1 and a state of 4, c is halved.
    s.lim_state += (c * c - s.lim_state) * s.lim_coef;
    if (s.lim_state > s.lim_thr_sq)
    {
        c *= s.lim_thr / std::sqrt (s.lim_state);
    }

    // The guard copy is not refreshed here: the taps wrap through the mask.
    const float y = c + x;
    // Writing after reading lets a tap at distance 0 still see the sample from one ring length
    // ago.
    s.base[s.pos] = y;
    s.pos = (s.pos + 1) & s.mask;
    return y;
}

void Comb::process_block (float* dst, const float* src, int nbr_spl) noexcept
{
    if (precise_)
        run_block<double> (dst, src, nbr_spl);
    else
        run_block<float> (dst, src, nbr_spl);
}

void Comb::process_block_gain_change (float* dst, const float* src, int nbr_spl, float gain_val,
                                      float gain_step) noexcept
{
    if (precise_)
        run_block_gain_change<double> (dst, src, nbr_spl, gain_val, gain_step);
    else
        run_block_gain_change<float> (dst, src, nbr_spl, gain_val, gain_step);
}

float Comb::process_block_delay_change (Ramp& r, float x) noexcept
{
    return precise_ ? run_delay_change<double> (r, x) : run_delay_change<float> (r, x);
}

template <typename R> void Comb::run_block (float* dst, const float* src, int nbr_spl) noexcept
{
    LoopState<R> s = load_state<R>();
    const float w[4] = {hg[0], hg[1], hg[2], hg[3]};
    const int dly = dly_int;
    for (int i = 0; i < nbr_spl; ++i)
    {
        dst[i] = run_sample (s, w, dly, src[i]);
    }
    store_state (s);
}

template <typename R>
void Comb::run_block_gain_change (float* dst, const float* src, int nbr_spl, float gain_val,
                                  float gain_step) noexcept
{
    LoopState<R> s = load_state<R>();
    const int dly = dly_int;
    float g = gain_val;
    for (int i = 0; i < nbr_spl; ++i)
    {
        // The weights are rebuilt from h and the running gain for each sample. The interpolation
        // point stays fixed, so h needs no recomputation.
        const float w[4] = {h[0] * g, h[1] * g, h[2] * g, h[3] * g};
        dst[i] = run_sample (s, w, dly, src[i]);
        g += gain_step;
    }
    store_state (s);
}

template <typename R> float Comb::run_delay_change (Ramp& r, float x) noexcept
{
    // compute_lagrange overwrites the member h with this sample's weights; hg is left as it was.
    const auto dly = std::int32_t (std::ceil (r.period_val));
    compute_lagrange (float (dly) - r.period_val);
    const float w[4] = {h[0] * r.gain_val, h[1] * r.gain_val, h[2] * r.gain_val, h[3] * r.gain_val};

    LoopState<R> s = load_state<R>();
    const float y = run_sample (s, w, dly, x);
    store_state (s);

    r.gain_val += r.gain_step;
    r.period_val += r.period_step;
    return y;
}

} // namespace mfx::pi::hcomb
