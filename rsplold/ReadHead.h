#pragma once

#include <cstdint>

namespace rsplold
{

/** Where and how fast a resampler reads one level of a table. */
struct ReadHead
{
    /** 32.32 fixed point: sample index in the upper half, fraction in the lower. */
    uint64_t pos = 0;
    /** Advance per rendered value, same scale. */
    int64_t step = int64_t (1) << 31;
    /** Sample 0 of the level read. */
    const float* table = nullptr;
    int32_t len = 0;
    int32_t level = 0;
    /** Rendered at twice the output rate and decimated. */
    uint8_t oversampled = 1;
    /** The table is periodic: the position wraps at len. */
    uint8_t wrap = 0;
};

} // namespace rsplold
