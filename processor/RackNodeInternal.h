#pragma once

// Small helpers shared by the rack node's source files.

#include "shapegen/ShapeGenerator.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>

namespace RackNodeInternal
{
/** UTF-8 of `text` into a fixed field, cut before a character that would not fit whole, always
    terminated. */
template <size_t N> void copyText (char (&dest)[N], const char* utf8) noexcept
{
    std::memset (dest, 0, N);
    if (utf8 == nullptr)
        return;
    size_t length = std::strlen (utf8);
    if (length >= N)
    {
        length = N - 1;
        while (length > 0 && (static_cast<unsigned char> (utf8[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy (dest, utf8, length);
}

template <size_t N> void copyText (char (&dest)[N], const juce::String& text) noexcept
{
    copyText (dest, text.toRawUTF8());
}

/** True when the two values differ or either is NaN: a NaN is always news. */
inline bool differs (float a, float b) noexcept
{
    return std::isnan (a) || std::isnan (b) || a != b;
}

inline bool hasIds (const ShapeGenerator& g, int32_t rk, int32_t lv, int32_t fx,
                    int32_t sg) noexcept
{
    const auto& p = *g.params;
    return p.ID_RK == rk && p.ID_LV == lv && p.ID_FX == fx && p.ID_SG == sg;
}
} // namespace RackNodeInternal
