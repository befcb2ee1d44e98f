#pragma once

#include <cstdint>

namespace mfx::dsp::iir
{

/** Scalar two-pole, two-zero section, direct form I:
        y = b0 x + b1 x[n-1] + b2 x[n-2] - (a1 y[n-1] + a2 y[n-2])
    The owner writes b[] and a[] directly (a[0] is never read). Default-constructed, the section
    is an identity. Plain data, copyable. Audio thread. */
class Biquad
{
public:
    /** Clears the histories; the coefficients stay. */
    void clear_buffers() noexcept;

    /** Filters nbr_spl >= 1 samples. dst may equal src. */
    void process_block (float* dst, const float* src, int nbr_spl) noexcept;

    float b[3] = {1.0f, 0.0f, 0.0f};
    float a[3] = {0.0f, 0.0f, 0.0f};

    // mem_x[mem_pos] and mem_y[mem_pos] hold x[n-1] and y[n-1], the other entries x[n-2] and
    // y[n-2]. The histories rotate instead of shifting.
    float mem_x[2] = {0.0f, 0.0f};
    float mem_y[2] = {0.0f, 0.0f};
    std::int32_t mem_pos = 0;
};

} // namespace mfx::dsp::iir
