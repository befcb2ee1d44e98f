#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/lpfs/Squeezer.h"

/** Effect type 84: the filter squeezer. Knobs 0 to 4 drive cutoff, resonance, colour,
    drive and foldback; 5 is the dry/wet mix, 6 on/off. */
using FxSlotMfxSqueezer = FxSlotMfx<mfx::pi::lpfs::Squeezer, 5>;

extern template class FxSlotMfx<mfx::pi::lpfs::Squeezer, 5>;

/** The DSP row of type 84. */
const FxDspRow& fxSlotMfxSqueezerRow() noexcept;
