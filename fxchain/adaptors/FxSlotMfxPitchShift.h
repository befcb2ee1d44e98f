#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/psh1/PitchShift1.h"

/** Effect type 81: the pitch shifter. Knobs 0 and 1 drive pitch and window duration; 2 is the
    dry/wet mix, 3 on/off. */
using FxSlotMfxPitchShift = FxSlotMfx<mfx::pi::psh1::PitchShift1, 2>;

extern template class FxSlotMfx<mfx::pi::psh1::PitchShift1, 2>;

/** The DSP row of type 81. */
const FxDspRow& fxSlotMfxPitchShiftRow() noexcept;
