#include "fxchain/adaptors/FxSlotMfxMoogLpfRow.h"

#include "fxchain/adaptors/FxSlotMfxMoogLpf.h"

#include "fxchain/FxDspRow.h"
#include "mfx/pi/moog1/MoogLpf.h"
#include "mfx/pi/moog1/MoogLpfDesc.h"

template class FxSlotMfxMoogLpf<mfx::pi::moog1::MoogLpf>;

namespace
{

using Adaptor = FxSlotMfxMoogLpf<mfx::pi::moog1::MoogLpf>;

Adaptor& adaptorOf (void* dsp) noexcept
{
    return *static_cast<Adaptor*> (dsp);
}

// Knob 0 picks the mode (eleven steps), knobs 1 to 9 drive parameters 1 to 9, knob 10 is the
// dry/wet mix and knob 11 the on/off switch.
void process (void* dsp, FxSlot& slot, const FxSliceContext& s) noexcept
{
    ParameterRun runs[Adaptor::paramCount];
    runs[0] = {nullptr, 0};
    for (int i = 1; i < Adaptor::paramCount; ++i)
        runs[i] = slot.run (i);
    adaptorOf (dsp).process (s.left, s.right, slot.step (0, Adaptor::modeCount), runs + 1,
                             slot.run (Adaptor::paramCount),
                             slot.switchOn (Adaptor::paramCount + 1), s.count);
}

} // namespace

const FxDspRow& fxSlotMfxMoogLpfRow() noexcept
{
    static const FxDspRow row{
        [] (const FxDspSetup& setup) -> void* { return new Adaptor (setup.sampleRate); },
        &deleteFxDsp<Adaptor>,
        [] (void* dsp, double rate, int) { adaptorOf (dsp).resetEffect (rate); },
        nullptr, // the filter keeps its state across transport jumps
        &process,
        []() -> std::unique_ptr<mfx::piapi::PluginDescInterface>
        { return std::make_unique<mfx::pi::moog1::MoogLpfDesc>(); },
    };
    return row;
}
