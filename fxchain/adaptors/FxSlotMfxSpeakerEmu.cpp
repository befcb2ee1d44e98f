/*
 * Instantiates the speaker-emulator adaptor with knobs on parameters 0 to 6, and builds its DSP
 * row once, on first call.
 */
#include "fxchain/adaptors/FxSlotMfxSpeakerEmu.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/spkem/SpeakerEmuDesc.h"

template class FxSlotMfx<mfx::pi::spkem::SpeakerEmu, 7>;

const FxDspRow& fxSlotMfxSpeakerEmuRow() noexcept
{
    static const FxDspRow row =
        FxSlotMfxRow<FxSlotMfxSpeakerEmu, mfx::pi::spkem::SpeakerEmuDesc>::make();
    return row;
}
