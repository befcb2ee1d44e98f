#pragma once

// Small helpers shared by the rack node's source files.

#include "shapegen/ShapeGenerator.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>

namespace RackNodeInternal
{
/** How many bytes of the UTF-8 `utf8` a field of `maxBytes` (and a terminator) keeps: all of
    them when they fit, else those before the first character that would not fit whole. A
    character starts at any byte that is not a continuation byte (10xxxxxx). */
inline size_t fittingLength (const char* utf8, size_t maxBytes) noexcept
{
    size_t length = std::strlen (utf8);
    if (length > maxBytes)
    {
        length = maxBytes;
        while (length > 0 && (static_cast<unsigned char> (utf8[length]) & 0xC0) == 0x80)
            --length;
    }
    return length;
}

/** UTF-8 of `text` into a fixed field, cut before a character that would not fit whole, always
    terminated. */
template <size_t N> void copyText (char (&dest)[N], const char* utf8) noexcept
{
    std::memset (dest, 0, N);
    if (utf8 == nullptr)
        return;
    std::memcpy (dest, utf8, fittingLength (utf8, N - 1));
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

/** The poll's rule for a host value `x`: new when it differs from the value of the last poll,
    or, while a value the rack gave the parameter itself (a restore, a preset load, a learn) waits
    for the poll, from that value. The rack holds that one already, so a host that set the
    parameter back to the value of the last poll has changed it all the same. */
inline bool isNewHostValue (float x, float polled, bool presetUnpolled, float presetValue) noexcept
{
    return differs (x, polled) || (presetUnpolled && differs (x, presetValue));
}

inline bool hasIds (const ShapeGenerator& g, int32_t rk, int32_t lv, int32_t fx,
                    int32_t sg) noexcept
{
    const auto& p = *g.params;
    return p.ID_RK == rk && p.ID_LV == lv && p.ID_FX == fx && p.ID_SG == sg;
}
} // namespace RackNodeInternal
