#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/dist1/DistoSimple.h"

/** Effect type 69: the simple distortion. Knobs 0 to 2 drive distortion gain, input
    high-pass cutoff and bias; 3 is the dry/wet mix, 4 on/off. */
using FxSlotMfxDistoSimple = FxSlotMfx<mfx::pi::dist1::DistoSimple, 3>;

extern template class FxSlotMfx<mfx::pi::dist1::DistoSimple, 3>;

/** The DSP row of type 69. */
const FxDspRow& fxSlotMfxDistoSimpleRow() noexcept;
