/*
 * Entry points of the four-lane cell. Each process_block_* passes the cell and one
 * constant-coefficient kernel to Biquad4SimdEngine::run. run copies the coefficients and the
 * age-ordered histories into a Work, runs the kernel, then writes the histories back with mem_pos
 * advanced by nbr_spl; the coefficients are not written back. The dual form performs those steps
 * itself for two cells, so that one kernel can interleave both cascades.
 */
#include "mfx/dsp/iir/Biquad4Simd.h"

#include "mfx/dsp/iir/Biquad4SimdEngine.h"

#include <xmmintrin.h>

namespace mfx::dsp::iir
{

void Biquad4Simd::process_block_parallel (float* dst, const float* src, int nbr_spl) noexcept
{
    Biquad4SimdEngine::run<false> (*this, Biquad4SimdEngine::run_parallel<false>, dst, src,
                                   nbr_spl);
}

void Biquad4Simd::process_block_serial (float* dst, const float* src, int nbr_spl) noexcept
{
    Biquad4SimdEngine::run<false> (*this, Biquad4SimdEngine::run_serial<false>, dst, src, nbr_spl);
}

void Biquad4Simd::process_block_serial_dual (Biquad4Simd& a, float* dst_a, const float* src_a,
                                             Biquad4Simd& b, float* dst_b, const float* src_b,
                                             int nbr_spl) noexcept
{
    using E = Biquad4SimdEngine;
    // a and b are both loaded before either runs and are stored only after both finish.
    // store_history advances each cell's own mem_pos by nbr_spl.
    E::Work wa;
    E::Work wb;
    E::load_work (wa, a);
    E::load_work (wb, b);
    E::run_serial_dual (wa, dst_a, src_a, wb, dst_b, src_b, nbr_spl);
    E::store_history (a, wa, nbr_spl);
    E::store_history (b, wb, nbr_spl);
}

void Biquad4Simd::process_block_serial_pipelined (float* dst, const float* src,
                                                  int nbr_spl) noexcept
{
    Biquad4SimdEngine::run<false> (*this, Biquad4SimdEngine::run_serial_pipelined<false>, dst, src,
                                   nbr_spl);
}

void Biquad4Simd::process_block_2x2 (float* dst, const float* src, int nbr_spl) noexcept
{
    Biquad4SimdEngine::run<false> (*this, Biquad4SimdEngine::run_2x2<false>, dst, src, nbr_spl);
}

void Biquad4Simd::process_block_2x2_pipelined (float* dst, const float* src, int nbr_spl) noexcept
{
    Biquad4SimdEngine::run<false> (*this, Biquad4SimdEngine::run_2x2_pipelined<false>, dst, src,
                                   nbr_spl);
}

void Biquad4Simd::clear_history() noexcept
{
    // Each row of mem_x and mem_y is 16 bytes at a 16-byte-aligned offset, so the aligned stores
    // apply; the coefficients are left as they are.
    for (int p = 0; p < 2; ++p)
    {
        _mm_store_ps (mem_x[p], _mm_setzero_ps());
        _mm_store_ps (mem_y[p], _mm_setzero_ps());
    }
    mem_pos = 0;
}

} // namespace mfx::dsp::iir
