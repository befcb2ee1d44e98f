/*
 * Upsamples by four, one input sample at a time. The vector stage runs the broadcast sample
 * through both 1x-2x paths at once and yields two 2x samples in lanes 1 and 0. Each of those
 * passes through the scalar 2x-4x stage, whose two path outputs become consecutive 4x samples. All
 * filter state lives in the inherited pair arrays.
 */
#include "mfx/dsp/iir/Upsampler4xSimd.h"

#include "mfx/dsp/iir/PolyphaseStage.h"

#include <xmmintrin.h>

namespace mfx::dsp::iir
{

template <int NC4, int NC2>
void Upsampler4xSimd<NC4, NC2>::process_block (float* dst, const float* src, int nbr_spl) noexcept
{
    alignas (16) float spl_2x[4];
    for (int pos = 0; pos < nbr_spl; ++pos)
    {
        const __m128 y =
            PolyphaseStage::process_vector<NC2 / 2> (this->stage_1x2x, _mm_set1_ps (src[pos]));
        _mm_store_ps (spl_2x, y);

        // Even path (lane 1) first, then odd path (lane 0); each gives two samples at 4x.
        float* out = dst + pos * 4;
        for (int k = 0; k < 2; ++k)
        {
            float even = spl_2x[1 - k];
            // Both 2x-4x paths take the same 2x sample. Their outputs interleave as two 4x
            // samples.
            float odd = even;
            PolyphaseStage::process_scalar<NC4> (this->stage_2x4x, even, odd);
            out[k * 2] = even;
            out[k * 2 + 1] = odd;
        }
    }
}

// This is the only instantiation of the template.
template class Upsampler4xSimd<3, 8>;

} // namespace mfx::dsp::iir
