#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/flancho/Flancho.h"

/** Effect type 71: the flanger and chorus "FlanCho". Knobs 0 to 10 drive its parameters; 11 is
    the dry/wet mix, 12 on/off. No mix gate: at a dry/wet of 0 the effect keeps running, so its
    delay lines and LFOs are where they should be when the mix rises. */
using FxSlotMfxFlancho = FxSlotMfx<mfx::pi::flancho::Flancho, 11, FxSlotMfxStereoRecord, false>;

extern template class FxSlotMfx<mfx::pi::flancho::Flancho, 11, FxSlotMfxStereoRecord, false>;

/** The DSP row of type 71. */
const FxDspRow& fxSlotMfxFlanchoRow() noexcept;
