/*
 * Runs one all-pass section over a power-of-two ring of floats, wrapped by mask_. set_delay sizes
 * and zeroes the ring, and process_block splits each block into wrap-free segments.
 */
#include "mfx/pi/fv/AllPass.h"

#include <algorithm>

namespace mfx::pi::fv
{

void AllPass::set_delay (int len)
{
    len_ = std::max (len, 1);
    buf_len_ = 1;
    while (buf_len_ < 2 * len_)
        buf_len_ <<= 1;
    mask_ = buf_len_ - 1;
    buf_.assign (std::size_t (buf_len_), 0.0f);
    if (write_pos_ >= buf_len_)
        write_pos_ = 0;
}

void AllPass::clear_buffers() noexcept
{
    std::fill (buf_.begin(), buf_.end(), 0.0f);
    write_pos_ = 0;
}

void AllPass::process_block (float* dst, const float* src, int nbr_spl) noexcept
{
    float* const buf = buf_.data();
    const float f = fdbk_;
    int pos = 0;
    while (pos < nbr_spl)
    {
        // Read and write areas never overlap within a segment (len >= n), so the loop
        // vectorises.
        const int r = (write_pos_ - len_) & mask_;
        // Example: ring 2048, len 556 and write 2000 give r 1444 and n = 48, capped by the write
        // wrap. The len cap stops a segment from reading samples it has just written.
        const int n = std::min ({nbr_spl - pos, buf_len_ - r, buf_len_ - write_pos_, len_});
        const float* const rd = buf + r;
        float* const wr = buf + write_pos_;
        for (int i = 0; i < n; ++i)
        {
            const float x = src[pos + i];
            const float m = rd[i];
            dst[pos + i] = m - x;
            wr[i] = m * f + x;
        }
        write_pos_ = (write_pos_ + n) & mask_;
        pos += n;
    }
}

} // namespace mfx::pi::fv
