/*
 * Maps style values to radio-grid counts: each value is clamped to 0..1, multiplied by 10 when s20
 * > 0.5, then floored after multiplying by 9. For example, s16 = 0.5 gives floor (4.5) + 1 = 5
 * columns, or floor (45) + 1 = 46 columns when s20 = 1.
 */
#include "base/RadioGridCounts.h"

#include <algorithm>
#include <cmath>

namespace
{
int wholeCount (float v, bool times10) noexcept
{
    v = std::isnan (v) ? 0.0f : std::clamp (v, 0.0f, 1.0f);
    if (times10)
        v *= 10.0f;
    const float f = std::floor (9.0f * v);
    return std::clamp (static_cast<int> (f), 0, RadioGridCounts::maxWhole);
}
} // namespace

RadioGridCounts radioGridCounts (float s15, float s16, float s17, float s20) noexcept
{
    const bool times10 = s20 > 0.5f;
    RadioGridCounts counts;
    counts.columns = wholeCount (s16, times10) + 1;
    counts.rows = wholeCount (s17, times10);
    counts.extra = wholeCount (s15, times10);
    return counts;
}

RadioGridCounts radioGridCounts (const float (&style)[64]) noexcept
{
    return radioGridCounts (style[15], style[16], style[17], style[20]);
}
