/*
 * Compiles the harmonic tremolo adaptor in this file only and returns type 74's DSP row, built on
 * first call.
 */
#include "fxchain/adaptors/FxSlotMfxHarmTrem.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/tremh/HarmTremDesc.h"

template class FxSlotMfx<mfx::pi::tremh::HarmTrem, 20>;

const FxDspRow& fxSlotMfxHarmTremRow() noexcept
{
    static const FxDspRow row =
        FxSlotMfxRow<FxSlotMfxHarmTrem, mfx::pi::tremh::HarmTremDesc>::make();
    return row;
}
