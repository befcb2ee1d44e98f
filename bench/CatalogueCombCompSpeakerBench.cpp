// The compressor-expander, the tuned comb bank and the speaker emulator alone, as their FX
// modules run them: process_block called directly, stereo noise in 64-sample calls at 48 kHz.
// Items are stereo frames: items_per_second is samples per second of each channel. Budgets:
// 500 times real time for the compressor and the speaker (24 M frames/s, a 64-frame call in
// under 2.7 us), 100 times for the comb bank with the four voices the rack reaches (4.8 M
// frames/s, under 13.3 us).

#include "CatalogueBench.h"
#include "mfx/pi/cpx/Compex.h"
#include "mfx/pi/hcomb/HyperComb.h"
#include "mfx/pi/spkem/SpeakerEmu.h"

#include <benchmark/benchmark.h>

namespace
{

using catalogue_bench::bm_effect;
using mfx::pi::hcomb::HyperCombDesc;

void bm_compex_defaults (benchmark::State& state)
{
    bm_effect<mfx::pi::cpx::Compex> (state, {});
}

// 4:1 above -18 dB, a 12 dB knee: the noise sits inside the knee.
void bm_compex_knee (benchmark::State& state)
{
    bm_effect<mfx::pi::cpx::Compex> (state, {{0, 0.25}, {2, -3.0}, {6, 2.0}});
}

// Voices 0 to nbr_voices - 1 on ("Pos").
template <int nbr_voices> void bm_hypercomb (benchmark::State& state)
{
    constexpr int pol = HyperCombDesc::VoiceParam_POLARITY;
    bm_effect<mfx::pi::hcomb::HyperComb> (
        state, {{HyperCombDesc::get_voice_base (1) + pol, nbr_voices > 1 ? 1.0 : 0.0},
                {HyperCombDesc::get_voice_base (2) + pol, nbr_voices > 2 ? 1.0 : 0.0},
                {HyperCombDesc::get_voice_base (3) + pol, nbr_voices > 3 ? 1.0 : 0.0},
                {HyperCombDesc::get_voice_base (4) + pol, nbr_voices > 4 ? 1.0 : 0.0},
                {HyperCombDesc::get_voice_base (5) + pol, nbr_voices > 5 ? 1.0 : 0.0},
                {HyperCombDesc::get_voice_base (6) + pol, nbr_voices > 6 ? 1.0 : 0.0},
                {HyperCombDesc::get_voice_base (7) + pol, nbr_voices > 7 ? 1.0 : 0.0},
                {HyperCombDesc::Param_FLT_RESO, 0.5}});
}

// Type "1A": sixteen sections per channel.
void bm_speaker_1a (benchmark::State& state)
{
    bm_effect<mfx::pi::spkem::SpeakerEmu> (state, {{0, 1.0}});
}

} // namespace

BENCHMARK (bm_compex_defaults);
BENCHMARK (bm_compex_knee);
BENCHMARK (bm_hypercomb<4>);
BENCHMARK (bm_hypercomb<8>);
BENCHMARK (bm_speaker_1a);
