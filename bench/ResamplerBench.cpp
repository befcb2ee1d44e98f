// The table resampler rendering 64 output samples (48 kHz slices) on the 2x path (pitch 0),
// the 1x path (one octave down) and during level cross-fades (the pitch toggling across an
// octave boundary, so every block is a whole fade).

#include "rsplold/InterpPack.h"
#include "rsplold/MipMapFlt.h"
#include "rsplold/ResamplerFlt.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{

enum class Path
{
    two_x,
    one_x,
    cross_fade
};

void bm_resampler (benchmark::State& state, Path path)
{
    rsplold::InterpPack pack;
    rsplold::MipMapFlt table;
    table.wrapAround = 1;
    table.init (80, 80);
    std::vector<float> wave (1024);
    for (size_t i = 0; i < wave.size(); ++i)
    {
        wave[i] = float (std::sin (2 * M_PI * double (i) / 1024.0) +
                         0.3 * std::sin (2 * M_PI * 7 * double (i) / 1024.0));
    }
    table.fill_sample (wave.data());

    rsplold::ResamplerFlt rspl;
    rspl.set_interp_pack (pack);
    rspl.attach_table (table);
    const int32_t pitch = (path == Path::one_x) ? -65536 : (path == Path::two_x) ? 0 : 65535;
    rspl.set_pitch (pitch);

    std::vector<float> out (64);
    rspl.interpolate_block (out.data(), 64);
    bool up = false;
    for (auto _ : state)
    {
        if (path == Path::cross_fade)
        {
            up = ! up;
            rspl.set_pitch (up ? 65536 : 65535);
        }
        rspl.interpolate_block (out.data(), 64);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * 64);
}

} // namespace

BENCHMARK_CAPTURE (bm_resampler, pitch_0_2x, Path::two_x);
BENCHMARK_CAPTURE (bm_resampler, pitch_m65536_1x, Path::one_x);
BENCHMARK_CAPTURE (bm_resampler, cross_fade, Path::cross_fade);
