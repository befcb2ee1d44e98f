/*
 * Compiles the stereo FlanCho adaptor without a mix gate in this file only and returns type 71's
 * DSP row.
 */
#include "fxchain/adaptors/FxSlotMfxFlancho.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/flancho/FlanchoDesc.h"

// The arguments must match the header's alias exactly, or the extern declaration names a different
// class.
template class FxSlotMfx<mfx::pi::flancho::Flancho, 11, FxSlotMfxStereoRecord, false>;

const FxDspRow& fxSlotMfxFlanchoRow() noexcept
{
    static const FxDspRow row =
        FxSlotMfxRow<FxSlotMfxFlancho, mfx::pi::flancho::FlanchoDesc>::make();
    return row;
}
