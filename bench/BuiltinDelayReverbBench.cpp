// The built-in Delay, Reverb, Distortion and MegaVerb alone, as the FX module runs them: stereo,
// one 64-sample slice per iteration at 48 kHz, the type's default knobs, and the same with one
// knob modulated (a value per sample). The budget is 1 % of a slice's real time: 13 us.

#include "fxchain/Cycler_FX_Delay.h"
#include "fxchain/Cycler_FX_Distortion.h"
#include "fxchain/Cycler_FX_MegaVerb.h"
#include "fxchain/Cycler_FX_Reverb.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr double fs = 48000.0;
constexpr int slice = 64;
// 750 x 64 = 48,000 samples, one second at fs. Input::next wraps back to the start after slice
// 749.
constexpr int slicesInInput = 750; // one second of input, cycled

using Knob = std::array<float, slice>;

// Gives every sample of a slice the same value, for knobs that stay still.
Knob constant (float v)
{
    Knob k{};
    k.fill (v);
    return k;
}

/** A slow sine around a knob's default, one value per sample of a slice. */
struct Modulation
{
    // The knob swings between centre - depth and centre + depth. For example, {0.1, 0.02} gives
    // 0.08 to 0.12.
    float centre, depth;
    double phase = 0.0;

    const Knob& next()
    {
        for (auto& v : values)
        {
            v = centre + depth * static_cast<float> (std::sin (phase));
            // The sine is at 0.5 Hz: the phase grows by 2 pi x 0.5 / 48000 each sample, a full
            // cycle every 96,000 samples. It carries over between slices, so the sine is
            // continuous from call to call.
            phase += 2.0 * 3.141592653589793 * 0.5 / fs;
        }
        return values;
    }

    // next() refills this buffer on every call, so the reference it returns holds the values only
    // until the following call.
    Knob values{};
};

struct Input
{
    std::vector<float> left, right;
    std::array<float, slice> l{}, r{};
    int position = 0;

    Input()
    {
        // The fixed seed 19 gives every run the same input. The two channels are independent
        // noise.
        std::mt19937 gen (19);
        std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
        left.resize (slice * slicesInInput);
        right.resize (slice * slicesInInput);
        for (auto& x : left)
            x = dist (gen);
        for (auto& x : right)
            x = dist (gen);
    }

    /** The next slice, copied into l and r. */
    void next()
    {
        // position x slice is at most 749 x 64, which stays inside the 48,000 samples.
        std::copy_n (left.begin() + position * slice, slice, l.begin());
        std::copy_n (right.begin() + position * slice, slice, r.begin());
        position = (position + 1) % slicesInInput;
    }
};

void finish (benchmark::State& state)
{
    // Each iteration counts one slice of frames, so items_per_second is stereo frames per second.
    state.SetItemsProcessed (state.iterations() * slice);
}

void bm_delay (benchmark::State& state, bool modulated)
{
    Cycler_FX_Delay fx (fs, 8.0, 0.3f);
    fx.setSampleRate (fs);
    const auto time = constant (0.1f), feedback = constant (0.2f), dryWet = constant (1.0f),
               send = constant (1.0f), lr = constant (0.5f);
    Modulation mod{0.1f, 0.02f};
    Input in;
    for (auto _ : state)
    {
        in.next();
        // When modulated, the time knob gets a fresh 64-value run of the sine each slice, and the
        // number passed after that knob's pointer is 1 instead of 0.
        const float* t = modulated ? mod.next().data() : time.data();
        fx.process (in.l.data(), in.r.data(), t, modulated ? 1 : 0, feedback.data(), 0,
                    dryWet.data(), 0, send.data(), 0, lr.data(), true, slice);
        // Marks the processed left buffer as used, so the call cannot be optimised away.
        benchmark::DoNotOptimize (in.l.data());
    }
    finish (state);
}

void bm_reverb (benchmark::State& state, bool modulated)
{
    Cycler_FX_Reverb fx (fs, 50.0f, 5000.0f);
    fx.setSampleRate (fs);
    const auto size = constant (0.7f), colour = constant (0.5f), dryWet = constant (0.3f);
    Modulation mod{0.3f, 0.2f};
    Input in;
    for (auto _ : state)
    {
        in.next();
        // Here the moving knob is dry/wet, swinging from 0.1 to 0.5 around 0.3.
        const float* w = modulated ? mod.next().data() : dryWet.data();
        fx.process (in.l.data(), in.r.data(), w, modulated ? 1 : 0, colour.data(), size.data(),
                    true, slice);
        benchmark::DoNotOptimize (in.l.data());
    }
    finish (state);
}

void bm_distortion (benchmark::State& state, bool modulated)
{
    Cycler_FX_Distortion fx (fs, 5000.0);
    const auto gain = constant (0.2f), level = constant (0.2f), colour = constant (0.0f),
               dryWet = constant (1.0f);
    Modulation mod{0.2f, 0.1f};
    Input in;
    for (auto _ : state)
    {
        in.next();
        // Gain swings from 0.1 to 0.3 when modulated, and holds 0.2 otherwise.
        const float* g = modulated ? mod.next().data() : gain.data();
        fx.process (in.l.data(), in.r.data(), g, modulated ? 1 : 0, level.data(), 0, colour.data(),
                    0, dryWet.data(), 0, true, slice);
        benchmark::DoNotOptimize (in.l.data());
    }
    finish (state);
}

void bm_megaverb (benchmark::State& state, bool modulated)
{
    Cycler_FX_MegaVerb fx (fs, 0.5, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f);
    fx.setSampleRate (fs);
    const auto send = constant (1.0f), dryWet = constant (1.0f);
    Modulation mod{0.8f, 0.2f};
    Input in;
    for (auto _ : state)
    {
        in.next();
        // Send swings from 0.6 to 1.0 when modulated. The six 0.5 values further on are plain
        // numbers, not per-sample runs.
        const float* s = modulated ? mod.next().data() : send.data();
        fx.process (in.l.data(), in.r.data(), s, modulated ? 1 : 0, dryWet.data(), 0, 0.5f, 0.5f,
                    0.5f, 0.5f, 0.5f, 0.5f, true, slice);
        benchmark::DoNotOptimize (in.l.data());
    }
    finish (state);
}
} // namespace

// Each effect is timed once with still knobs and once with one knob moving, reported in
// microseconds so each slice can be read against the 13 us budget.
BENCHMARK_CAPTURE (bm_delay, defaults, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (bm_delay, time_modulated, true)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (bm_reverb, defaults, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (bm_reverb, drywet_modulated, true)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (bm_distortion, defaults, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (bm_distortion, gain_modulated, true)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (bm_megaverb, defaults, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (bm_megaverb, send_modulated, true)->Unit (benchmark::kMicrosecond);
