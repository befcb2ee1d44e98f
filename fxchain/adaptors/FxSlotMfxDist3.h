#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/dist3/Dist3.h"

/** Effect type 64: Distortion 3. Knobs 0 to 13 drive its fourteen parameters in order; 14 is
    the dry/wet mix, 15 on/off. */
using FxSlotMfxDist3 = FxSlotMfx<mfx::pi::dist3::Dist3, 14>;

extern template class FxSlotMfx<mfx::pi::dist3::Dist3, 14>;

/** The DSP row of type 64. */
const FxDspRow& fxSlotMfxDist3Row() noexcept;
