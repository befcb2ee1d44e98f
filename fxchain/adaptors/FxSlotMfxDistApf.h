#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/distapf/DistApf.h"

/** Effect type 65: the all-pass filter distortion. Knobs 0 to 2 drive gain, slew rate
    limit and oversampling; 3 is the dry/wet mix, 4 on/off. */
using FxSlotMfxDistApf = FxSlotMfx<mfx::pi::distapf::DistApf, 3>;

extern template class FxSlotMfx<mfx::pi::distapf::DistApf, 3>;

/** The DSP row of type 65. */
const FxDspRow& fxSlotMfxDistApfRow() noexcept;
