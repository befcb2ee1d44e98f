#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/phase2/Phaser2.h"

/** Effect type 80: the swept all-pass phaser "Phaser AP". Knobs 0 to 17 drive its parameters;
    18 is the dry/wet mix, 19 on/off. */
using FxSlotMfxPhaser2 = FxSlotMfx<mfx::pi::phase2::Phaser2, 18>;
extern template class FxSlotMfx<mfx::pi::phase2::Phaser2, 18>;

/** The DSP row of type 80. */
const FxDspRow& fxSlotMfxPhaser2Row() noexcept;
