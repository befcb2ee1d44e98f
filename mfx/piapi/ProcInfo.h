#pragma once

#include <cstdint>

namespace mfx
{
namespace piapi
{

struct Event;

/** The record of one processing call: channel buffers, sample count and events. */
struct ProcInfo
{
    /** One output buffer per output channel. */
    float* const* dst_arr = nullptr;
    const void* dst_arr_2 = nullptr; // always null, never read
    /** One input buffer per input channel. */
    const float* const* src_arr = nullptr;
    const void* src_arr_2 = nullptr; // always null, never read
    int32_t nbr_chn_in = 0;
    int32_t reserved_in = -1; // always -1, never read
    int32_t nbr_chn_out = 0;
    int32_t reserved_out = -1; // always -1, never read
    int32_t reserved_0 = 0;    // always 0, never read
    /** Samples in every buffer of this call. */
    int32_t nbr_spl = 0;
    /** The events of this call, sorted by timestamp. */
    const Event* const* evt_arr = nullptr;
    int32_t nbr_evt = 0;
};

} // namespace piapi
} // namespace mfx
