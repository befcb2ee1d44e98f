#include "mfx/dsp/iir/Downsampler4xSimd.h"

#include "mfx/dsp/iir/PolyphaseStage.h"

#include <algorithm>

#include <xmmintrin.h>

namespace mfx::dsp::iir
{

template <int NC4, int NC2>
void Downsampler4xSimd<NC4, NC2>::process_block (float* dst, const float* src, int nbr_spl) noexcept
{
    constexpr int max_chunk = 64;
    float spl_2x[max_chunk * 2];

    for (int chunk_pos = 0; chunk_pos < nbr_spl; chunk_pos += max_chunk)
    {
        const int chunk_len = std::min (nbr_spl - chunk_pos, max_chunk);
        const float* src_4x = src + chunk_pos * 4;

        // 4x -> 2x: the even path takes the later sample of each pair, the odd path the earlier.
        for (int k = 0; k < chunk_len * 2; ++k)
        {
            float even = src_4x[k * 2 + 1];
            float odd = src_4x[k * 2];
            PolyphaseStage::process_scalar<NC4> (this->stage_2x4x, even, odd);
            spl_2x[k] = 0.5f * (even + odd);
        }

        // 2x -> 1x: lane 0 (odd path) takes the earlier sample, lane 1 (even path) the later.
        alignas (16) float y_arr[4];
        for (int k = 0; k < chunk_len; ++k)
        {
            const __m128 x = _mm_setr_ps (spl_2x[k * 2], spl_2x[k * 2 + 1], 0.0f, 0.0f);
            const __m128 y = PolyphaseStage::process_vector<NC2 / 2> (this->stage_1x2x, x);
            _mm_store_ps (y_arr, y);
            dst[chunk_pos + k] = 0.5f * (y_arr[0] + y_arr[1]);
        }
    }
}

template class Downsampler4xSimd<3, 8>;

} // namespace mfx::dsp::iir
