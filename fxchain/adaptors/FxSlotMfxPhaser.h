#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/phase1/Phaser.h"

/** Effect type 79: the quadrature phaser "Phaser HT". Knobs 0 to 14 drive its parameters;
    15 is the dry/wet mix, 16 on/off. */
using FxSlotMfxPhaser = FxSlotMfx<mfx::pi::phase1::Phaser, 15>;
extern template class FxSlotMfx<mfx::pi::phase1::Phaser, 15>;

/** The DSP row of type 79. */
const FxDspRow& fxSlotMfxPhaserRow() noexcept;
