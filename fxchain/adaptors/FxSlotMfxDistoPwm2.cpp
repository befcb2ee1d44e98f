/*
 * Compiles the pulse-voice distortion adaptor in this file only and returns type 68's DSP row,
 * built on first call.
 */
#include "fxchain/adaptors/FxSlotMfxDistoPwm2.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/distpwm2/DistoPwm2Desc.h"

template class FxSlotMfx<mfx::pi::distpwm2::DistoPwm2, 18>;

const FxDspRow& fxSlotMfxDistoPwm2Row() noexcept
{
    // The fed count of 3 lets only knobs 0 to 2 reach effect parameters.
    static const FxDspRow row = FxSlotMfxRow<FxSlotMfxDistoPwm2, mfx::pi::distpwm2::DistoPwm2Desc,
                                             fxSlotMfxDistoPwm2FedCount>::make();
    return row;
}
