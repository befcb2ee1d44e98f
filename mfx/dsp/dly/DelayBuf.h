#pragma once

#include "fstb/AllocAlign.h"

#include <cstdint>
#include <vector>

namespace mfx::dsp::dly
{

/** Power-of-two ring storage with guard samples before and after the ring. The owner sets the
    rate, the longest delay and the guard lengths, then calls update_buffer_size(); index 0 of
    the ring is base[0] and indices wrap with mask. The post guard is meant to hold a copy of
    the ring's first samples, which the owner keeps up to date. Set-up thread for the sizing. */
class DelayBuf
{
public:
    DelayBuf() = default;
    DelayBuf (const DelayBuf&) = delete;
    DelayBuf& operator= (const DelayBuf&) = delete;

    /** Sizes the ring for ceil (sample_freq x max_dly_time) + add_len samples, rounded up to a
        power of 2, when both are positive. The storage is reallocated only when its total
        length changes; samples that fit are kept and new ones are 0. Throws std::bad_alloc. */
    void update_buffer_size();

    std::vector<float, fstb::AllocAlign<float, 16>> data;
    float* base = nullptr;
    double sample_freq = 0;
    double max_dly_time = 0;
    std::int32_t pre_len = 0;
    std::int32_t post_len = 0;
    std::int32_t add_len = 0;
    std::int32_t len = 0;
    std::int32_t mask = 0;
};

} // namespace mfx::dsp::dly
