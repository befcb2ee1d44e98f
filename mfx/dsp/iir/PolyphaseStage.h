#pragma once

#include <xmmintrin.h>

namespace mfx::dsp::iir
{

/** The all-pass half-band stages shared by the 4x over-samplers. Every section computes
    y = (x - y_mem) c + x_mem, then x_mem = x and y_mem = y; a section's output memory is the
    input memory of the next section of its path. Pair arrays as in Polyphase4xStages. */
class PolyphaseStage
{
public:
    PolyphaseStage() = delete;

    /** Scalar stage of NC coefficients (index i on path i & 1). x_even and x_odd enter the
        paths and are replaced by the path outputs. */
    template <int NC, class Pair>
    static inline void process_scalar (Pair (&pair)[NC + 2], float& x_even, float& x_odd) noexcept
    {
        float path[2] = {x_even, x_odd};
        for (int i = 0; i < NC; ++i)
        {
            float& x = path[i & 1];
            const float y = (x - pair[i + 2].mem) * pair[i + 2].coef + pair[i].mem;
            pair[i].mem = x;
            x = y;
        }
        // The outputs of the last section of each path.
        pair[NC].mem = path[NC & 1];
        pair[NC + 1].mem = path[1 - (NC & 1)];
        x_even = path[0];
        x_odd = path[1];
    }

    /** Vector stage of NS sections, each working on four lanes. */
    template <int NS, class Pair>
    static inline __m128 process_vector (Pair (&pair)[NS + 1], __m128 x) noexcept
    {
        for (int s = 0; s < NS; ++s)
        {
            const __m128 y_mem = _mm_load_ps (pair[s + 1].mem);
            const __m128 c = _mm_load_ps (pair[s + 1].coef);
            const __m128 y =
                _mm_add_ps (_mm_mul_ps (_mm_sub_ps (x, y_mem), c), _mm_load_ps (pair[s].mem));
            _mm_store_ps (pair[s].mem, x);
            x = y;
        }
        _mm_store_ps (pair[NS].mem, x);
        return x;
    }
};

} // namespace mfx::dsp::iir
