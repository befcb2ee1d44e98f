// Delay lines at 48 kHz, 64- and 512-sample blocks. Items are samples: items_per_second is
// samples per second. The read of a line with each interpolator, at a constant delay and with
// the delay swept across the block (the swept reads go back and forth between 10 and 11 ms);
// one chunk of the delay channel (read, band filter, feedback mix, write); one comb block.
// Baseline: the plain copy into the line that every write does.

#include "BenchNoise.h"
#include "mfx/dsp/dly/DelayLine.h"
#include "mfx/dsp/rspl/InterpolatorHermite43.h"
#include "mfx/dsp/rspl/InterpolatorLerp.h"
#include "mfx/pi/dly1/DelayChn.h"
#include "mfx/pi/hcomb/Comb.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

constexpr double fs = 48000;

using benchnoise::noise;

// Each call reads n samples. With SWEEP false the delay stays at 10 ms; with SWEEP true each block
// ramps from d0 to d1, between 10 ms and 11 ms.
template <typename Interp, bool SWEEP> void BM_DelayLineRead (benchmark::State& state)
{
    const int n = int (state.range (0));
    Interp interp;
    mfx::dsp::dly::DelayLine line;
    line.set_interpolator (interp);
    line.set_sample_freq (fs);
    line.set_max_delay_time (1.0);
    line.clear_buffers();
    // One second of noise fills the line, which was sized for a 1 s maximum delay, so every read
    // 10 to 11 ms back lands on written samples.
    const std::vector<float> x = noise (48000, 1);
    line.write_block (x.data(), 48000);
    std::vector<float> y (static_cast<size_t> (n));

    double d0 = 0.010;
    double d1 = SWEEP ? 0.011 : 0.010;
    for (auto _ : state)
    {
        line.read_block (y.data(), n, d0, d1, 0);
        benchmark::DoNotOptimize (y.data());
        benchmark::ClobberMemory();
        // Swapping the ends makes the next block sweep back, from 11 ms to 10 ms, so the delay
        // never drifts beyond that range over many iterations.
        std::swap (d0, d1);
    }
    state.SetItemsProcessed (state.iterations() * n);
}

void BM_DelayLineWrite (benchmark::State& state)
{
    const int n = int (state.range (0));
    mfx::dsp::rspl::InterpolatorHermite43 interp;
    mfx::dsp::dly::DelayLine line;
    line.set_interpolator (interp);
    line.set_sample_freq (fs);
    line.set_max_delay_time (1.0);
    line.clear_buffers();
    const std::vector<float> x = noise (static_cast<size_t> (n), 2);
    for (auto _ : state)
    {
        // This writes only and never reads, so it measures the copy into the line by itself.
        line.write_block (x.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * n);
}

void BM_DelayChnChunk (benchmark::State& state)
{
    const int n = int (state.range (0));
    mfx::dsp::rspl::InterpolatorHermite43 interp;
    std::vector<float> scratch (1024);
    mfx::pi::dly1::DelayChn chn;
    // The 1024-float scratch is larger than the biggest block benchmarked, 512.
    chn.set_interpolator (interp, scratch.data(), int (scratch.size()));
    chn.set_sample_freq (fs);
    chn.set_band (20, 12000);
    chn.set_delay_time (0.25);
    chn.clear_buffers();
    const std::vector<float> x = noise (48000, 3);
    std::vector<float> y (static_cast<size_t> (n));
    int pos = 0;
    for (auto _ : state)
    {
        chn.read_block (y.data(), n);
        chn.write_block (x.data() + pos, y.data(), 0.5f, 0.5f, n);
        benchmark::ClobberMemory();
        // Wrapping at 48000 - 512 = 47488 keeps every slice inside the input for any n up to 512.
        // The largest pos is 47487, and 47487 + 512 = 47999.
        pos = (pos + n) % (48000 - 512);
    }
    state.SetItemsProcessed (state.iterations() * n);
}

void BM_CombBlock (benchmark::State& state)
{
    const int n = int (state.range (0));
    mfx::pi::hcomb::Comb comb;
    comb.sample_freq = float (fs);
    // At 48 kHz this is a period of 48000 / 220.5 ≈ 217.7 samples, which is not a whole number of
    // samples.
    comb.freq = 220.5f;
    comb.gain = 0.9f;
    comb.update_max_delay();
    comb.update_delay();
    const std::vector<float> x = noise (48000, 4);
    std::vector<float> y (static_cast<size_t> (n));
    int pos = 0;
    for (auto _ : state)
    {
        comb.process_block (y.data(), x.data() + pos, n);
        benchmark::DoNotOptimize (y.data());
        benchmark::ClobberMemory();
        pos = (pos + n) % (48000 - 512);
    }
    state.SetItemsProcessed (state.iterations() * n);
}

using mfx::dsp::rspl::InterpolatorHermite43;
using mfx::dsp::rspl::InterpolatorLerp;

// Four read variants (linear or Hermite, fixed or swept), each at 64- and 512-sample blocks.
BENCHMARK_TEMPLATE (BM_DelayLineRead, InterpolatorLerp, false)->Arg (64)->Arg (512);
BENCHMARK_TEMPLATE (BM_DelayLineRead, InterpolatorHermite43, false)->Arg (64)->Arg (512);
BENCHMARK_TEMPLATE (BM_DelayLineRead, InterpolatorLerp, true)->Arg (64)->Arg (512);
BENCHMARK_TEMPLATE (BM_DelayLineRead, InterpolatorHermite43, true)->Arg (64)->Arg (512);
BENCHMARK (BM_DelayLineWrite)->Arg (64)->Arg (512);
BENCHMARK (BM_DelayChnChunk)->Arg (64)->Arg (512);
BENCHMARK (BM_CombBlock)->Arg (64)->Arg (512);

} // namespace
