// The flanger/chorus and the stereo delay alone, as their FX modules run them: process_block
// called directly, stereo noise in 64-sample calls at 48 kHz. Items are stereo frames:
// items_per_second is samples per second of each channel. The budget at the defaults is 100
// times real time: 4.8 M frames/s, a 64-frame call in under 13 us. The heavier settings are
// reported beside them.

#include "CatalogueBench.h"
#include "mfx/pi/dly1/Delay.h"
#include "mfx/pi/flancho/Flancho.h"
#include "mfx/pi/ParamDescSet.h"

#include <benchmark/benchmark.h>

namespace
{

using catalogue_bench::bm_effect;

void bm_flancho (benchmark::State& state)
{
    bm_effect<mfx::pi::flancho::Flancho> (state, {});
}
void bm_flancho_4_voices_x4 (benchmark::State& state)
{
    using mfx::pi::flancho::FlanchoDesc;
    bm_effect<mfx::pi::flancho::Flancho> (
        state, {{FlanchoDesc::Param_NBR_VOICES, 4}, {FlanchoDesc::Param_OVRSPL, 1}});
}

void bm_delay (benchmark::State& state)
{
    bm_effect<mfx::pi::dly1::Delay> (state, {});
}

// A new left time every fourth call (256 samples), alternating between 375 and 500 ms: the
// readers of both channels are always cross-fading, and the parameter update runs at every
// change.
void bm_delay_time_change (benchmark::State& state)
{
    using mfx::pi::dly1::DelayDesc;
    bm_effect<mfx::pi::dly1::Delay> (state, {}, {{DelayDesc::Param_TIME_L, {0.375, 0.5}, 4}});
}

} // namespace

BENCHMARK (bm_flancho);
BENCHMARK (bm_flancho_4_voices_x4);
BENCHMARK (bm_delay);
BENCHMARK (bm_delay_time_change);
