#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/cpx/Compex.h"

/** Effect type 61: the compressor-expander "CompEx". Knobs 0 to 6 drive its parameters; 7 is the
 * dry/wet mix, 8 on/off. */
using FxSlotMfxCompex = FxSlotMfx<mfx::pi::cpx::Compex, 7>;
extern template class FxSlotMfx<mfx::pi::cpx::Compex, 7>;

/** The DSP row of type 61. */
const FxDspRow& fxSlotMfxCompexRow() noexcept;
