#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/dist2/Disto2x.h"

/** Effect type 66: the double distortion. Knobs 0 to 17 drive the effect's parameters in
    order; 18 is the dry/wet mix, 19 on/off. */
using FxSlotMfxDisto2x = FxSlotMfx<mfx::pi::dist2::Disto2x, 18>;

extern template class FxSlotMfx<mfx::pi::dist2::Disto2x, 18>;

/** The DSP row of type 66. */
const FxDspRow& fxSlotMfxDisto2xRow() noexcept;
