#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/dtone1/DistTone.h"

/** Effect type 70: the distortion tone stage. Knobs 0 to 2 drive tone, mid boost
    and mid frequency; 3 is the dry/wet mix, 4 on/off. */
using FxSlotMfxDistTone = FxSlotMfx<mfx::pi::dtone1::DistTone, 3>;

extern template class FxSlotMfx<mfx::pi::dtone1::DistTone, 3>;

/** The DSP row of type 70. */
const FxDspRow& fxSlotMfxDistToneRow() noexcept;
