/*
 * Instantiates the wah adaptor with knobs on parameters 0 and 1, and builds its DSP row once.
 */
#include "fxchain/adaptors/FxSlotMfxWah.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/wah1/WahDesc.h"

template class FxSlotMfx<mfx::pi::wah1::Wah, 2>;

const FxDspRow& fxSlotMfxWahRow() noexcept
{
    static const FxDspRow row = FxSlotMfxRow<FxSlotMfxWah, mfx::pi::wah1::WahDesc>::make();
    return row;
}
