#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/vskl/Vaskel.h"

/** Effect type 78: the eight-notch noise reducer. Knob 0 drives the global level, knobs
    1 + 3 i to 3 + 3 i notch i's frequency, selectivity and level; 25 is the dry/wet mix, 26
    on/off. */
using FxSlotMfxVaskel = FxSlotMfx<mfx::pi::vskl::Vaskel, 25>;

extern template class FxSlotMfx<mfx::pi::vskl::Vaskel, 25>;

/** The DSP row of type 78. */
const FxDspRow& fxSlotMfxVaskelRow() noexcept;
