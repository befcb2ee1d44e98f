#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/distpwm/DistoPwm.h"

/** Effect type 67: the pulse-width distortion. Knob 0 drives the pulse width; 1 is the
    dry/wet mix, 2 on/off. */
using FxSlotMfxDistoPwm = FxSlotMfx<mfx::pi::distpwm::DistoPwm, 1>;

extern template class FxSlotMfx<mfx::pi::distpwm::DistoPwm, 1>;

/** The DSP row of type 67. */
const FxDspRow& fxSlotMfxDistoPwmRow() noexcept;
