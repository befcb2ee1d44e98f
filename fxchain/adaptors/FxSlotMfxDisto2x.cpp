/*
 * Compiles the double distortion adaptor in this file only and returns type 66's DSP row, built on
 * first call.
 */
#include "fxchain/adaptors/FxSlotMfxDisto2x.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/dist2/Disto2xDesc.h"

template class FxSlotMfx<mfx::pi::dist2::Disto2x, 18>;

const FxDspRow& fxSlotMfxDisto2xRow() noexcept
{
    static const FxDspRow row = FxSlotMfxRow<FxSlotMfxDisto2x, mfx::pi::dist2::Disto2xDesc>::make();
    return row;
}
