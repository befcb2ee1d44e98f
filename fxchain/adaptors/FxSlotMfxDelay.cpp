/*
 * Compiles the stereo delay adaptor in this file only and returns type 62's DSP row, built on
 * first call.
 */
#include "fxchain/adaptors/FxSlotMfxDelay.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/dly1/DelayDesc.h"

template class FxSlotMfx<mfx::pi::dly1::Delay, 10>;

const FxDspRow& fxSlotMfxDelayRow() noexcept
{
    static const FxDspRow row = FxSlotMfxRow<FxSlotMfxDelay, mfx::pi::dly1::DelayDesc>::make();
    return row;
}
