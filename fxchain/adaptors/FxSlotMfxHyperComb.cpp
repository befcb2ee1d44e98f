/*
 * Compiles the stereo comb bank adaptor without a mix gate in this file only and returns type 75's
 * DSP row.
 */
#include "fxchain/adaptors/FxSlotMfxHyperComb.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/hcomb/HyperCombDesc.h"

template class FxSlotMfx<mfx::pi::hcomb::HyperComb, 26, FxSlotMfxStereoRecord, false>;

const FxDspRow& fxSlotMfxHyperCombRow() noexcept
{
    static const FxDspRow row =
        FxSlotMfxRow<FxSlotMfxHyperComb, mfx::pi::hcomb::HyperCombDesc>::make();
    return row;
}
