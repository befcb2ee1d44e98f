/*
 * Compiles the quadrature phaser adaptor in this file only and returns type 79's DSP row, built on
 * first call.
 */
#include "fxchain/adaptors/FxSlotMfxPhaser.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/phase1/PhaserDesc.h"

template class FxSlotMfx<mfx::pi::phase1::Phaser, 15>;

const FxDspRow& fxSlotMfxPhaserRow() noexcept
{
    static const FxDspRow row = FxSlotMfxRow<FxSlotMfxPhaser, mfx::pi::phase1::PhaserDesc>::make();
    return row;
}
