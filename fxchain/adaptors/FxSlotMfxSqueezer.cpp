/*
 * Instantiates the squeezer adaptor with knobs on parameters 0 to 4, and builds its DSP row once,
 * on first call.
 */
#include "fxchain/adaptors/FxSlotMfxSqueezer.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/lpfs/SqueezerDesc.h"

template class FxSlotMfx<mfx::pi::lpfs::Squeezer, 5>;

const FxDspRow& fxSlotMfxSqueezerRow() noexcept
{
    static const FxDspRow row =
        FxSlotMfxRow<FxSlotMfxSqueezer, mfx::pi::lpfs::SqueezerDesc>::make();
    return row;
}
