#pragma once

#include "mfx/dsp/iir/Polyphase4xStages.h"

namespace mfx::dsp::iir
{

/** Four-times up-sampler: the NC2-coefficient half-band stage takes the base rate to twice the
    base rate, the NC4-coefficient stage takes it to four times the base rate (stages and
    coefficients in Polyphase4xStages). Only <3, 8> is built.

    Created zeroed; load the coefficients before the first block. The memories carry over between
    blocks. Audio thread; no allocation. */
template <int NC4, int NC2> class alignas (16) Upsampler4xSimd : public Polyphase4xStages<NC4, NC2>
{
public:
    /** Writes 4 x nbr_spl samples to dst from nbr_spl samples of src. */
    void process_block (float* dst, const float* src, int nbr_spl) noexcept;
};

} // namespace mfx::dsp::iir
