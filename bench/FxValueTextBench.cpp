// The value text of a library effect's knob, as the rack's value-text provider asks for it on
// the audio thread: a type-78 module (the noise-reduction effect) formats its cut-off knob (a
// mapped frequency in Hz), a level knob (dB) and a plain number into a 128-byte buffer. The
// "allocations" counter is the heap allocations per call (expected 0).

#include "../tests/mfx/support/AllocationCounter.h"
#include "fxchain/FxSlot.h"

#include <juce_core/juce_core.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

void bm_format (benchmark::State& state)
{
    juce::XmlElement element ("FX0");
    element.setAttribute ("ID_SG", 78);
    FxSlot slot (&element, 48000.0, 0, false, nullptr);
    slot.prepare (48000.0, 0, nullptr);

    const int index = static_cast<int> (state.range (0));
    char text[128];
    float value = 0.0f;
    long allocations = 0;
    long calls = 0;
    for (auto _ : state)
    {
        const mfx_test::AllocationCounter counter;
        const bool written = slot.formatParameterValue (index, value, text, sizeof (text));
        allocations += counter.get_count();
        ++calls;
        benchmark::DoNotOptimize (written);
        benchmark::DoNotOptimize (text);
        value += 1.0f / 64.0f; // sweep the knob: texts of every length
        if (value > 1.0f)
            value = 0.0f;
    }

    if (mfx_test::AllocationCounter::is_available())
        state.counters["allocations"] =
            benchmark::Counter (double (allocations) / double (calls > 0 ? calls : 1));
    if (allocations != 0)
        state.SkipWithError ("formatting allocated");
}

} // namespace

BENCHMARK (bm_format)->Arg (1)->Name ("FxSlot/formatParameterValue/type78/cutoff-Hz");
BENCHMARK (bm_format)->Arg (0)->Name ("FxSlot/formatParameterValue/type78/level-dB");
BENCHMARK (bm_format)->Arg (2)->Name ("FxSlot/formatParameterValue/type78/plain");
