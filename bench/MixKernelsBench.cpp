// The aligned mix kernels, SSE bodies against the scalar bodies (the set with SSE forced off),
// on 64- and 512-sample blocks. Items are samples: items_per_second is samples per second.

#include "mfx/dsp/mix/AlignedKernels.h"

#include "fstb/AllocAlign.h"

#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{

using mfx::dsp::mix::AlignedKernels;
using Buf = std::vector<float, fstb::AllocAlign<float, 16>>;

// Two source and two destination channels of 2048 floats, each 16-byte aligned through AllocAlign;
// the largest block used is 512.
struct Buffers
{
    Buffers()
    {
        // Seed 1 and a fixed fill order (s, then d) give the same data on every run.
        std::mt19937 gen (1);
        std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
        for (auto* arr : {&s, &d})
        {
            for (auto& b : *arr)
            {
                b.resize (1024 * 2);
                for (auto& x : b)
                {
                    x = dist (gen);
                }
            }
        }
    }
    std::array<Buf, 2> s;
    std::array<Buf, 2> d;
};

using Call = std::function<void (const AlignedKernels&, Buffers&, int)>;

// name becomes part of the registered name; call runs one kernel of a given set on the buffers for
// n samples.
struct KernelCall
{
    std::string name;
    Call call;
};

// Arguments that take the vectorised paths: gains other than 0 and 1, real ramps. The in-place
// kernels run on their own output again and again; denormals are flushed (as in a host's audio
// thread), so values that drift towards 0 or infinity do not change the timing.
std::vector<KernelCall> kernel_calls()
{
    // Static, so the capture-less lambdas can refer to the four gains of each matrix without
    // capturing them.
    static constexpr float mat_a[4] = {0.5f, -0.25f, 1.5f, 0.75f};
    static constexpr float mat_b[4] = {-1.0f, 0.5f, 0.25f, 2.0f};
    // Each lambda reads from s and writes to d; kernels that update d in place run on their
    // previous results each iteration.
    return {
        {"copy_1_1",
         [] (auto& k, auto& b, int n) { k.copy_1_1 (b.d[0].data(), b.s[0].data(), n); }},
        {"clear", [] (auto& k, auto& b, int n) { k.clear (b.d[0].data(), n); }},
        {"copy_1_1_v",
         [] (auto& k, auto& b, int n) { k.copy_1_1_v (b.d[0].data(), b.s[0].data(), n, 0.7f); }},
        {"copy_1_1_vlr", [] (auto& k, auto& b, int n)
         { k.copy_1_1_vlr (b.d[0].data(), b.s[0].data(), n, 0.2f, 0.9f); }},
        {"copy_1_1_vlrauto", [] (auto& k, auto& b, int n)
         { k.copy_1_1_vlrauto (b.d[0].data(), b.s[0].data(), n, 0.2f, 0.9f); }},
        {"copy_2_1", [] (auto& k, auto& b, int n)
         { k.copy_2_1 (b.d[0].data(), b.s[0].data(), b.s[1].data(), n); }},
        {"copy_2_2_vlrauto",
         [] (auto& k, auto& b, int n)
         {
             k.copy_2_2_vlrauto (b.d[0].data(), b.d[1].data(), b.s[0].data(), b.s[1].data(), n,
                                 0.2f, 0.9f);
         }},
        {"copy_2_2i", [] (auto& k, auto& b, int n)
         { k.copy_2_2i (b.d[0].data(), b.s[0].data(), b.s[1].data(), n); }},
        {"copy_mat_2_2_vlrauto",
         [] (auto& k, auto& b, int n)
         {
             k.copy_mat_2_2_vlrauto (b.d[0].data(), b.d[1].data(), b.s[0].data(), b.s[1].data(), n,
                                     mat_a, mat_b);
         }},
        {"copy_xfade_2_1_vlrauto",
         [] (auto& k, auto& b, int n) {
             k.copy_xfade_2_1_vlrauto (b.d[0].data(), b.s[0].data(), b.s[1].data(), n, 0.0f, 1.0f);
         }},
        {"mix_1_1", [] (auto& k, auto& b, int n) { k.mix_1_1 (b.d[0].data(), b.s[0].data(), n); }},
        {"mix_1_1_v",
         [] (auto& k, auto& b, int n) { k.mix_1_1_v (b.d[0].data(), b.s[0].data(), n, 0.7f); }},
        {"mix_1_1_vlrauto", [] (auto& k, auto& b, int n)
         { k.mix_1_1_vlrauto (b.d[0].data(), b.s[0].data(), n, 0.2f, 0.9f); }},
        {"mix_2_1", [] (auto& k, auto& b, int n)
         { k.mix_2_1 (b.d[0].data(), b.s[0].data(), b.s[1].data(), n); }},
        {"mix_mat_2_2", [] (auto& k, auto& b, int n)
         { k.mix_mat_2_2 (b.d[0].data(), b.d[1].data(), b.s[0].data(), b.s[1].data(), n, mat_a); }},
        {"scale_1_v", [] (auto& k, auto& b, int n) { k.scale_1_v (b.d[0].data(), n, -1.0f); }},
        {"scale_1_vlr",
         [] (auto& k, auto& b, int n) { k.scale_1_vlr (b.d[0].data(), n, -1.0f, -0.999f); }},
        {"scale_1_vlrauto",
         [] (auto& k, auto& b, int n) { k.scale_1_vlrauto (b.d[0].data(), n, -1.0f, -0.999f); }},
        {"scale_2_v",
         [] (auto& k, auto& b, int n) { k.scale_2_v (b.d[0].data(), b.d[1].data(), n, -1.0f); }},
        {"scale_2_vlr", [] (auto& k, auto& b, int n)
         { k.scale_2_vlr (b.d[0].data(), b.d[1].data(), n, -1.0f, -0.999f); }},
        {"add_sub_2_ip",
         [] (auto& k, auto& b, int n) { k.add_sub_2_ip (b.d[0].data(), b.d[1].data(), n); }},
        {"sum_square_n_1",
         [] (auto& k, auto& b, int n)
         {
             // The two-entry pointer array is built inside the call, so its cost is part of the
             // timed figure.
             const float* src[2] = {b.s[0].data(), b.s[1].data()};
             k.sum_square_n_1 (b.d[0].data(), src, n, 2, 1e-9f);
         }},
        {"sum_square_n_1_v",
         [] (auto& k, auto& b, int n)
         {
             const float* src[2] = {b.s[0].data(), b.s[1].data()};
             k.sum_square_n_1_v (b.d[0].data(), src, n, 2, 1e-9f, 0.5f);
         }},
    };
}

void run_kernel (benchmark::State& state, const Call& call, bool use_sse)
{
    // The mode is set on the thread that runs the benchmark and is never restored, so it also
    // holds for the benchmarks run after this one.
    _mm_setcsr (_mm_getcsr() | 0x8040); // flush-to-zero and denormals-are-zero
    // The same call table runs against the SSE set or the scalar set, chosen by use_sse.
    const AlignedKernels set = mfx::dsp::mix::make_aligned_kernels (use_sse);
    Buffers buf;
    // The block length comes from the registered Arg, 64 or 512.
    const int n = int (state.range (0));
    for (auto _ : state)
    {
        call (set, buf, n);
        benchmark::ClobberMemory();
    }
    // One item per sample of the block length, whatever number of channels the kernel touches.
    state.SetItemsProcessed (state.iterations() * n);
}

// Runs during static initialisation, before main: 23 kernel calls, each with sse and plain
// variants at 64 and 512 samples, give 92 benchmarks, for instance "Mix/copy_1_1/sse/64".
const bool registered = []
{
    for (const auto& kc : kernel_calls())
    {
        for (bool sse : {true, false})
        {
            const std::string name = "Mix/" + kc.name + (sse ? "/sse" : "/plain");
            // kc is captured by value because the vector from kernel_calls() is a temporary that
            // is gone once the loop ends; the library copies the name string at registration, so
            // the local name may go too.
            benchmark::RegisterBenchmark (name.c_str(), [kc, sse] (benchmark::State& s)
                                          { run_kernel (s, kc.call, sse); })
                ->Arg (64)
                ->Arg (512);
        }
    }
    // The value only gives the static something to hold; registration is the side effect.
    return true;
}();

} // namespace
