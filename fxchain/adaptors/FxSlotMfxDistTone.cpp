/*
 * Compiles the distortion tone stage adaptor in this file only and returns type 70's DSP row,
 * built on first call.
 */
#include "fxchain/adaptors/FxSlotMfxDistTone.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/dtone1/DistToneDesc.h"

template class FxSlotMfx<mfx::pi::dtone1::DistTone, 3>;

const FxDspRow& fxSlotMfxDistToneRow() noexcept
{
    static const FxDspRow row =
        FxSlotMfxRow<FxSlotMfxDistTone, mfx::pi::dtone1::DistToneDesc>::make();
    return row;
}
