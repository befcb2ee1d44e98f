#pragma once

#include <cstdint>

namespace mfx::dsp::iir
{

/** Four biquad sections side by side in the four lanes of a 128-bit vector (lane l = section l).
    Each lane computes y = b0 x + b1 x[n-1] + b2 x[n-2] - (a1 y[n-1] + a2 y[n-2]) with the
    rotating histories of Biquad. The same lanes serve three topologies:
    - parallel: four independent channels, frames of four interleaved floats;
    - serial: one mono channel through the cascade lane 0 -> 1 -> 2 -> 3;
    - two-by-two: two channels (frames of two floats), channel c through lane c then lane 2 + c.
    Counts are in frames, nbr_spl >= 1, dst may equal src.

    Plain data, 16-byte aligned; the owner writes lane coefficients directly. Default: identity
    in every lane. Audio thread. */
class alignas (16) Biquad4Simd
{
public:
    /** Four independent channels, one per lane. */
    void process_block_parallel (float* dst, const float* src, int nbr_spl) noexcept;

    /** Exact cascade of the four lanes, no added delay. */
    void process_block_serial (float* dst, const float* src, int nbr_spl) noexcept;

    /** The exact cascades of two cells, a and b, run side by side: the same results as
        a.process_block_serial (dst_a, src_a, nbr_spl) then b.process_block_serial (dst_b, src_b,
        nbr_spl), in less time. a and b are different cells. */
    static void process_block_serial_dual (Biquad4Simd& a, float* dst_a, const float* src_a,
                                           Biquad4Simd& b, float* dst_b, const float* src_b,
                                           int nbr_spl) noexcept;

    /** Same cascade with all four lanes advancing in one vector step; dst[n] is the cascade of
        src[n - 4] (4 samples of delay). */
    void process_block_serial_pipelined (float* dst, const float* src, int nbr_spl) noexcept;

    /** Two channels through two stages each, no added delay. */
    void process_block_2x2 (float* dst, const float* src, int nbr_spl) noexcept;

    /** Two channels through two stages each, one frame of delay. */
    void process_block_2x2_pipelined (float* dst, const float* src, int nbr_spl) noexcept;

    /** Zeroes mem_x, mem_y and mem_pos. */
    void clear_history() noexcept;

    alignas (16) float b0[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    alignas (16) float b1[4] = {};
    alignas (16) float b2[4] = {};
    alignas (16) float a0[4] = {}; // Never read.
    alignas (16) float a1[4] = {};
    alignas (16) float a2[4] = {};

    // mem_x[mem_pos] and mem_y[mem_pos] hold the most recent input and output vectors.
    alignas (16) float mem_x[2][4] = {};
    alignas (16) float mem_y[2][4] = {};
    std::int32_t mem_pos = 0;
};

} // namespace mfx::dsp::iir
