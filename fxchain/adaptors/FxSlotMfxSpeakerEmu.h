#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/spkem/SpeakerEmu.h"

/** Effect type 83: the speaker emulator. Knobs 0 to 6 drive its parameters; 7 is the dry/wet mix, 8
 * on/off. */
using FxSlotMfxSpeakerEmu = FxSlotMfx<mfx::pi::spkem::SpeakerEmu, 7>;
extern template class FxSlotMfx<mfx::pi::spkem::SpeakerEmu, 7>;

/** The DSP row of type 83. */
const FxDspRow& fxSlotMfxSpeakerEmuRow() noexcept;
