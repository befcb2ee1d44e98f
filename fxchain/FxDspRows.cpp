#include "fxchain/FxDspRow.h"

#include "fxchain/Cycler_FX_BitSamplerate.h"
#include "fxchain/Cycler_FX_Volume.h"
#include "fxchain/FxSlot.h"
#include "fxchain/adaptors/FxSlotMfxQuellar.h"
#include "fxchain/adaptors/FxSlotMfxVaskel.h"
#include "fxchain/adaptors/QuellarSlotRow.h"

// The DSP rows of the effect types, and the one switch that finds them. A new effect type adds
// its row (here for a built-in, beside its class for an adaptor) and one case below.

namespace
{
template <class Dsp> Dsp& as (void* dsp) noexcept
{
    return *static_cast<Dsp*> (dsp);
}

// Type 6: run 0, run 1, run 3, switch 2, the rack's dry copies, switch 4; then the sync flag.
const FxDspRow volumeRow{
    [] (const FxDspSetup& setup) -> void* { return new Cycler_FX_Volume (setup.sampleRate); },
    &deleteFxDsp<Cycler_FX_Volume>,
    [] (void* dsp, double rate, int) { as<Cycler_FX_Volume> (dsp).setSampleRate (rate); },
    nullptr,
    [] (void* dsp, FxSlot& slot, const FxSliceContext& s) noexcept
    {
        const auto level = slot.run (0);
        const auto pan = slot.run (1);
        const auto dryWet = slot.run (3);
        as<Cycler_FX_Volume> (dsp).process (s.left, s.right, level.values, level.varies, pan.values,
                                            pan.varies, dryWet.values, dryWet.varies,
                                            slot.switchOn (2), s.rackDryLeft, s.rackDryRight,
                                            slot.switchOn (4), s.count);
        s.transportFollow = slot.switchOn (5) ? 1 : 0;
    },
    nullptr,
};

// Type 8: first 0, first 1, step (2, 17), run 3, run 4, switch 5.
const FxDspRow bitSamplerateRow{
    [] (const FxDspSetup& setup) -> void*
    { return new Cycler_FX_BitSamplerate (setup.sampleRate); },
    &deleteFxDsp<Cycler_FX_BitSamplerate>,
    [] (void* dsp, double rate, int) { as<Cycler_FX_BitSamplerate> (dsp).setSampleRate (rate); },
    nullptr,
    [] (void* dsp, FxSlot& slot, const FxSliceContext& s) noexcept
    {
        const auto level = slot.run (3);
        const auto dryWet = slot.run (4);
        as<Cycler_FX_BitSamplerate> (dsp).process (
            s.left, s.right, slot.first (0), slot.first (1),
            slot.step (2, Cycler_FX_BitSamplerate::shaperCount), level.values, level.varies,
            dryWet.values, dryWet.varies, slot.switchOn (5), s.count);
    },
    nullptr,
};
} // namespace

const FxDspRow* findFxDspRow (int fxType) noexcept
{
    switch (fxType)
    {
    case 6:
        return &volumeRow;
    case 8:
        return &bitSamplerateRow;
    case 12:
        return &quellarSlotRow();
    case 77:
        return &fxSlotMfxQuellarRow();
    case 78:
        return &fxSlotMfxVaskelRow();

    // 0 to 5, 7, 9 to 11: the other built-in effects; 60 to 87: the library adaptors. Each
    // joins with its row.
    default:
        return nullptr;
    }
}
