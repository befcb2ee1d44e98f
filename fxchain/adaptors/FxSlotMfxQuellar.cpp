/*
 * Instantiates the eight-band adaptor with its own processing record, rewrites that record's side
 * array before each bind, and builds the DSP row once.
 */
#include "fxchain/adaptors/FxSlotMfxQuellar.h"

#include "fxchain/adaptors/FxSlotMfxRow.h"
#include "mfx/pi/qllr/QuellarDesc.h"

template class FxSlotMfx<mfx::pi::qllr::Quellar, 9, FxSlotMfxQuellarRecord>;

void FxSlotMfxQuellarRecord::bind (mfx::piapi::ProcInfo& proc, const float* const* sources,
                                   float* outLeft, float* outRight) noexcept
{
    // The effect wrote its meters over the settings last time.
    record.writeSide (settings);
    // Both second outputs are null, so the effect gets no destination for the removed signal.
    record.bind (proc, sources, outLeft, outRight, nullptr, nullptr);
}

const FxDspRow& fxSlotMfxQuellarRow() noexcept
{
    static const FxDspRow row = FxSlotMfxRow<FxSlotMfxQuellar, mfx::pi::qllr::QuellarDesc>::make();
    return row;
}
