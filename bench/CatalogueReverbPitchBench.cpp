// The pitch shifter and the comb and all-pass reverb alone, as their FX modules run them:
// process_block called directly, stereo noise in 64-sample calls at 48 kHz. Items are stereo
// frames: items_per_second is samples per second of each channel. The budget is 100 times real
// time: 4.8 M frames/s, a 64-frame call in under 13 us, at the defaults, with the shifter an
// octave up and with the reverb frozen.

#include "CatalogueBench.h"
#include "mfx/pi/ParamDescSet.h"
#include "mfx/pi/fv/Freeverb.h"
#include "mfx/pi/psh1/PitchShift1.h"

#include <benchmark/benchmark.h>

namespace
{

using catalogue_bench::bm_effect;

void bm_pitch_shift (benchmark::State& state)
{
    bm_effect<mfx::pi::psh1::PitchShift1> (state, {});
}
void bm_pitch_shift_octave_up (benchmark::State& state)
{
    using mfx::pi::psh1::PitchShift1Desc;
    bm_effect<mfx::pi::psh1::PitchShift1> (state, {{PitchShift1Desc::Param_PITCH, 1}});
}

void bm_freeverb (benchmark::State& state)
{
    bm_effect<mfx::pi::fv::Freeverb> (state, {});
}
void bm_freeverb_freeze (benchmark::State& state)
{
    using mfx::pi::fv::FreeverbDesc;
    bm_effect<mfx::pi::fv::Freeverb> (state, {{FreeverbDesc::Param_MODE, 1}});
}

} // namespace

BENCHMARK (bm_pitch_shift);
BENCHMARK (bm_pitch_shift_octave_up);
BENCHMARK (bm_freeverb);
BENCHMARK (bm_freeverb_freeze);
