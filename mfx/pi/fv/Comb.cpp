/*
 * Runs one damped feedback comb over a power-of-two ring indexed through mask_. set_delay sizes
 * and zeroes the ring, and set_feedback and set_damp recompute the combined coefficient.
 * process_block carries the damping state mem_ across blocks.
 */
#include "mfx/pi/fv/Comb.h"

#include <algorithm>

namespace mfx::pi::fv
{

namespace
{

int ring_len_for (int len) noexcept
{
    // Example: len 1116 needs at least 2232 samples, so the ring is 4096.
    int n = 1;
    while (n < 2 * len)
        n <<= 1;
    return n;
}

} // namespace

void Comb::set_delay (int len)
{
    len_ = std::max (len, 1);
    buf_len_ = ring_len_for (len_);
    mask_ = buf_len_ - 1;
    buf_.assign (std::size_t (buf_len_), 0.0f);
    if (write_pos_ >= buf_len_)
        write_pos_ = 0;
    mem_ = 0;
}

void Comb::set_feedback (float fdbk) noexcept
{
    fdbk_ = fdbk;
    update_coef();
}

void Comb::set_damp (float damp) noexcept
{
    damp_ = damp;
    update_coef();
}

void Comb::clear_buffers() noexcept
{
    std::fill (buf_.begin(), buf_.end(), 0.0f);
    write_pos_ = 0;
    mem_ = 0;
}

void Comb::process_block (float* dst, const float* src, int nbr_spl) noexcept
{
    float* const buf = buf_.data();
    const float fd = fdbk_damp_;
    const float d = damp_;
    float mem = mem_;
    int pos = 0;
    while (pos < nbr_spl)
    {
        // Split only where the read or the write position wraps.
        const int r = (write_pos_ - len_) & mask_;
        const int n = std::min ({nbr_spl - pos, buf_len_ - r, buf_len_ - write_pos_});
        const float* const rd = buf + r;
        float* const wr = buf + write_pos_;
        for (int i = 0; i < n; ++i)
        {
            const float y = rd[i];
            dst[pos + i] = y;
            // One-pole low-pass on the fed-back signal: with d 0, mem is y f; a larger d gives
            // more weight to the previous mem.
            mem = y * fd + mem * d;
            wr[i] = src[pos + i] + mem;
        }
        write_pos_ = (write_pos_ + n) & mask_;
        pos += n;
    }
    mem_ = mem;
}

} // namespace mfx::pi::fv
