// The built-in Flux and Ring/Amp Mod: stereo, 64-sample slices of noise at 48 kHz. Items are
// stereo frames. Budgets: 1 % of a slice's real time (64 / 48000 s x 1 % = 13.3 us) for an
// ordinary slice, 10 % (133 us) for a slice that makes a full capture of the longest loop.
// Note 0 with Pitch 0 is 8.18 Hz, the lowest regular target: two periods are 11742 samples.
//
// The capture benchmarks time only the capturing slice: between captures the buffer crossfade
// (20 ms) must end, so 15 untimed ordinary slices run before each timed one.

#include "BuiltinFxBench.h"
#include "fxchain/Cycler_FX_Flux.h"
#include "fxchain/Cycler_FX_RingAmpMod.h"
#include "shapegen/CurveBank.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
using builtinfxbench::block;
using builtinfxbench::fs;
using builtinfxbench::nbrFrames;
using builtinfxbench::noise;
using builtinfxbench::Run;

Run constant (float v)
{
    Run r{};
    r.fill (v);
    return r;
}

/** The knobs of both effects, and the stereo noise they run on. */
struct Bench
{
    std::vector<float> inL = noise (1), inR = noise (2);
    Run left{}, right{};
    Run note = constant (0.0f), pitch = constant (0.0f), noiseKnob = constant (0.0f),
        lr = constant (0.6f), flux = constant (0.0f), volume = constant (1.0f),
        dryWet = constant (1.0f);
    SliceScratchRecord none{}, capture{};
    size_t pos = 0;

    Bench() { capture[0] = capture[sliceScratchAllTriggerBits] = TRIGGER_SEGMENT; }

    void next()
    {
        std::copy_n (inL.begin() + long (pos), block, left.begin());
        std::copy_n (inR.begin() + long (pos), block, right.begin());
        pos = (pos + block) % size_t (nbrFrames);
    }

    void runFlux (Cycler_FX_Flux& fx, const SliceScratchRecord& triggers)
    {
        next();
        fx.process (left.data(), right.data(), triggers, note.data(), 0, pitch.data(), 0,
                    noiseKnob.data(), 0, lr.data(), 0, flux.data(), volume.data(), 13, 0, 0,
                    dryWet.data(), 0, true, block);
    }

    void ringAmp (Cycler_FX_RingAmpMod& fx, int mode, const SliceScratchRecord& triggers)
    {
        next();
        fx.process (left.data(), right.data(), triggers, note.data(), 0, pitch.data(), 0,
                    noiseKnob.data(), 0, lr.data(), 0, flux.data(), volume.data(), 0, mode, 3, 0,
                    dryWet.data(), 0, true, block);
    }
};

void bm_flux (benchmark::State& state, float fluxKnob)
{
    Bench b;
    b.flux = constant (fluxKnob);
    Cycler_FX_Flux fx (fs, nullptr);
    b.runFlux (fx, b.capture); // a loop to play
    for (int i = 0; i < 20; ++i)
        b.runFlux (fx, b.none);
    for (auto _ : state)
    {
        b.runFlux (fx, b.none);
        benchmark::DoNotOptimize (b.left.data());
    }
    state.SetItemsProcessed (state.iterations() * block);
}

void bm_flux_capture (benchmark::State& state)
{
    Bench b;
    Cycler_FX_Flux fx (fs, nullptr);
    for (int i = 0; i < 400; ++i) // fill the ring past two periods
        b.runFlux (fx, b.none);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < 15; ++i)
            b.runFlux (fx, b.none);
        state.ResumeTiming();
        b.runFlux (fx, b.capture);
        benchmark::DoNotOptimize (b.left.data());
    }
    state.SetItemsProcessed (state.iterations() * block);
}

std::unique_ptr<Cycler_FX_RingAmpMod> makeRingAmp (CurveBank& bank)
{
    bank.build();
    return std::make_unique<Cycler_FX_RingAmpMod> (fs, block, &bank);
}

void bm_ringamp (benchmark::State& state, int mode)
{
    Bench b;
    b.note = constant (69.0f / 127.0f);
    b.pitch = constant (0.5f);
    CurveBank bank;
    auto fx = makeRingAmp (bank);
    b.ringAmp (*fx, mode, b.capture);
    for (int i = 0; i < 400; ++i) // past the mode ramp and the waveform fade
        b.ringAmp (*fx, mode, i == 200 ? b.capture : b.none);
    for (auto _ : state)
    {
        b.ringAmp (*fx, mode, b.none);
        benchmark::DoNotOptimize (b.left.data());
    }
    state.SetItemsProcessed (state.iterations() * block);
}

void bm_ringamp_capture (benchmark::State& state)
{
    Bench b;
    CurveBank bank;
    auto fx = makeRingAmp (bank);
    for (int i = 0; i < 400; ++i)
        b.ringAmp (*fx, 3, b.none);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < 15; ++i)
            b.ringAmp (*fx, 3, b.none);
        state.ResumeTiming();
        b.ringAmp (*fx, 3, b.capture);
        benchmark::DoNotOptimize (b.left.data());
    }
    state.SetItemsProcessed (state.iterations() * block);
}
} // namespace

BENCHMARK_CAPTURE (bm_flux, play_8Hz_loop, 0.0f);
BENCHMARK_CAPTURE (bm_flux, play_and_blend_8Hz, 1.0f);
BENCHMARK (bm_flux_capture);
BENCHMARK_CAPTURE (bm_ringamp, ring_440Hz, 1);
BENCHMARK_CAPTURE (bm_ringamp, oscillator_440Hz, 5);
BENCHMARK_CAPTURE (bm_ringamp, loop_440Hz, 3);
BENCHMARK (bm_ringamp_capture);
