#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/wah2/Wah2.h"

/** Effect type 87: the wah-wah with pedal models. Knobs 0 and 1 drive pedal
    position and model; 2 is the dry/wet mix, 3 on/off. */
using FxSlotMfxWah2 = FxSlotMfx<mfx::pi::wah2::Wah2, 2>;

extern template class FxSlotMfx<mfx::pi::wah2::Wah2, 2>;

/** The DSP row of type 87. */
const FxDspRow& fxSlotMfxWah2Row() noexcept;
