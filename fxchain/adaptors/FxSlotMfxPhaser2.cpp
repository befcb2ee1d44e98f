/*
 * Compiles the Phaser2 adaptor in this file only and returns its DSP row, built once on first
 * call.
 */
#include "fxchain/adaptors/FxSlotMfxPhaser2.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/phase2/Phaser2Desc.h"

template class FxSlotMfx<mfx::pi::phase2::Phaser2, 18>;

const FxDspRow& fxSlotMfxPhaser2Row() noexcept
{
    static const FxDspRow row =
        FxSlotMfxRow<FxSlotMfxPhaser2, mfx::pi::phase2::Phaser2Desc>::make();
    return row;
}
