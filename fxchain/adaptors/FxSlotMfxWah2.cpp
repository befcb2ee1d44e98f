/*
 * Instantiates the pedal-model wah adaptor with knobs on parameters 0 and 1, and builds its DSP
 * row once.
 */
#include "fxchain/adaptors/FxSlotMfxWah2.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/wah2/Wah2Desc.h"

template class FxSlotMfx<mfx::pi::wah2::Wah2, 2>;

const FxDspRow& fxSlotMfxWah2Row() noexcept
{
    static const FxDspRow row = FxSlotMfxRow<FxSlotMfxWah2, mfx::pi::wah2::Wah2Desc>::make();
    return row;
}
