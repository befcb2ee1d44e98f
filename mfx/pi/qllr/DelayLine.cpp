#include "mfx/pi/qllr/DelayLine.h"

#include <algorithm>

namespace mfx::pi::qllr
{

DelayLine::DelayLine (int capacity) : buf_ (std::size_t (std::max (capacity, 1)), 0.0f) {}

void DelayLine::clear (int len) noexcept
{
    // Only the first len samples are ever read until the next clear, which zeroes its own
    // length: clearing a short line stays cheap enough for the audio thread.
    len_ = std::clamp (len, 1, get_capacity());
    std::fill (buf_.begin(), buf_.begin() + len_, 0.0f);
    pos_ = 0;
}

void DelayLine::process (float* data, int nbr_spl) noexcept
{
    // Each sample of data swaps places with the one stored len samples ago.
    int done = 0;
    while (done < nbr_spl)
    {
        const int chunk = std::min (nbr_spl - done, len_ - pos_);
        std::swap_ranges (data + done, data + done + chunk, buf_.data() + pos_);
        done += chunk;
        pos_ += chunk;
        if (pos_ >= len_)
            pos_ = 0;
    }
}

} // namespace mfx::pi::qllr
