// One LFO module tick per 64-sample slice at 48 kHz with the sample-and-hold and the smoother
// both on, and with neither, as an effect drives it once per block.

#include "mfx/dsp/ctrl/lfo/LfoModule.h"

#include <benchmark/benchmark.h>

namespace
{

void bm_lfo_tick (benchmark::State& state)
{
    const bool stages = state.range (0) != 0;
    const int type = int (state.range (1));
    mfx::dsp::ctrl::lfo::LfoModule lfo;
    lfo.set_sample_freq (48000);
    lfo.select_type (type);
    lfo.set_period (0.37);
    lfo.set_chaos (0.5);
    if (stages)
    {
        // A hold shorter than a slice now and then, so the split path runs too.
        lfo.set_snh (0.003);
        lfo.set_smooth (0.1);
    }
    for (auto _ : state)
    {
        lfo.tick (64);
        benchmark::DoNotOptimize (lfo.get_val());
    }
    state.SetItemsProcessed (state.iterations());
}

} // namespace

BENCHMARK (bm_lfo_tick)
    ->ArgNames ({"stages", "type"})
    ->Args ({0, 0})
    ->Args ({1, 0})
    ->Args ({1, 5})
    ->Args ({1, 9});
