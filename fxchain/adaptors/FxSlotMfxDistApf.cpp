/*
 * Compiles the all-pass filter distortion adaptor in this file only and returns type 65's DSP row,
 * built on first call.
 */
#include "fxchain/adaptors/FxSlotMfxDistApf.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/distapf/DistApfDesc.h"

template class FxSlotMfx<mfx::pi::distapf::DistApf, 3>;

const FxDspRow& fxSlotMfxDistApfRow() noexcept
{
    static const FxDspRow row =
        FxSlotMfxRow<FxSlotMfxDistApf, mfx::pi::distapf::DistApfDesc>::make();
    return row;
}
