// Catalogue effects alone, as their FX modules run them: process_block called directly,
// stereo noise in 64-sample calls at 48 kHz, default settings. The plain wah also with its
// frequency moving (a new target every call, so the coefficients follow every block).
// Items are stereo frames: items_per_second is samples per second of each channel. The budget
// is 500 times real time: 24 M frames/s, a 64-frame call in under 2.7 us.
// Baseline: two plain biquads on the same buffers.

#include "mfx/PluginPoolHostMini.h"
#include "mfx/dsp/iir/Biquad.h"
#include "mfx/pi/colorme/ColorMe.h"
#include "mfx/pi/dtone1/DistTone.h"
#include "mfx/pi/wah1/Wah.h"
#include "mfx/pi/wah2/Wah2.h"
#include "mfx/piapi/Event.h"
#include "mfx/piapi/ProcInfo.h"
#include "fstb/AllocAlign.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{

constexpr double fs = 48000;
constexpr int block = 64;
constexpr int nbr_frames = 48000; // one second of input, cycled

using Buffer = std::vector<float, fstb::AllocAlign<float, 16>>;

Buffer noise (std::size_t n, unsigned seed)
{
    std::mt19937 gen (seed);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    Buffer v (n);
    for (auto& x : v)
        x = dist (gen);
    return v;
}

/** moving: parameter 0 gets a new normalised value every call. */
template <class Effect> void bm_effect (benchmark::State& state, bool moving)
{
    mfx::PluginPoolHostMini host;
    auto fx = std::make_unique<Effect> (host);
    int latency = 0;
    fx->reset (fs, block, latency);

    const Buffer in_l = noise (nbr_frames, 1);
    const Buffer in_r = noise (nbr_frames, 2);
    Buffer out_l (block);
    Buffer out_r (block);
    float* dst[2] = {out_l.data(), out_r.data()};
    const float* src[2] = {nullptr, nullptr};

    mfx::piapi::Event evt;
    evt.type = mfx::piapi::EventType_PARAM;
    evt.param.index = 0;
    const mfx::piapi::Event* evt_ptr[1] = {&evt};

    mfx::piapi::ProcInfo proc;
    proc.src_arr = src;
    proc.dst_arr = dst;
    proc.nbr_chn_in = 2;
    proc.nbr_chn_out = 2;
    proc.nbr_spl = block;
    proc.evt_arr = evt_ptr;

    int pos = 0;
    int call = 0;
    for (auto _ : state)
    {
        src[0] = in_l.data() + pos;
        src[1] = in_r.data() + pos;
        proc.nbr_evt = 0;
        if (moving)
        {
            evt.param.val = 0.5f + 0.5f * std::sin (float (call) * 0.01f);
            proc.nbr_evt = 1;
        }
        fx->process_block (proc);
        benchmark::DoNotOptimize (out_l.data());
        benchmark::DoNotOptimize (out_r.data());
        benchmark::ClobberMemory();
        pos += block;
        if (pos + block > nbr_frames)
            pos = 0;
        ++call;
    }
    state.SetItemsProcessed (int64_t (state.iterations()) * block);
}

void bm_wah (benchmark::State& state)
{
    bm_effect<mfx::pi::wah1::Wah> (state, false);
}
void bm_wah_moving (benchmark::State& state)
{
    bm_effect<mfx::pi::wah1::Wah> (state, true);
}
void bm_wah2 (benchmark::State& state)
{
    bm_effect<mfx::pi::wah2::Wah2> (state, false);
}
void bm_wah2_moving (benchmark::State& state)
{
    bm_effect<mfx::pi::wah2::Wah2> (state, true);
}
void bm_dist_tone (benchmark::State& state)
{
    bm_effect<mfx::pi::dtone1::DistTone> (state, false);
}
void bm_color_me (benchmark::State& state)
{
    bm_effect<mfx::pi::colorme::ColorMe> (state, false);
}
void bm_color_me_moving (benchmark::State& state)
{
    bm_effect<mfx::pi::colorme::ColorMe> (state, true);
}

void bm_baseline_two_biquads (benchmark::State& state)
{
    std::array<mfx::dsp::iir::Biquad, 2> bq;
    for (auto& b : bq)
    {
        b.b[0] = 0.2f;
        b.b[1] = 0.1f;
        b.b[2] = 0.05f;
        b.a[1] = -1.2f;
        b.a[2] = 0.5f;
    }
    const Buffer in_l = noise (nbr_frames, 1);
    const Buffer in_r = noise (nbr_frames, 2);
    Buffer out_l (block);
    Buffer out_r (block);
    int pos = 0;
    for (auto _ : state)
    {
        bq[0].process_block (out_l.data(), in_l.data() + pos, block);
        bq[1].process_block (out_r.data(), in_r.data() + pos, block);
        benchmark::DoNotOptimize (out_l.data());
        benchmark::DoNotOptimize (out_r.data());
        benchmark::ClobberMemory();
        pos += block;
        if (pos + block > nbr_frames)
            pos = 0;
    }
    state.SetItemsProcessed (int64_t (state.iterations()) * block);
}

} // namespace

BENCHMARK (bm_baseline_two_biquads);
BENCHMARK (bm_wah);
BENCHMARK (bm_wah_moving);
BENCHMARK (bm_wah2);
BENCHMARK (bm_wah2_moving);
BENCHMARK (bm_dist_tone);
BENCHMARK (bm_color_me);
BENCHMARK (bm_color_me_moving);
