/*
 * Compiles the simple distortion adaptor in this file only and returns type 69's DSP row, built on
 * first call.
 */
#include "fxchain/adaptors/FxSlotMfxDistoSimple.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/dist1/DistoSimpleDesc.h"

template class FxSlotMfx<mfx::pi::dist1::DistoSimple, 3>;

const FxDspRow& fxSlotMfxDistoSimpleRow() noexcept
{
    static const FxDspRow row =
        FxSlotMfxRow<FxSlotMfxDistoSimple, mfx::pi::dist1::DistoSimpleDesc>::make();
    return row;
}
