/*
 * Compiles the frequency shifter adaptor in this file only and returns type 73's DSP row, built on
 * first call.
 */
#include "fxchain/adaptors/FxSlotMfxFreqShift.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/freqsh/FreqShiftDesc.h"

template class FxSlotMfx<mfx::pi::freqsh::FrequencyShifter, 1>;

const FxDspRow& fxSlotMfxFreqShiftRow() noexcept
{
    static const FxDspRow row =
        FxSlotMfxRow<FxSlotMfxFreqShift, mfx::pi::freqsh::FreqShiftDesc>::make();
    return row;
}
