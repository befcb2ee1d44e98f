#pragma once

#include <cstdint>

namespace mfx::pi::cdsp
{

/** Piecewise-linear resynthesis: over each segment of random length (about 5 to 77 samples at
    44.1 kHz) the output moves in a straight line to the mean of the input over the previous
    segment. Audio thread. */
class RandomGlideStage
{
public:
    void set_sample_freq (double fs) noexcept;

    /** Restarts the segments; the output level is kept. */
    void clear_buffers() noexcept;

    /** dst may equal src. */
    void process_block (float* dst, const float* src, int nbr_spl) noexcept;

    float sample_freq = 44100.0f;
    uint32_t seed = 1;
    int32_t offset = 131072;
    float scale = 1.0f / 65536.0f;
    float acc = 0.0f;
    float out = 0.0f;
    float slope = 0.0f;
    float seg_scale = 44100.0f / 2300.0f;
    int32_t count = 0;
    int32_t seg_len = 1;

private:
    void start_segment() noexcept;
    uint32_t draw() noexcept;
};

} // namespace mfx::pi::cdsp
