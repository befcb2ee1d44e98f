#pragma once

#include "rsplold/InterpFlt.h"

namespace rsplold
{

/** The two interpolators the resampler uses: 24 taps for reading at the output rate, 12 taps
    for reading at twice the output rate. Built once (message thread), then shared read-only by
    any number of resamplers. */
class InterpPack
{
public:
    /** Centre values of the two impulse responses. */
    static constexpr double peak_24 = 0.96494;
    static constexpr double peak_12 = 1.159897;

    InterpPack();

    const InterpFlt<2>& use_interp_24() const noexcept { return interp_24_; }
    const InterpFlt<1>& use_interp_12() const noexcept { return interp_12_; }

private:
    InterpFlt<2> interp_24_;
    InterpFlt<1> interp_12_;
};

} // namespace rsplold
