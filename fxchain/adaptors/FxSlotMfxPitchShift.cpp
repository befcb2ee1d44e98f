/*
 * Instantiates the pitch-shifter adaptor in this translation unit and builds its DSP row once.
 */
#include "fxchain/adaptors/FxSlotMfxPitchShift.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/psh1/PitchShift1Desc.h"

template class FxSlotMfx<mfx::pi::psh1::PitchShift1, 2>;

const FxDspRow& fxSlotMfxPitchShiftRow() noexcept
{
    // Built on the first call only; later calls return the same row.
    static const FxDspRow row =
        FxSlotMfxRow<FxSlotMfxPitchShift, mfx::pi::psh1::PitchShift1Desc>::make();
    return row;
}
