#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/dly1/Delay.h"

/** Effect type 62: the stereo delay "Delay". Knobs 0 to 9 drive its parameters; 10 is the
    dry/wet mix, 11 on/off. */
using FxSlotMfxDelay = FxSlotMfx<mfx::pi::dly1::Delay, 10>;

extern template class FxSlotMfx<mfx::pi::dly1::Delay, 10>;

/** The DSP row of type 62. */
const FxDspRow& fxSlotMfxDelayRow() noexcept;
