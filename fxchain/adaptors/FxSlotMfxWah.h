#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/wah1/Wah.h"

/** Effect type 86: the plain wah-wah. Knobs 0 and 1 drive frequency and
    selectivity; 2 is the dry/wet mix, 3 on/off. */
using FxSlotMfxWah = FxSlotMfx<mfx::pi::wah1::Wah, 2>;

extern template class FxSlotMfx<mfx::pi::wah1::Wah, 2>;

/** The DSP row of type 86. */
const FxDspRow& fxSlotMfxWahRow() noexcept;
