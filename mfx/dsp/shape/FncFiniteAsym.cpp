/*
 * Checks AVX and AVX2 support once, on first call; later calls return the stored answer.
 */
#include "mfx/dsp/shape/FncFiniteAsym.h"

#include "fstb/CpuFeatures.h"

namespace mfx::dsp::shape::detail
{

bool has_avx2() noexcept
{
    static const bool avx2 = []
    {
        const fstb::CpuFeatures cpu;
        return cpu.avx && cpu.avx2;
    }();
    return avx2;
}

} // namespace mfx::dsp::shape::detail
