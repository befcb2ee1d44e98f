/*
 * Compiles the stereo reverb adaptor without a mix gate in this file only and returns type 72's
 * DSP row.
 */
#include "fxchain/adaptors/FxSlotMfxFreeverb.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/fv/FreeverbDesc.h"

template class FxSlotMfx<mfx::pi::fv::Freeverb, 8, FxSlotMfxStereoRecord, false>;

const FxDspRow& fxSlotMfxFreeverbRow() noexcept
{
    static const FxDspRow row = FxSlotMfxRow<FxSlotMfxFreeverb, mfx::pi::fv::FreeverbDesc>::make();
    return row;
}
