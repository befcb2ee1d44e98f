/*
 * Compiles the pulse-width distortion adaptor in this file only and returns type 67's DSP row,
 * built on first call.
 */
#include "fxchain/adaptors/FxSlotMfxDistoPwm.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/distpwm/DistoPwmDesc.h"

template class FxSlotMfx<mfx::pi::distpwm::DistoPwm, 1>;

const FxDspRow& fxSlotMfxDistoPwmRow() noexcept
{
    static const FxDspRow row =
        FxSlotMfxRow<FxSlotMfxDistoPwm, mfx::pi::distpwm::DistoPwmDesc>::make();
    return row;
}
