/*
 * Compiles the Distortion 3 adaptor in this file only and returns type 64's DSP row, built on
 * first call.
 */
#include "fxchain/adaptors/FxSlotMfxDist3.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/dist3/Dist3Desc.h"

template class FxSlotMfx<mfx::pi::dist3::Dist3, 14>;

const FxDspRow& fxSlotMfxDist3Row() noexcept
{
    static const FxDspRow row = FxSlotMfxRow<FxSlotMfxDist3, mfx::pi::dist3::Dist3Desc>::make();
    return row;
}
