#pragma once

#include "mfx/dsp/iir/Polyphase4xStages.h"

namespace mfx::dsp::iir
{

/** Four-times down-sampler, the counterpart of Upsampler4xSimd: the NC4-coefficient half-band
    stage takes four times the base rate to twice the base rate (scalar), the NC2-coefficient
    stage takes it to the base rate (four-lane vectors, two lanes carrying the paths). Stages and
    coefficients in Polyphase4xStages. Only <3, 8> is built.

    Created zeroed; load the coefficients before the first block. The memories carry over between
    blocks. Audio thread; no allocation (the intermediate lives on the stack). */
template <int NC4, int NC2>
class alignas (16) Downsampler4xSimd : public Polyphase4xStages<NC4, NC2>
{
public:
    /** Reads 4 x nbr_spl samples of src, writes nbr_spl samples to dst. */
    void process_block (float* dst, const float* src, int nbr_spl) noexcept;
};

} // namespace mfx::dsp::iir
