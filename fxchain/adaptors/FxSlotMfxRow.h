#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/FxSlot.h"

#include <memory>

/** The DSP row of a library effect module (an FxSlotMfx adaptor): knobs 0 to fedCount - 1 drive
    effect parameters 0 to fedCount - 1 (the parameters after them get no knob), knob fedCount
    is the dry/wet mix and knob fedCount + 1 the on/off switch. The rate change resets the
    effect; transport jumps leave its tails alone; value texts come from `Desc`. */
template <class Adaptor, class Desc, int fedCount = Adaptor::paramCount> struct FxSlotMfxRow
{
    static_assert (fedCount >= 1 && fedCount <= Adaptor::paramCount);

    static Adaptor& as (void* dsp) noexcept { return *static_cast<Adaptor*> (dsp); }

    static void process (void* dsp, FxSlot& slot, const FxSliceContext& s) noexcept
    {
        ParameterRun runs[Adaptor::paramCount];
        for (int i = 0; i < Adaptor::paramCount; ++i)
            runs[i] = i < fedCount ? slot.run (i) : ParameterRun{nullptr, 0};
        as (dsp).process (s.left, s.right, runs, slot.run (fedCount), slot.switchOn (fedCount + 1),
                          s.count);
    }

    static FxDspRow make() noexcept
    {
        return FxDspRow{
            [] (const FxDspSetup& setup) -> void* { return new Adaptor (setup.sampleRate); },
            &deleteFxDsp<Adaptor>,
            [] (void* dsp, double rate, int) { as (dsp).resetEffect (rate); },
            nullptr, // library effects keep their state across transport jumps
            &process,
            []() -> std::unique_ptr<mfx::piapi::PluginDescInterface>
            { return std::make_unique<Desc>(); },
        };
    }
};
