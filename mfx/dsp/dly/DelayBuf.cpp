/*
 * Works out the ring size from the configured rate and longest delay, and lays out the storage
 * with its guards.
 */
#include "mfx/dsp/dly/DelayBuf.h"

#include <cmath>

namespace mfx::dsp::dly
{

void DelayBuf::update_buffer_size()
{
    if (! (max_dly_time > 0 && sample_freq > 0))
    {
        return;
    }

    // E.g. 44100 Hz x 0.01 s = 441, plus add_len 16 gives 457, rounded up to 512.
    const auto need = std::int64_t (std::ceil (sample_freq * max_dly_time)) + add_len;
    std::int32_t l = 1;
    while (l < need)
    {
        l <<= 1;
    }

    const auto total = std::size_t (pre_len) + std::size_t (post_len) + std::size_t (l);
    if (total != data.size())
    {
        // Nothing points into the old storage if the resize throws.
        base = nullptr;
        len = 0;
        mask = 0;
        data.resize (total, 0.0f);
    }

    len = l;
    base = data.data() + pre_len;
    mask = l - 1;
}

} // namespace mfx::dsp::dly
