#pragma once

#include "mfx/dsp/fast_math.h"

#include <algorithm>
#include <array>

namespace mfx::pi::dclip
{

/** ln (v) for v > 0: the shared fast base-2 logarithm (exponent field and a parabola over the
    mantissa) times ln 2. */
inline float fast_ln (float v) noexcept
{
    return 0.6931472f * dsp::fast_log2 (v);
}

/** exp (x) as 2^(x / ln 2) through the shared fast power of two; the exponent is held at -126
    or above so that the result stays a normal float. For the range the Wright omega
    refinement needs. */
inline float fast_exp (float x) noexcept
{
    return dsp::fast_exp2 (std::max (x * 1.442695f, -126.0f));
}

/** Wright omega function w (x), the solution of w + ln (w) = x: a first guess and one
    refinement step. */
inline float omega_approx (float x) noexcept
{
    float a = 0;
    if (x >= 8)
        a = x - fast_ln (x);
    else if (x > -3.3414595f)
        a = ((0.047759313f - 0.0013142931f * x) * x + 0.36319527f) * x + 0.63131833f;
    const float v = fast_exp (x - a);
    return a - (a - v) / (a + 1);
}

/** Hard clipper at +-L whose corners are smoothed by a band-limited ramp correction. The
    crossings of the clip levels are found on a parabola through the last three inputs and
    corrected over four output samples, so the output lags the input by three samples.

    A slot collects the crossings that fall within the span of one output sample: up to four
    from its own sample and four more (before it) from the next one. Audio thread. */
class PreClipper
{
public:
    static constexpr int nbr_slots = 4;
    static constexpr int max_entries = 8;

    struct Entry
    {
        float pos = 0;
        float thr = 0;
        float slope = 0;
    };
    struct Slot
    {
        std::array<Entry, max_entries> entry_arr{};
        int nbr_entries = 0;
    };

    void set_level (float lvl) noexcept { lvl_ = lvl; }
    float get_level() const noexcept { return lvl_; }
    /** Crossings held in slot (0 to 3). */
    int get_nbr_entries (int slot) const noexcept
    {
        return slot_arr_[std::size_t (slot & (nbr_slots - 1))].nbr_entries;
    }
    float process_sample (float x) noexcept;
    void process_block (float dst[], const float src[], int nbr_spl) noexcept;

private:
    void add_crossing (int slot, float pos, float thr, float slope) noexcept;

    float lvl_ = 1;
    float x0_ = 0;
    float x1_ = 0;
    float x2_ = 0;
    float x3_ = 0;
    float y0_ = 0;
    float y1_ = 0;
    float y2_ = 0;
    float y3_ = 0;
    std::array<Slot, nbr_slots> slot_arr_{};
    int ring_pos_ = 0;
};

/** RC low-pass loaded by two anti-parallel diodes, discretised with the trapezoidal rule and
    solved per sample in closed form through the Wright omega function. Audio thread. */
class DiodeModel
{
public:
    void set_sample_freq (float fs) noexcept;
    void set_capacity (float c) noexcept;
    void set_cutoff_freq (float f) noexcept;
    void set_is_p (float is) noexcept;
    void set_is_n (float is) noexcept;
    void set_n_p (float n) noexcept;
    void set_n_n (float n) noexcept;
    void clear_buffers() noexcept { s_ = 0; }
    void process_block (float dst[], const float src[], int nbr_spl) noexcept;
    /** Two models, each in place on its own buffer, interleaved so that their sample-by-sample
        dependency chains overlap. Same results as two process_block calls. */
    static void process_pair (DiodeModel& m0, float buf0[], DiodeModel& m1, float buf1[],
                              int nbr_spl) noexcept;

    float get_capacity() const noexcept { return c_; }
    float get_state() const noexcept { return s_; }

    static constexpr float r_ohm = 2200;
    static constexpr float vt = 0.026f;

private:
    void update_coefs() noexcept;
    inline float tick (float x, float& s) const noexcept;

    float fs_ = 44100 * 4;
    float fs2_ = 44100 * 8;
    float fs2_neg_ = -44100 * 8;
    float fs4_neg_ = -44100 * 16;
    float fdbk_ = 1;
    float is_p_ = 1e-16f;
    float is_n_ = 1e-16f;
    float n_p_ = 1.3793103f;
    float n_n_ = 1.3793103f;
    float c_ = 1e-8f;
    float c_in_ = 0;
    float c_q_ = 0;
    float off_p_ = 0;
    float off_n_ = 0;
    float e_p_ = 0;
    float e_n_ = 0;
    float d_p_ = 0;
    float d_n_ = 0;
    float c_p_ = 0;
    float c_n_ = 0;
    float s_ = 0;
    bool dirty_ = true;
};

/** First-order high-pass at the base rate that frees the output of DC. Audio thread. */
class DcBlocker
{
public:
    void set_sample_freq (float fs) noexcept;
    void set_cutoff_freq (float f) noexcept;
    void clear_buffers() noexcept;
    void process_block (float dst[], const float src[], int nbr_spl) noexcept;

private:
    void update_coefs() noexcept;

    float fs_ = 44100;
    float inv_fs_ = 1.0f / 44100;
    float freq_ = 5;
    float b0_ = 1;
    float b1_ = 0;
    float a1_ = 0;
    float x1_ = 0;
    float y1_ = 0;
};

} // namespace mfx::pi::dclip
