#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/freqsh/FrequencyShifter.h"

/** Effect type 73: the frequency shifter. Knob 0 drives the shift; 1 is the dry/wet mix,
    2 on/off. */
using FxSlotMfxFreqShift = FxSlotMfx<mfx::pi::freqsh::FrequencyShifter, 1>;
extern template class FxSlotMfx<mfx::pi::freqsh::FrequencyShifter, 1>;

/** The DSP row of type 73. */
const FxDspRow& fxSlotMfxFreqShiftRow() noexcept;
