#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/hcomb/HyperComb.h"

/** Effect type 75: the tuned comb bank "Hypercomb". Knobs 0 to 25 drive its six global
    parameters and voices 0 to 3; voices 4 to 7 keep the effect's defaults. 26 is the dry/wet
    mix, 27 on/off. */
using FxSlotMfxHyperComb = FxSlotMfx<mfx::pi::hcomb::HyperComb, 26>;
extern template class FxSlotMfx<mfx::pi::hcomb::HyperComb, 26>;

/** The DSP row of type 75. */
const FxDspRow& fxSlotMfxHyperCombRow() noexcept;
