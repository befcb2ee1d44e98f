#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/smood/SkoolMood.h"

/** Effect type 82: the photocell phase shifter "Skool-Mood". Knobs 0 to 18 drive its parameters;
    19 is the dry/wet mix, 20 on/off. */
using FxSlotMfxSkoolMood = FxSlotMfx<mfx::pi::smood::SkoolMood, 19>;
extern template class FxSlotMfx<mfx::pi::smood::SkoolMood, 19>;

/** The DSP row of type 82. */
const FxDspRow& fxSlotMfxSkoolMoodRow() noexcept;
