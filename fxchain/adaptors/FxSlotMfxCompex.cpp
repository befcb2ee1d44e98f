/*
 * Compiles the CompEx adaptor in this file only and returns type 61's DSP row, built on first
 * call.
 */
#include "fxchain/adaptors/FxSlotMfxCompex.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/cpx/CompexDesc.h"

template class FxSlotMfx<mfx::pi::cpx::Compex, 7>;

const FxDspRow& fxSlotMfxCompexRow() noexcept
{
    static const FxDspRow row = FxSlotMfxRow<FxSlotMfxCompex, mfx::pi::cpx::CompexDesc>::make();
    return row;
}
