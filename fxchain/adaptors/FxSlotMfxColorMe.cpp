/*
 * Compiles the vowel formant filter's adaptor in this file only and returns type 60's DSP row,
 * built on first call.
 */
#include "fxchain/adaptors/FxSlotMfxColorMe.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/colorme/ColorMeDesc.h"

template class FxSlotMfx<mfx::pi::colorme::ColorMe, 14>;

const FxDspRow& fxSlotMfxColorMeRow() noexcept
{
    static const FxDspRow row =
        FxSlotMfxRow<FxSlotMfxColorMe, mfx::pi::colorme::ColorMeDesc>::make();
    return row;
}
