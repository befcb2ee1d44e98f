#include "mfx/dsp/dly/RingDelay.h"

#include <algorithm>
#include <cassert>

namespace mfx::dsp::dly
{

int RingDelay::set_delay (int n)
{
    assert (n >= 0);
    delay_ = n;
    std::int32_t l = 1;
    while (l < 2 * std::int64_t (n))
    {
        l <<= 1;
    }
    len_ = l;
    mask_ = l - 1;
    data_.resize (std::size_t (l), 0.0f);
    if (pos_ >= len_)
    {
        pos_ = 0;
    }
    return len_;
}

void RingDelay::clear_buffers() noexcept
{
    std::fill (data_.begin(), data_.end(), 0.0f);
    pos_ = 0;
}

int RingDelay::get_max_chunk() const noexcept
{
    const int read_pos = (pos_ - delay_) & mask_;
    const int contiguous = len_ - std::max (pos_, read_pos);

    // A zero delay would allow no run at all and stall the caller. Its read and write runs
    // coincide; reading first yields what was written a whole ring (one sample) earlier.
    if (delay_ == 0)
    {
        return contiguous;
    }
    return std::min (int (delay_), contiguous);
}

} // namespace mfx::dsp::dly
