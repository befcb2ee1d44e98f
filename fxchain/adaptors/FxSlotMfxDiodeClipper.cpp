/*
 * Compiles the diode clipper adaptor in this file only and returns type 63's DSP row.
 */
#include "fxchain/adaptors/FxSlotMfxDiodeClipper.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/dclip/DiodeClipperDesc.h"

template class FxSlotMfx<mfx::pi::dclip::DiodeClipper, 4>;

const FxDspRow& fxSlotMfxDiodeClipperRow() noexcept
{
    // Built once, on the first call, then shared by every caller.
    static const FxDspRow row =
        FxSlotMfxRow<FxSlotMfxDiodeClipper, mfx::pi::dclip::DiodeClipperDesc>::make();
    return row;
}
