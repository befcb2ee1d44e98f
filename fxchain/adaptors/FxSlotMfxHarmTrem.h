#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/tremh/HarmTrem.h"

/** Effect type 74: the harmonic tremolo "Harmonic Tremolo". Knobs 0 to 19 drive its parameters;
    20 is the dry/wet mix, 21 on/off. */
using FxSlotMfxHarmTrem = FxSlotMfx<mfx::pi::tremh::HarmTrem, 20>;
extern template class FxSlotMfx<mfx::pi::tremh::HarmTrem, 20>;

/** The DSP row of type 74. */
const FxDspRow& fxSlotMfxHarmTremRow() noexcept;
