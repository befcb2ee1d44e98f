// The compressor-expander, the tuned comb bank and the speaker emulator alone, as their FX
// modules run them: process_block called directly, stereo noise in 64-sample calls at 48 kHz.
// Items are stereo frames: items_per_second is samples per second of each channel. Budgets:
// 500 times real time for the compressor and the speaker (24 M frames/s, a 64-frame call in
// under 2.7 us), 100 times for the comb bank with the four voices the rack reaches (4.8 M
// frames/s, under 13.3 us).
// The comb bank's loop filter: its design alone (one knob move), and the module with the filter
// frequency knob moving at every 64-sample call at 44.1 and 48 kHz, where the design runs once
// per call; "rt_pct" is the share of real time one channel pair takes. At 44.1 kHz also one and
// eight voices with the filter still, at resonance 0.5 (loops brought down to their ceiling) and
// at resonance 0 (loops that keep their feedback), and eight with the filter moving.

#include "CatalogueBench.h"
#include "mfx/pi/cpx/Compex.h"
#include "mfx/pi/hcomb/HyperComb.h"
#include "mfx/pi/spkem/SpeakerEmu.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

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

// The comb bank with voices 0 to nbr_voices - 1 on ("Pos"), the loop filter at resonance
// `reso`, the parameters in `moving` changed during the measured calls.
template <int nbr_voices>
void bm_hypercomb_voices (benchmark::State& state, double reso,
                          const std::vector<catalogue_bench::Moving>& moving, int rate)
{
    constexpr int pol = HyperCombDesc::VoiceParam_POLARITY;
    bm_effect<mfx::pi::hcomb::HyperComb> (
        state,
        {{HyperCombDesc::get_voice_base (1) + pol, nbr_voices > 1 ? 1.0 : 0.0},
         {HyperCombDesc::get_voice_base (2) + pol, nbr_voices > 2 ? 1.0 : 0.0},
         {HyperCombDesc::get_voice_base (3) + pol, nbr_voices > 3 ? 1.0 : 0.0},
         {HyperCombDesc::get_voice_base (4) + pol, nbr_voices > 4 ? 1.0 : 0.0},
         {HyperCombDesc::get_voice_base (5) + pol, nbr_voices > 5 ? 1.0 : 0.0},
         {HyperCombDesc::get_voice_base (6) + pol, nbr_voices > 6 ? 1.0 : 0.0},
         {HyperCombDesc::get_voice_base (7) + pol, nbr_voices > 7 ? 1.0 : 0.0},
         {HyperCombDesc::Param_FLT_RESO, reso}},
        moving, double (rate));
}

// Voices 0 to nbr_voices - 1 on ("Pos"), the filter still at 4 kHz, resonance 0.5.
template <int nbr_voices, int rate = 48000> void bm_hypercomb (benchmark::State& state)
{
    bm_hypercomb_voices<nbr_voices> (state, 0.5, {}, rate);
}

// Settings taken in turn: eight frequencies from 20 Hz to 20 kHz, resonance 0.1, 0.4, 0.7 and 1,
// damping 0 and 0.5. Items are designs.
void bm_hypercomb_filter_design (benchmark::State& state)
{
    std::vector<std::array<float, 3>> settings;
    for (int f = 0; f < 8; ++f)
        for (const float r : {0.1f, 0.4f, 0.7f, 1.0f})
            for (const float d : {0.0f, 0.5f})
                settings.push_back ({20 * std::exp2 (float (f) * 10 / 7), r, d});
    const float ifs = float (1 / catalogue_bench::fs);
    std::size_t i = 0;
    for (auto _ : state)
    {
        const auto& s = settings[i];
        auto c = mfx::pi::hcomb::Voice::compute_filter (s[0], s[1], s[2], ifs);
        benchmark::DoNotOptimize (c);
        i = (i + 1) % settings.size();
    }
    state.SetItemsProcessed (int64_t (state.iterations()));
}

// Voices 0 to nbr_voices - 1 on, resonance 0.5, the filter frequency moving from 200 Hz to
// 8 kHz in 32 steps and back, one step per call.
template <int nbr_voices, int rate> void bm_hypercomb_filter_moving (benchmark::State& state)
{
    std::vector<double> freqs;
    for (int i = 0; i < 64; ++i)
        freqs.push_back (200 * std::pow (40.0, double (i < 32 ? i : 63 - i) / 31));
    bm_hypercomb_voices<nbr_voices> (state, 0.5, {{HyperCombDesc::Param_FLT_FREQ, freqs, 1, false}},
                                     rate);
    state.counters["rt_pct"] = benchmark::Counter (catalogue_bench::block / (rate * 100.0),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

// As bm_hypercomb, with the loop filter at resonance 0: a loop as the feedback alone makes it.
template <int nbr_voices, int rate = 48000> void bm_hypercomb_flat (benchmark::State& state)
{
    bm_hypercomb_voices<nbr_voices> (state, 0.0, {}, rate);
}

// Type "1A": sixteen sections per channel.
void bm_speaker_1a (benchmark::State& state)
{
    bm_effect<mfx::pi::spkem::SpeakerEmu> (state, {{0, 1.0}});
}

} // namespace

BENCHMARK (bm_compex_defaults);
BENCHMARK (bm_compex_knee);
BENCHMARK (bm_hypercomb<1>);
BENCHMARK (bm_hypercomb<4>);
BENCHMARK (bm_hypercomb<8>);
BENCHMARK (bm_speaker_1a);
BENCHMARK (bm_hypercomb_flat<1>);
BENCHMARK (bm_hypercomb_flat<4>);
BENCHMARK (bm_hypercomb_filter_design);
BENCHMARK (bm_hypercomb_filter_moving<1, 44100>);
BENCHMARK (bm_hypercomb_filter_moving<1, 48000>);
BENCHMARK (bm_hypercomb_filter_moving<4, 44100>);
BENCHMARK (bm_hypercomb_filter_moving<4, 48000>);
BENCHMARK (bm_hypercomb<1, 44100>);
BENCHMARK (bm_hypercomb<8, 44100>);
BENCHMARK (bm_hypercomb_filter_moving<8, 44100>);
BENCHMARK (bm_hypercomb_flat<1, 44100>);
BENCHMARK (bm_hypercomb_flat<8, 44100>);
