#pragma once

#include "mfx/dsp/iir/Biquad4Simd.h"

#include <cstdint>

namespace mfx::dsp::iir
{

/** A Biquad4Simd cell with per-sample linear coefficient ramps, as kept by BiquadBankSimd.
    While rem_spl >= 1 a ramp runs: the current coefficients move by `step` per sample towards
    `target`; `next` may wait behind it. The *_ramp kernels are the ramping forms of the five
    kernels; the caller passes at most rem_spl samples to them and then calls advance_ramp with
    the count. */
class alignas (16) Biquad4SimdRamped : public Biquad4Simd
{
public:
    struct alignas (16) CoefSet
    {
        alignas (16) float b0[4] = {};
        alignas (16) float b1[4] = {};
        alignas (16) float b2[4] = {};
        alignas (16) float a0[4] = {}; // Never read.
        alignas (16) float a1[4] = {};
        alignas (16) float a2[4] = {};
    };

    void process_block_parallel_ramp (float* dst, const float* src, int nbr_spl) noexcept;
    void process_block_serial_ramp (float* dst, const float* src, int nbr_spl) noexcept;
    void process_block_serial_pipelined_ramp (float* dst, const float* src, int nbr_spl) noexcept;
    void process_block_2x2_ramp (float* dst, const float* src, int nbr_spl) noexcept;
    void process_block_2x2_pipelined_ramp (float* dst, const float* src, int nbr_spl) noexcept;

    /** Accounts for n processed samples of the running ramp. When the ramp ends, the current
        coefficients take the target exactly, and a pending next set starts a new ramp. */
    void advance_ramp (int n) noexcept;

    /** Sets one lane's coefficients at once (b[0..2], a[1], a[2]); a running ramp or pending set
        of that lane is overridden with the same values. */
    void set_lane_coefs (int lane, const float b[3], const float a[3]) noexcept;

    /** Clears the histories and ends any ramp at its final coefficients. */
    void clear_buffers() noexcept;

    CoefSet step;
    CoefSet target;
    CoefSet next;
    CoefSet spare; // Written as identity by the bank, never read.
    std::int32_t rem_spl = 0;
    std::int32_t ramp_len = 64;
    bool next_pending = false;
};

} // namespace mfx::dsp::iir
