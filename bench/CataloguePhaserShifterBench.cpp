// The frequency shifter and the phasers alone, as their FX modules run them: process_block
// called directly, stereo noise in 64-sample calls at 48 kHz. Items are stereo frames:
// items_per_second is samples per second of each channel. The budget at the defaults is 100
// times real time: 4.8 M frames/s, a 64-frame call in under 13 us. The heavier settings are
// reported beside them.

#include "CatalogueBench.h"
#include "mfx/pi/freqsh/FrequencyShifter.h"
#include "mfx/pi/phase1/Phaser.h"
#include "mfx/pi/phase2/Phaser2.h"
#include "mfx/pi/ParamDescSet.h"

#include <benchmark/benchmark.h>

namespace
{

using catalogue_bench::bm_effect;

void bm_freq_shift_100hz (benchmark::State& state)
{
    using mfx::pi::freqsh::FreqShiftDesc;
    bm_effect<mfx::pi::freqsh::FrequencyShifter> (state, {{FreqShiftDesc::Param_FREQ, 100}});
}

void bm_phaser_ht (benchmark::State& state)
{
    bm_effect<mfx::pi::phase1::Phaser> (state, {});
}
void bm_phaser_ht_depth32_ap1ms (benchmark::State& state)
{
    using mfx::pi::phase1::PhaserDesc;
    bm_effect<mfx::pi::phase1::Phaser> (
        state, {{PhaserDesc::Param_DEPTH, 3}, {PhaserDesc::Param_AP_DELAY, 0.001}});
}

void bm_phaser_ap (benchmark::State& state)
{
    bm_effect<mfx::pi::phase2::Phaser2> (state, {});
}
void bm_phaser_ap_20_stages (benchmark::State& state)
{
    using mfx::pi::phase2::Phaser2Desc;
    bm_effect<mfx::pi::phase2::Phaser2> (state, {{Phaser2Desc::Param_NBR_STAGES, 20}});
}

} // namespace

BENCHMARK (bm_freq_shift_100hz);
BENCHMARK (bm_phaser_ht);
BENCHMARK (bm_phaser_ht_depth32_ap1ms);
BENCHMARK (bm_phaser_ap);
BENCHMARK (bm_phaser_ap_20_stages);
