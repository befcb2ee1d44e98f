// The 4x over-samplers on 64- and 512-sample blocks (base rate). Items are base-rate samples:
// items_per_second is samples per second at the base rate.

#include "mfx/dsp/iir/Downsampler4xSimd.h"
#include "mfx/dsp/iir/HalfBandDesigner.h"
#include "mfx/dsp/iir/Upsampler4xSimd.h"

#include "fstb/SingleObj.h"

#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <random>
#include <vector>

namespace
{

using mfx::dsp::iir::HalfBandDesigner;
using Up = mfx::dsp::iir::Upsampler4xSimd<3, 8>;
using Down = mfx::dsp::iir::Downsampler4xSimd<3, 8>;

// Holds the two half-band coefficient sets, sized 3 and 8 to match the template arguments of Up
// and Down; both over-samplers get the same pair.
struct Coefs
{
    Coefs()
    {
        HalfBandDesigner::derive_coefs (c3, 3, 0.225513);
        HalfBandDesigner::derive_coefs (c8, 8, 0.0159287);
    }
    double c3[3];
    double c8[8];
};

// Fixed seed, so every run and every case sees the same uniform input in [-1, 1).
std::vector<float> noise (size_t n)
{
    std::mt19937 gen (5);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> v (n);
    for (auto& x : v)
    {
        x = dist (gen);
    }
    return v;
}

enum class Which
{
    up,
    down,
    round_trip
};

void bm_oversampler (benchmark::State& state, Which which)
{
    // ORs extra mode bits into the SSE control register before any filtering; the register keeps
    // them after the function returns.
    _mm_setcsr (_mm_getcsr() | 0x8040);
    const Coefs coefs;
    fstb::SingleObj<Up> up;
    fstb::SingleObj<Down> down;
    up->set_coefs (coefs.c3, coefs.c8);
    down->set_coefs (coefs.c3, coefs.c8);

    const int n = int (state.range (0));
    // Sized 4n for the down case, which reads 4n over-sampled inputs to make n outputs; the up
    // case reads only the first n.
    const std::vector<float> src = noise (size_t (n) * 4);
    std::vector<float> os (size_t (n) * 4);
    std::vector<float> dst (static_cast<size_t> (n));
    // Filter state carries over between iterations, and the same block is fed each time.
    for (auto _ : state)
    {
        switch (which)
        {
        case Which::up:
            up->process_block (os.data(), src.data(), n);
            break;
        case Which::down:
            down->process_block (dst.data(), src.data(), n);
            break;
        case Which::round_trip:
            up->process_block (os.data(), src.data(), n);
            down->process_block (dst.data(), os.data(), n);
            break;
        }
        benchmark::ClobberMemory();
    }
    // Counts base-rate samples in every case: at 64, one iteration is 64 items even though the up
    // stage writes 256.
    state.SetItemsProcessed (state.iterations() * n);
}

BENCHMARK_CAPTURE (bm_oversampler, up, Which::up)->Name ("OverSampler4x/up")->Arg (64)->Arg (512);
BENCHMARK_CAPTURE (bm_oversampler, down, Which::down)
    ->Name ("OverSampler4x/down")
    ->Arg (64)
    ->Arg (512);
BENCHMARK_CAPTURE (bm_oversampler, round_trip, Which::round_trip)
    ->Name ("OverSampler4x/round_trip")
    ->Arg (64)
    ->Arg (512);

} // namespace
