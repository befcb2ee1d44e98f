/*
 * Implements the ramping kernels and the ramp bookkeeping of Biquad4SimdRamped. Each *_ramp kernel
 * passes the cell and the ramping instantiation of one Biquad4SimdEngine kernel to
 * Biquad4SimdEngine::run. The caller then reports the processed count to advance_ramp. When the
 * count runs out, advance_ramp snaps the current coefficients to the target and starts any pending
 * next set as a fresh ramp of ramp_len samples. set_lane_coefs and clear_buffers keep rem_spl,
 * target, next and next_pending consistent: rem_spl >= 1 means a ramp runs, and next counts only
 * while next_pending is set.
 */
#include "mfx/dsp/iir/Biquad4SimdRamped.h"

#include "mfx/dsp/iir/Biquad4SimdEngine.h"

#include <xmmintrin.h>

namespace mfx::dsp::iir
{

void Biquad4SimdRamped::process_block_parallel_ramp (float* dst, const float* src,
                                                     int nbr_spl) noexcept
{
    // All five kernels use the same engine entry and differ only in the kernel template; the true
    // argument picks the ramping instantiation.
    Biquad4SimdEngine::run<true> (*this, Biquad4SimdEngine::run_parallel<true>, dst, src, nbr_spl);
}

void Biquad4SimdRamped::process_block_serial_ramp (float* dst, const float* src,
                                                   int nbr_spl) noexcept
{
    Biquad4SimdEngine::run<true> (*this, Biquad4SimdEngine::run_serial<true>, dst, src, nbr_spl);
}

void Biquad4SimdRamped::process_block_serial_pipelined_ramp (float* dst, const float* src,
                                                             int nbr_spl) noexcept
{
    Biquad4SimdEngine::run<true> (*this, Biquad4SimdEngine::run_serial_pipelined<true>, dst, src,
                                  nbr_spl);
}

void Biquad4SimdRamped::process_block_2x2_ramp (float* dst, const float* src, int nbr_spl) noexcept
{
    Biquad4SimdEngine::run<true> (*this, Biquad4SimdEngine::run_2x2<true>, dst, src, nbr_spl);
}

void Biquad4SimdRamped::process_block_2x2_pipelined_ramp (float* dst, const float* src,
                                                          int nbr_spl) noexcept
{
    Biquad4SimdEngine::run<true> (*this, Biquad4SimdEngine::run_2x2_pipelined<true>, dst, src,
                                  nbr_spl);
}

void Biquad4SimdRamped::advance_ramp (int n) noexcept
{
    // With no ramp running the call does nothing, so counting samples past a finished ramp cannot
    // drive rem_spl negative or restart anything.
    if (rem_spl < 1)
    {
        return;
    }
    // n may exceed rem_spl and any overshoot still ends the ramp. Example: rem_spl 10 and n 16
    // give -6, which is reset to 0 below.
    rem_spl -= n;
    if (rem_spl > 0)
    {
        return;
    }

    // The ramp has ended: land exactly on the target, whatever rounding the steps left.
    Biquad4SimdEngine::copy4 (b0, target.b0);
    Biquad4SimdEngine::copy4 (b1, target.b1);
    Biquad4SimdEngine::copy4 (b2, target.b2);
    Biquad4SimdEngine::copy4 (a1, target.a1);
    Biquad4SimdEngine::copy4 (a2, target.a2);
    // Resets a possibly negative remainder so that the no-ramp state is exactly 0.
    rem_spl = 0;

    if (next_pending)
    {
        // The new ramp starts from the coefficients just landed on, so consecutive ramps join
        // without a jump.
        target = next;
        // The step per sample is (target - current) / ramp_len. Example: going from 0.2 to 0.6
        // over 64 samples gives a step of 0.00625. ramp_len must be nonzero here.
        const __m128 inv_len = _mm_set1_ps (1.0f / float (ramp_len));
        // Uses aligned loads and stores because each coefficient array is four 16-byte-aligned
        // floats.
        const auto set_step = [inv_len] (float* s, const float* t, const float* c)
        { _mm_store_ps (s, _mm_mul_ps (_mm_sub_ps (_mm_load_ps (t), _mm_load_ps (c)), inv_len)); };
        set_step (step.b0, target.b0, b0);
        set_step (step.b1, target.b1, b1);
        set_step (step.b2, target.b2, b2);
        set_step (step.a1, target.a1, a1);
        set_step (step.a2, target.a2, a2);
        rem_spl = ramp_len;
        next_pending = false;
    }
}

void Biquad4SimdRamped::set_lane_coefs (int lane, const float b[3], const float a[3]) noexcept
{
    const auto set_all = [lane, b, a] (float (&sb0)[4], float (&sb1)[4], float (&sb2)[4],
                                       float (&sa1)[4], float (&sa2)[4])
    {
        Biquad4SimdEngine::set_lane (sb0, lane, b[0]);
        Biquad4SimdEngine::set_lane (sb1, lane, b[1]);
        Biquad4SimdEngine::set_lane (sb2, lane, b[2]);
        Biquad4SimdEngine::set_lane (sa1, lane, a[1]);
        Biquad4SimdEngine::set_lane (sa2, lane, a[2]);
    };

    set_all (b0, b1, b2, a1, a2);
    // During a ramp, zeroing this lane's step holds the lane at its new value while the other
    // lanes keep ramping. Writing the target too stops the landing copy in advance_ramp from
    // undoing the change.
    if (rem_spl >= 1)
    {
        step.b0[lane] = 0.0f;
        step.b1[lane] = 0.0f;
        step.b2[lane] = 0.0f;
        step.a1[lane] = 0.0f;
        step.a2[lane] = 0.0f;
        set_all (target.b0, target.b1, target.b2, target.a1, target.a2);
    }
    // Without this, a pending set would later start a new ramp for this lane away from the value
    // just set.
    if (next_pending)
    {
        set_all (next.b0, next.b1, next.b2, next.a1, next.a2);
    }
}

void Biquad4SimdRamped::clear_buffers() noexcept
{
    clear_history();
    // Skips the rest of the ramp and jumps to where it would finally have ended: the pending next
    // set if there is one, else the target.
    if (rem_spl >= 1)
    {
        const CoefSet& final_set = next_pending ? next : target;
        Biquad4SimdEngine::copy4 (b0, final_set.b0);
        Biquad4SimdEngine::copy4 (b1, final_set.b1);
        Biquad4SimdEngine::copy4 (b2, final_set.b2);
        Biquad4SimdEngine::copy4 (a1, final_set.a1);
        Biquad4SimdEngine::copy4 (a2, final_set.a2);
    }
    // Ends both the running and the pending ramp; with no ramp the current coefficients stay as
    // they are.
    rem_spl = 0;
    next_pending = false;
}

} // namespace mfx::dsp::iir
