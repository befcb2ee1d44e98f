// The built-in Filter, Flanger/Chorus, Phaser and Live Control, each alone as its FX module runs
// it: stereo, 64-sample slices at 48 kHz, the type's default knobs, and the same with one knob
// moving within every slice (the Filter's cutoff, the Flanger/Chorus' and Phaser's position, the
// Live Control's level). Items are stereo frames: items_per_second is samples per second of
// each channel. Baseline: copying the slice in, which every effect's caller does as well.
// The budget is 1 % of a slice's real time: 64 / 48000 s x 1 % = 13.3 us per slice.

#include "base/KeyStateSource.h"
#include "BuiltinFxBench.h"
#include "fxchain/Cycler_FX_Filter.h"
#include "fxchain/Cycler_FX_FlangerChorus.h"
#include "fxchain/Cycler_FX_LiveControl.h"
#include "fxchain/Cycler_FX_Phaser.h"
#include "fxchain/FxTypeCatalogue.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

namespace
{
using builtinfxbench::block;
using builtinfxbench::fs;
using builtinfxbench::nbrFrames;
using builtinfxbench::noise;
using builtinfxbench::Run;

/** The knobs of one type at their defaults, each a constant run; knob `moving` (or none for -1)
    sweeps within every slice instead. */
struct Knobs
{
    Knobs (int type, int count, int moving)
    {
        for (int k = 0; k < count; ++k)
        {
            runs[static_cast<size_t> (k)].fill (fxDefaultParameterValue (type, k));
            strides[static_cast<size_t> (k)] = 0;
        }
        if (moving >= 0)
        {
            auto& r = runs[static_cast<size_t> (moving)];
            for (int i = 0; i < block; ++i)
                r[static_cast<size_t> (i)] = 0.2f + 0.6f * static_cast<float> (i) / block;
            strides[static_cast<size_t> (moving)] = 1;
        }
    }
    const float* v (int k) const { return runs[static_cast<size_t> (k)].data(); }
    int s (int k) const { return strides[static_cast<size_t> (k)]; }
    std::array<Run, 12> runs{};
    std::array<int, 12> strides{};
};

/** Cycles one second of stereo noise through `body` (left, right, count) slice by slice. */
template <class Body> void runSlices (benchmark::State& state, Body&& body)
{
    const auto inL = noise (1), inR = noise (2);
    Run left{}, right{};
    int pos = 0;
    for (auto _ : state)
    {
        std::memcpy (left.data(), inL.data() + pos, sizeof (left));
        std::memcpy (right.data(), inR.data() + pos, sizeof (right));
        body (left.data(), right.data());
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
        pos = (pos + block) % (nbrFrames - block);
    }
    state.SetItemsProcessed (state.iterations() * block);
}

void bmCopyBaseline (benchmark::State& state)
{
    runSlices (state, [] (float*, float*) {});
}

void bmFilter (benchmark::State& state, int moving)
{
    Cycler_FX_Filter fx (fs);
    const Knobs k (1, 6, moving);
    runSlices (state,
               [&] (float* l, float* r)
               {
                   fx.process (l, r, k.v (0), k.s (0), k.v (1), k.v (2), k.s (2), k.v (3), k.s (3),
                               k.v (4), k.s (4), true, block);
               });
}

void bmFlangerChorus (benchmark::State& state, int moving)
{
    Cycler_FX_FlangerChorus fx (fs, 0.5f, 2.5f);
    const Knobs k (3, 6, moving);
    runSlices (state,
               [&] (float* l, float* r)
               {
                   fx.process (l, r, k.v (0), k.s (0), k.v (1), k.s (1), k.v (4), k.s (4), k.v (3),
                               k.s (3), 1.0f, true, block);
               });
}

void bmPhaser (benchmark::State& state, int moving)
{
    Cycler_FX_Phaser fx (fs, 50.0f, 5000.0f);
    const Knobs k (4, 5, moving);
    runSlices (state,
               [&] (float* l, float* r)
               {
                   fx.process (l, r, k.v (0), k.s (0), k.v (1), k.s (1), k.v (2), k.s (2), k.v (3),
                               k.s (3), 1.0f, true, block);
               });
}

class KeysUp final : public KeyStateSource
{
public:
    bool isKeyDown (Key) const noexcept override { return false; }
};

void bmLiveControl (benchmark::State& state, int moving)
{
    // Keys up: the work of every slice in which nobody presses a key (gesture tracking, the
    // announcement timer).
    static const KeysUp keys;
    Cycler_FX_LiveControl fx (fs, keys);
    const Knobs k (9, 12, moving);
    juce::MidiBuffer midi;
    runSlices (state,
               [&] (float* l, float* r)
               {
                   const float level = k.s (6) != 0 ? k.v (6)[block - 1] : k.v (6)[0];
                   fx.process (l, r, &midi, 0, 0, 0, false, level, true, block);
               });
}
} // namespace

BENCHMARK (bmCopyBaseline);
BENCHMARK_CAPTURE (bmFilter, defaults, -1);
BENCHMARK_CAPTURE (bmFilter, movingCutoff, 0);
BENCHMARK_CAPTURE (bmFlangerChorus, defaults, -1);
BENCHMARK_CAPTURE (bmFlangerChorus, movingPosition, 0);
BENCHMARK_CAPTURE (bmPhaser, defaults, -1);
BENCHMARK_CAPTURE (bmPhaser, movingPosition, 0);
BENCHMARK_CAPTURE (bmLiveControl, defaults, -1);
BENCHMARK_CAPTURE (bmLiveControl, movingLevel, 6);
