#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "fxchain/adaptors/QuellarRecord.h"
#include "mfx/pi/qllr/Quellar.h"

/** The processing record of the eight-band effect run as a plain library effect: the full
    record with its own side array, set to full gating with nothing else (no link, bypass,
    solo, inversion, second output or display copy) before every call. */
struct FxSlotMfxQuellarRecord
{
    void bind (mfx::piapi::ProcInfo& proc, const float* const* sources, float* outLeft,
               float* outRight) noexcept;

    QuellarRecord record;
    const QuellarRecord::Settings settings = QuellarRecord::plainSettings();
};

/** Effect type 77: the eight-band gate/expander as a library effect, without lookahead. Knobs
    0 to 8 drive the global level and the eight band levels; 9 is the dry/wet mix, 10 on/off. */
using FxSlotMfxQuellar = FxSlotMfx<mfx::pi::qllr::Quellar, 9, FxSlotMfxQuellarRecord>;

extern template class FxSlotMfx<mfx::pi::qllr::Quellar, 9, FxSlotMfxQuellarRecord>;

/** The DSP row of type 77. */
const FxDspRow& fxSlotMfxQuellarRow() noexcept;
