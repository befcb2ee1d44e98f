#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/colorme/ColorMe.h"

/** Effect type 60: the vowel formant filter. Knobs 0 to 13 drive its fourteen
    parameters; 14 is the dry/wet mix, 15 on/off. */
using FxSlotMfxColorMe = FxSlotMfx<mfx::pi::colorme::ColorMe, 14>;

extern template class FxSlotMfx<mfx::pi::colorme::ColorMe, 14>;

/** The DSP row of type 60. */
const FxDspRow& fxSlotMfxColorMeRow() noexcept;
