/*
 * Implements the three per-channel stages of the diode clipper. PreClipper keeps a four-slot ring
 * of threshold crossings and a three-sample output delay line, so a crossing found now can still
 * correct outputs already computed but not yet returned. DiodeModel caches derived coefficients
 * behind dirty_, which every setter raises and which process_block or process_pair clears before
 * running. DcBlocker recomputes its coefficients immediately in each setter.
 */
#include "mfx/pi/dclip/DiodeClipperDsp.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/iir/approx_cot_pi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace mfx::pi::dclip
{

// PreClipper

void PreClipper::add_crossing (int slot, float pos, float thr, float slope) noexcept
{
    // Once a slot holds eight entries, further crossings are dropped without notice.
    Slot& s = slot_arr_[std::size_t (slot)];
    // At most four crossings per sample and threshold pair per side: eight fit.
    if (s.nbr_entries < max_entries)
    {
        s.entry_arr[std::size_t (s.nbr_entries)] = {pos, thr, slope};
        ++s.nbr_entries;
    }
}

float PreClipper::process_sample (float x) noexcept
{
    x0_ = x;
    // The uncorrected hard clip of the newest input, which the slot corrections adjust later.
    y0_ = (x < -lvl_) ? -lvl_ : std::min (lvl_, x);

    const int k = ring_pos_;
    // The slot of the previous sample, wrapped with a mask because nbr_slots is a power of two: k
    // = 0 gives 3.
    const int k_prev = (k + nbr_slots - 1) & (nbr_slots - 1);
    // The slot being reopened was applied four calls ago, so its old entries are discarded.
    slot_arr_[std::size_t (k)].nbr_entries = 0;

    // Parabola p(t) = c t^2 + e t + x1_ passes through x2_, x1_, x0_ at t = -1, 0, 1. Check: p(1)
    // = c + e + x1_ = x0_.
    const float c = (x2_ + x0_) * 0.5f - x1_;
    const float e = (x0_ - x2_) * 0.5f;
    // With c equal to zero the root formula would divide by zero, so no crossing is recorded.
    if (c != 0)
    {
        const float inv_2c = 0.5f / c;
        for (const float thr : {lvl_, -lvl_})
        {
            // Discriminant of c t^2 + e t + (x1_ - thr) = 0; the roots are (-e +- sq) / (2c), and
            // inv_2c equals 1 / (2c).
            const float disc = e * e - 4 * c * (x1_ - thr);
            if (disc > 0)
            {
                const float sq = std::sqrt (disc);
                for (const float t : {inv_2c * (sq - e), inv_2c * (-sq - e)})
                {
                    // Only roots within half a sample of x1_ count, so each crossing is found once
                    // across consecutive calls. Negative roots belong to the previous slot's span,
                    // at position t + 1.
                    if (t >= -0.5f && t < 0.5f)
                    {
                        const float slope = 2 * c * t + e;
                        if (t < 0)
                            add_crossing (k_prev, t + 1, thr, slope);
                        else
                            add_crossing (k, t, thr, slope);
                    }
                }
            }
        }
    }

    Slot& sp = slot_arr_[std::size_t (k_prev)];
    // The previous slot is now complete: it holds its own sample's later half and this sample's
    // earlier half.
    for (int i = 0; i < sp.nbr_entries; ++i)
    {
        const Entry& en = sp.entry_arr[std::size_t (i)];
        const float d = en.pos;
        // The slope magnitude is capped at 8 and given the sign of the threshold, so upper and
        // lower clips correct in opposite directions. A slope of -20 at +lvl gives 8.
        const float g = std::copysign (std::min (std::fabs (en.slope), 8.0f), en.thr);
        const float d2 = d * d;
        const float d3 = d2 * d;
        const float d4 = d3 * d;
        const float d5 = d4 * d;
        // At d = 0 the weights on y3_, y2_, y1_, y0_ are 1/120, 7/30, 1/120 and 0. At d = 1 they
        // are 0, 1/120, 7/30 and 1/120, the same pattern one sample later.
        y3_ -= g * (-d5 / 120 + d4 / 24 - d3 / 12 + d2 / 12 - d / 24 + 1.0f / 120);
        y2_ -= g * (d5 / 40 - d4 / 12 + d3 / 3 - d / 2 + 7.0f / 30);
        y1_ -= g * (-d5 / 40 + d4 / 24 + d3 / 12 + d2 / 12 + d / 24 + 1.0f / 120);
        y0_ -= g * d5 / 120;
    }

    // The oldest output leaves after its last correction, which gives the three-sample lag.
    const float out = y3_;
    ring_pos_ = (k + 1) & (nbr_slots - 1);
    x3_ = x2_;
    x2_ = x1_;
    x1_ = x0_;
    y3_ = y2_;
    y2_ = y1_;
    y1_ = y0_;
    return out;
}

void PreClipper::process_block (float dst[], const float src[], int nbr_spl) noexcept
{
    for (int i = 0; i < nbr_spl; ++i)
        dst[i] = process_sample (src[i]);
}

// DiodeModel

void DiodeModel::set_sample_freq (float fs) noexcept
{
    fs_ = fs;
    fs2_ = 2 * fs;
    fs2_neg_ = -2 * fs;
    fs4_neg_ = -4 * fs;
    fdbk_ = 1;
    dirty_ = true;
}

void DiodeModel::set_capacity (float c) noexcept
{
    c_ = c;
    dirty_ = true;
}

void DiodeModel::set_cutoff_freq (float f) noexcept
{
    // C = 1 / (2 pi R f). For R = 2200 and f = 20480 Hz, C is about 3.53e-9.
    set_capacity (1 / (r_ohm * 6.2831855f * f));
}

void DiodeModel::set_is_p (float is) noexcept
{
    is_p_ = is;
    dirty_ = true;
}

void DiodeModel::set_is_n (float is) noexcept
{
    is_n_ = is;
    dirty_ = true;
}

void DiodeModel::set_n_p (float n) noexcept
{
    n_p_ = n;
    dirty_ = true;
}

void DiodeModel::set_n_n (float n) noexcept
{
    n_n_ = n;
    dirty_ = true;
}

// tick solves the implicit per-sample equation as y = q - nVt * omega(q / nVt + ln(off / nVt)).
// The reciprocals and logarithms are stored here, so each sample needs only one omega call.
void DiodeModel::update_coefs() noexcept
{
    const float nvt_p = vt * n_p_;
    const float nvt_n = vt * n_n_;
    const float rc = r_ohm * c_;
    const float k = 1 / (rc * fs2_ + 1);
    c_in_ = 1 / rc;
    c_q_ = rc * k;
    off_p_ = r_ohm * is_p_ * k;
    // The negative side stores negated constants, so off_n_ * e_n_ stays positive for fast_ln and
    // tick uses one formula for both polarities.
    off_n_ = -(r_ohm * is_n_ * k);
    e_p_ = 1 / nvt_p;
    e_n_ = -1 / nvt_n;
    d_p_ = fast_ln (off_p_ * e_p_);
    d_n_ = fast_ln (off_n_ * e_n_);
    c_p_ = nvt_p;
    c_n_ = -nvt_n;
    dirty_ = false;
}

float DiodeModel::tick (float x, float& s) const noexcept
{
    const float p = x * c_in_ - s;
    // The sign of p chooses which diode's constants apply.
    const bool neg = (p < 0);
    const float q = p * c_q_ + (neg ? off_n_ : off_p_);
    const float w = omega_approx (q * (neg ? e_n_ : e_p_) + (neg ? d_n_ : d_p_));
    const float y = q - w * (neg ? c_n_ : c_p_);
    // Trapezoidal state update, scaled by -4 times the oversampled rate.
    s = y * fs4_neg_ - s * fdbk_;
    return y;
}

void DiodeModel::process_block (float dst[], const float src[], int nbr_spl) noexcept
{
    // Coefficients are recomputed lazily, only after a setter has run.
    if (dirty_)
        update_coefs();
    float s = s_;
    for (int i = 0; i < nbr_spl; ++i)
        dst[i] = tick (src[i], s);
    s_ = s;
}

void DiodeModel::process_pair (DiodeModel& m0, float buf0[], DiodeModel& m1, float buf1[],
                               int nbr_spl) noexcept
{
    // Each model refreshes its own coefficients before the interleaved loop.
    if (m0.dirty_)
        m0.update_coefs();
    if (m1.dirty_)
        m1.update_coefs();
    float s0 = m0.s_;
    float s1 = m1.s_;
    for (int i = 0; i < nbr_spl; ++i)
    {
        buf0[i] = m0.tick (buf0[i], s0);
        buf1[i] = m1.tick (buf1[i], s1);
    }
    m0.s_ = s0;
    m1.s_ = s1;
}

// DcBlocker

void DcBlocker::set_sample_freq (float fs) noexcept
{
    fs_ = fs;
    inv_fs_ = 1 / fs;
    update_coefs();
}

void DcBlocker::set_cutoff_freq (float f) noexcept
{
    freq_ = f;
    update_coefs();
}

void DcBlocker::clear_buffers() noexcept
{
    x1_ = 0;
    y1_ = 0;
}

void DcBlocker::update_coefs() noexcept
{
    // cot (pi x) through the fast estimate of 1 / x; 1 / (kk + 1) refined by one Newton step.
    const float kk = dsp::iir::approx_cot_pi (freq_ * inv_fs_);
    // Bilinear first-order high-pass. At 5 Hz and 48000 Hz, kk is about 3056, b0 about 0.99967 and
    // a1 about -0.99935.
    const float inv = dsp::rcp_nr (kk + 1);
    b0_ = kk * inv;
    b1_ = -kk * inv;
    a1_ = (1 - kk) * inv;
}

void DcBlocker::process_block (float dst[], const float src[], int nbr_spl) noexcept
{
    float x1 = x1_;
    float y1 = y1_;
    for (int i = 0; i < nbr_spl; ++i)
    {
        const float x = src[i];
        // Since b1 = -b0, a constant input gives an output that decays to zero.
        const float y = b0_ * x + b1_ * x1 - a1_ * y1;
        dst[i] = y;
        x1 = x;
        y1 = y;
    }
    x1_ = x1;
    y1_ = y1;
}

} // namespace mfx::pi::dclip
