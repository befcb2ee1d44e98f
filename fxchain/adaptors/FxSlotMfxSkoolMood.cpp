/*
 * Instantiates the Skool-Mood adaptor with knobs on parameters 0 to 18, and builds its DSP row
 * once, on first call.
 */
#include "fxchain/adaptors/FxSlotMfxSkoolMood.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/smood/SkoolMoodDesc.h"

template class FxSlotMfx<mfx::pi::smood::SkoolMood, 19>;

const FxDspRow& fxSlotMfxSkoolMoodRow() noexcept
{
    static const FxDspRow row =
        FxSlotMfxRow<FxSlotMfxSkoolMood, mfx::pi::smood::SkoolMoodDesc>::make();
    return row;
}
