#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/distpwm2/DistoPwm2.h"

/** Effect type 68: the pulse-width distortion with pulse voices. The adaptor carries all 18
    parameters, but the module feeds only the first three (pre-filter, detection method and
    threshold) from knobs 0 to 2; knob 3 is the dry/wet mix, 4 on/off. The other parameters
    keep the effect's own start values. */
using FxSlotMfxDistoPwm2 = FxSlotMfx<mfx::pi::distpwm2::DistoPwm2, 18>;

extern template class FxSlotMfx<mfx::pi::distpwm2::DistoPwm2, 18>;

/** Knobs of type 68 that drive effect parameters. */
constexpr int fxSlotMfxDistoPwm2FedCount = 3;

/** The DSP row of type 68. */
const FxDspRow& fxSlotMfxDistoPwm2Row() noexcept;
