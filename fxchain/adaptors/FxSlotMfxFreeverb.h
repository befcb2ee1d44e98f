#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/fv/Freeverb.h"

/** Effect type 72: the comb and all-pass reverb. Knobs 0 to 7 drive reflectivity, damping,
    wet and dry levels, width, mode, low cut and high cut; 8 is the dry/wet mix, 9 on/off. No mix
    gate: at a dry/wet of 0 the reverb keeps running, so the tail heard when the mix rises is
    the one that went on decaying, not one frozen when the mix reached 0. */
using FxSlotMfxFreeverb = FxSlotMfx<mfx::pi::fv::Freeverb, 8, FxSlotMfxStereoRecord, false>;

extern template class FxSlotMfx<mfx::pi::fv::Freeverb, 8, FxSlotMfxStereoRecord, false>;

/** The DSP row of type 72. */
const FxDspRow& fxSlotMfxFreeverbRow() noexcept;
