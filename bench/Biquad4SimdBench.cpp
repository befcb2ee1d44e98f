// The four-lane biquad against four scalar biquads doing the same work, on 64- and 512-sample
// blocks at 48 kHz. Items are samples of one channel through all four sections:
// items_per_second is samples per second (frames per second for the parallel form).

#include "mfx/dsp/iir/BilinearXform.h"
#include "mfx/dsp/iir/Biquad.h"
#include "mfx/dsp/iir/Biquad4Simd.h"

#include "fstb/SingleObj.h"

#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace
{

using mfx::dsp::iir::BilinearXform;
using mfx::dsp::iir::Biquad;
using mfx::dsp::iir::Biquad4Simd;

// Designs four second-order sections with the bilinear transform at 48 kHz, each with its own
// frequency and damping, so that the four lanes do different work.
std::array<Biquad, 4> make_sections()
{
    std::array<Biquad, 4> biq;
    for (int l = 0; l < 4; ++l)
    {
        const float s_b[3] = {1.0f, 0.0f, 0.0f};
        // The middle denominator coefficient is 0.5, 0.7, 0.9 and 1.1 for lanes 0 to 3.
        const float s_a[3] = {1.0f, 0.5f + 0.2f * float (l), 1.0f};
        // k = 1 / tan (pi f / fs) prewarps the transform at f = 500, 2000, 3500 and 5000 Hz for
        // lanes 0 to 3.
        const float k = 1.0f / std::tan (3.14159265f * (500.0f + 1500.0f * float (l)) / 48000.0f);
        BilinearXform::xform_2nd_order (biq[size_t (l)].b, biq[size_t (l)].a, s_b, s_a, k);
    }
    return biq;
}

// Copies each scalar section's coefficients into one lane of the four-lane filter, so that both
// forms run the same filters. The leading denominator coefficient a[0] is not copied.
void load (Biquad4Simd& simd, const std::array<Biquad, 4>& biq)
{
    for (int l = 0; l < 4; ++l)
    {
        simd.b0[l] = biq[size_t (l)].b[0];
        simd.b1[l] = biq[size_t (l)].b[1];
        simd.b2[l] = biq[size_t (l)].b[2];
        simd.a1[l] = biq[size_t (l)].a[1];
        simd.a2[l] = biq[size_t (l)].a[2];
    }
}

std::vector<float> noise (size_t n)
{
    // The fixed seed 3 gives every run, and both forms, the same input samples.
    std::mt19937 gen (3);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> v (n);
    for (auto& x : v)
    {
        x = dist (gen);
    }
    return v;
}

void flush_denormals()
{
    // ORs into MXCSR the bits that make SSE arithmetic treat denormals as zero, and leaves the
    // other control bits as they were. This keeps filter states that decay into the denormal range
    // from changing the cost being measured.
    _mm_setcsr (_mm_getcsr() | 0x8040);
}

// The three ways the four sections are arranged. bm_simd and bm_scalar each take one, so each
// arrangement is timed in both forms.
enum class Topology
{
    serial,
    parallel,
    two_by_two
};

void bm_simd (benchmark::State& state, Topology topo)
{
    flush_denormals();
    fstb::SingleObj<Biquad4Simd> simd;
    load (*simd, make_sections());
    const int n = int (state.range (0));
    // Source and destination hold 4 x n samples, so the same buffers serve every topology's
    // layout.
    const std::vector<float> src = noise (size_t (n) * 4);
    std::vector<float> dst (src.size());
    // The filter state carries over from one iteration to the next. Only the input block repeats.
    for (auto _ : state)
    {
        switch (topo)
        {
        case Topology::serial:
            simd->process_block_serial (dst.data(), src.data(), n);
            break;
        case Topology::parallel:
            simd->process_block_parallel (dst.data(), src.data(), n);
            break;
        case Topology::two_by_two:
            simd->process_block_2x2 (dst.data(), src.data(), n);
            break;
        }
        // ClobberMemory makes the writes to dst count as used, so the compiler cannot drop the
        // filtering.
        benchmark::ClobberMemory();
    }
    // Each iteration counts n items whatever the topology, so rates compare by block length across
    // forms.
    state.SetItemsProcessed (state.iterations() * n);
}

// The same work with scalar sections: serial = one channel through four sections; parallel =
// four channels through one section each (planar); two-by-two = two channels through two.
void bm_scalar (benchmark::State& state, Topology topo)
{
    flush_denormals();
    std::array<Biquad, 4> biq = make_sections();
    const int n = int (state.range (0));
    const std::vector<float> src = noise (size_t (n) * 4);
    std::vector<float> dst (src.size());
    for (auto _ : state)
    {
        switch (topo)
        {
        case Topology::serial:
            // From the second section on, filtering is done in place, each section reading what
            // the previous one wrote.
            biq[0].process_block (dst.data(), src.data(), n);
            for (int l = 1; l < 4; ++l)
            {
                biq[size_t (l)].process_block (dst.data(), dst.data(), n);
            }
            break;
        case Topology::parallel:
            for (int l = 0; l < 4; ++l)
            {
                // The buffers are planar: channel l's n samples start at l x n.
                biq[size_t (l)].process_block (dst.data() + l * n, src.data() + l * n, n);
            }
            break;
        case Topology::two_by_two:
            for (int c = 0; c < 2; ++c)
            {
                // Channel c goes through section c and then section c + 2. Only the first 2 x n
                // samples of each buffer are used.
                biq[size_t (c)].process_block (dst.data() + c * n, src.data() + c * n, n);
                biq[size_t (c + 2)].process_block (dst.data() + c * n, dst.data() + c * n, n);
            }
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * n);
}

// Each pair registers the SIMD and the scalar form of one topology under matching names, at 64 and
// 512 samples per block. state.range (0) reads that argument.
BENCHMARK_CAPTURE (bm_simd, serial, Topology::serial)
    ->Name ("Biquad/serial/simd")
    ->Arg (64)
    ->Arg (512);
BENCHMARK_CAPTURE (bm_scalar, serial, Topology::serial)
    ->Name ("Biquad/serial/scalar")
    ->Arg (64)
    ->Arg (512);
BENCHMARK_CAPTURE (bm_simd, parallel, Topology::parallel)
    ->Name ("Biquad/parallel/simd")
    ->Arg (64)
    ->Arg (512);
BENCHMARK_CAPTURE (bm_scalar, parallel, Topology::parallel)
    ->Name ("Biquad/parallel/scalar")
    ->Arg (64)
    ->Arg (512);
BENCHMARK_CAPTURE (bm_simd, two_by_two, Topology::two_by_two)
    ->Name ("Biquad/2x2/simd")
    ->Arg (64)
    ->Arg (512);
BENCHMARK_CAPTURE (bm_scalar, two_by_two, Topology::two_by_two)
    ->Name ("Biquad/2x2/scalar")
    ->Arg (64)
    ->Arg (512);

} // namespace
