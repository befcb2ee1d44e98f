#include "mfx/pi/cdsp/RandomGlideStage.h"

#include <cmath>

namespace mfx::pi::cdsp
{

void RandomGlideStage::set_sample_freq (double fs) noexcept
{
    sample_freq = float (fs);
    seg_scale = float (fs / 2300.0);
}

void RandomGlideStage::clear_buffers() noexcept
{
    seg_len = 1;
    acc = 0.0f;
    slope = 0.0f;
    count = 0;
}

// Park-Miller minimal standard step; the value is the new seed without its low 15 bits.
uint32_t RandomGlideStage::draw() noexcept
{
    seed = uint32_t ((uint64_t (seed) * 48271u) % 2147483647u);
    return seed >> 15;
}

void RandomGlideStage::start_segment() noexcept
{
    const float mean = acc / float (seg_len);
    int32_t sum = 0;
    for (int k = 0; k < 4; ++k)
    {
        sum += int32_t (draw());
    }
    // Sum of four 16-bit uniforms around its mean: v in about -2 .. 2 octaves.
    const float v = float (sum - offset) * scale;
    const float fl = std::floor (v);
    const float t = v - fl;
    const float p = std::ldexp (1.0f + t * (2.0f / 3.0f + t * (1.0f / 3.0f)), int (fl));
    seg_len = int32_t (std::ceil (p * seg_scale));
    count = 0;
    acc = 0.0f;
    slope = (mean - out) / float (seg_len);
}

void RandomGlideStage::process_block (float* dst, const float* src, int nbr_spl) noexcept
{
    for (int pos = 0; pos < nbr_spl; ++pos)
    {
        acc += src[pos];
        out += slope;
        ++count;
        if (count >= seg_len)
        {
            start_segment();
        }
        dst[pos] = out;
    }
}

} // namespace mfx::pi::cdsp
