/*
 * Instantiates the noise-reducer adaptor with knobs on parameters 0 to 24, and builds its DSP row
 * once, on first call.
 */
#include "fxchain/adaptors/FxSlotMfxVaskel.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/vskl/VaskelDesc.h"

template class FxSlotMfx<mfx::pi::vskl::Vaskel, 25>;

const FxDspRow& fxSlotMfxVaskelRow() noexcept
{
    static const FxDspRow row = FxSlotMfxRow<FxSlotMfxVaskel, mfx::pi::vskl::VaskelDesc>::make();
    return row;
}
