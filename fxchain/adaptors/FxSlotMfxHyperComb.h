#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/hcomb/HyperComb.h"

/** Effect type 75: the tuned comb bank "Hypercomb". Knobs 0 to 25 drive its six global
    parameters and voices 0 to 3; voices 4 to 7 keep the effect's defaults. 26 is the dry/wet
    mix, 27 on/off. No mix gate: at a dry/wet of 0 the comb bank keeps running and taking its
    knobs, so its ringing continues where it was when the mix rises. */
using FxSlotMfxHyperComb = FxSlotMfx<mfx::pi::hcomb::HyperComb, 26, FxSlotMfxStereoRecord, false>;
extern template class FxSlotMfx<mfx::pi::hcomb::HyperComb, 26, FxSlotMfxStereoRecord, false>;

/** The DSP row of type 75. */
const FxDspRow& fxSlotMfxHyperCombRow() noexcept;
