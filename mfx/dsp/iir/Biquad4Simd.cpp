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
    for (int p = 0; p < 2; ++p)
    {
        _mm_store_ps (mem_x[p], _mm_setzero_ps());
        _mm_store_ps (mem_y[p], _mm_setzero_ps());
    }
    mem_pos = 0;
}

} // namespace mfx::dsp::iir
