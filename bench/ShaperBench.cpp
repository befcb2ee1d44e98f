// A table waveshaper against the plain hard clip, on 64- and 512-sample blocks. Items are
// samples.

#include "mfx/dsp/shape/simple_shapers.h"
#include "mfx/pi/cdsp/ShaperBag.h"
#include "mfx/pi/cdsp/ShaperSwitch.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

// Returns n + 4 samples of a sine stepping 0.37 rad per sample at amplitude 6, so most samples lie
// outside [-1, 1] and the shapers saturate; only the first n are processed.
std::vector<float> test_signal (int n)
{
    std::vector<float> v (size_t (n) + 4);
    for (size_t i = 0; i < v.size(); ++i)
    {
        v[i] = float (6.0 * std::sin (0.37 * double (i)));
    }
    return v;
}

void bm_clip_block (benchmark::State& state)
{
    const int n = int (state.range (0));
    const std::vector<float> src = test_signal (n);
    // dst matches src's length, though each call writes only n samples.
    std::vector<float> dst (src.size());
    for (auto _ : state)
    {
        mfx::dsp::shape::clip_block (dst.data(), src.data(), n);
        // DoNotOptimize and ClobberMemory keep the shaped output from being dropped as unused.
        benchmark::DoNotOptimize (dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * n);
}

void bm_table_tanh (benchmark::State& state)
{
    using Shaper = mfx::pi::cdsp::ShaperBag::ShaperTanh;
    const int n = int (state.range (0));
    const std::vector<float> src = test_signal (n);
    std::vector<float> dst (src.size());
    // The table is built once before the loop, so its construction is not timed.
    Shaper::build_table();
    for (auto _ : state)
    {
        Shaper::process_block (dst.data(), src.data(), n);
        benchmark::DoNotOptimize (dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * n);
}

// The SSE2 body alone, as processors without AVX2 run it.
void bm_table_tanh_sse (benchmark::State& state)
{
    using Shaper = mfx::pi::cdsp::ShaperBag::ShaperTanh;
    const int n = int (state.range (0));
    const std::vector<float> src = test_signal (n);
    std::vector<float> dst (src.size());
    Shaper::build_table();
    for (auto _ : state)
    {
        // Calls the SSE2 body directly rather than process_block, so the figure holds whatever the
        // host processor supports.
        Shaper::process_block_sse (dst.data(), src.data(), n);
        benchmark::DoNotOptimize (dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * n);
}

// The same table through the switch (type 25), as the distortion effects call it.
void bm_switch_tanh (benchmark::State& state)
{
    const int n = int (state.range (0));
    const std::vector<float> src = test_signal (n);
    std::vector<float> dst (src.size());
    mfx::pi::cdsp::ShaperSwitch sw;
    sw.set_sample_freq (48000);
    sw.set_type (25);
    // The switch's own dispatch is inside the timed loop, so the gap to bm_table_tanh is its cost.
    for (auto _ : state)
    {
        sw.process_block (dst.data(), src.data(), n);
        benchmark::DoNotOptimize (dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * n);
}

} // namespace

// Each case runs at 64 and 512 samples, with the argument read as n.
BENCHMARK (bm_clip_block)->Arg (64)->Arg (512);
BENCHMARK (bm_table_tanh)->Arg (64)->Arg (512);
BENCHMARK (bm_table_tanh_sse)->Arg (64)->Arg (512);
BENCHMARK (bm_switch_tanh)->Arg (64)->Arg (512);
