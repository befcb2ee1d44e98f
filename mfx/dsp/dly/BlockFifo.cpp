/*
 * Sizes the FIFO ring from the largest delay plus the block margin. clear_buffers() primes the
 * queue with delay zeros, and write() and read() copy in up to two pieces split at the ring end.
 */
#include "mfx/dsp/dly/BlockFifo.h"

#include <algorithm>
#include <cassert>

namespace mfx::dsp::dly
{

void BlockFifo::set_max_delay (int n)
{
    block_ = block_margin;
    max_delay_ = n;
    update_size();
}

void BlockFifo::update_size()
{
    std::int32_t l = 1;
    // Finds the smallest power of 2 not below the sum, compared in 64 bits; e.g. 1000 + 16 gives
    // 1024.
    while (l < std::int64_t (max_delay_) + block_)
    {
        l <<= 1;
    }
    len_ = l;
    mask_ = l - 1;
    // Both positions: a ring that shrank must not leave either of them outside it.
    write_pos_ &= mask_;
    read_pos_ &= mask_;
    data_.resize (std::size_t (l), 0.0f);
}

void BlockFifo::set_delay (int n) noexcept
{
    assert (n >= 0 && n <= max_delay_);
    delay_ = n;
}

void BlockFifo::clear_buffers() noexcept
{
    if (delay_ > 0)
    {
        std::fill (data_.begin(), data_.begin() + delay_, 0.0f);
        // Reads start at 0, so the first delay samples read back are these zeros.
        write_pos_ = delay_;
        read_pos_ = 0;
    }
    else
    {
        read_pos_ = 0;
        write_pos_ = delay_;
    }
}

void BlockFifo::write (const float* src, int nbr_spl) noexcept
{
    const int n1 = std::min (nbr_spl, len_ - write_pos_);
    std::copy (src, src + n1, data_.data() + write_pos_);
    std::copy (src + n1, src + nbr_spl, data_.data());
    write_pos_ = (write_pos_ + nbr_spl) & mask_;
}

void BlockFifo::read (float* dst, int nbr_spl) noexcept
{
    const int n1 = std::min (nbr_spl, len_ - read_pos_);
    std::copy (data_.data() + read_pos_, data_.data() + read_pos_ + n1, dst);
    std::copy (data_.data(), data_.data() + (nbr_spl - n1), dst + n1);
    read_pos_ = (read_pos_ + nbr_spl) & mask_;
}

void BlockFifo::reset_delay() noexcept
{
    // Moves the read position forward by delay - 16; e.g. from a delay of 100 it skips 84 samples
    // and leaves 16 queued.
    read_pos_ = (read_pos_ + delay_ - block_margin) & mask_;
    delay_ = block_margin;
}

} // namespace mfx::dsp::dly
