#pragma once

#include <algorithm>

/** The dry/wet knob of the effects: from 0 to 0.5 the wet signal fades in over the full dry one,
    from 0.5 to 1 the dry one fades out. Audio thread. */
namespace DryWet
{
/** Mixes the processed slice in `left`/`right` with the dry copies, in place. `dryWet` holds
    one value, or one per sample when `dryWetVaries` is non-zero; fully wet and fixed leaves the
    slice untouched. */
inline void mix (float* left, float* right, const float* dryLeft, const float* dryRight,
                 const float* dryWet, int dryWetVaries, int count) noexcept
{
    if (dryWet[0] == 1.0f && dryWetVaries == 0)
        return;

    for (int i = 0; i < count; ++i)
    {
        const float w = dryWetVaries != 0 ? dryWet[i] : dryWet[0];
        const float wet = std::min (1.0f, 2.0f * w);
        const float dry = std::min (1.0f, 2.0f - 2.0f * w);
        left[i] = wet * left[i] + dry * dryLeft[i];
        right[i] = wet * right[i] + dry * dryRight[i];
    }
}
} // namespace DryWet
