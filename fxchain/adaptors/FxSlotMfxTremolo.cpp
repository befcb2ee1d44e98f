/*
 * Instantiates the tremolo adaptor with knobs on parameters 0 to 4, and builds its DSP row once,
 * on first call.
 */
#include "fxchain/adaptors/FxSlotMfxTremolo.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/trem1/TremoloDesc.h"

template class FxSlotMfx<mfx::pi::trem1::Tremolo, 5>;

const FxDspRow& fxSlotMfxTremoloRow() noexcept
{
    static const FxDspRow row = FxSlotMfxRow<FxSlotMfxTremolo, mfx::pi::trem1::TremoloDesc>::make();
    return row;
}
