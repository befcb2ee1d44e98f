#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/trem1/Tremolo.h"

/** Effect type 85: the tremolo "Tremolo". Knobs 0 to 4 drive its parameters;
    5 is the dry/wet mix, 6 on/off. */
using FxSlotMfxTremolo = FxSlotMfx<mfx::pi::trem1::Tremolo, 5>;
extern template class FxSlotMfx<mfx::pi::trem1::Tremolo, 5>;

/** The DSP row of type 85. */
const FxDspRow& fxSlotMfxTremoloRow() noexcept;
