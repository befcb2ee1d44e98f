// Catalogue distortion and filter effects alone, as their FX modules run them: process_block
// called directly, stereo noise in 64-sample calls at 48 kHz. Items are stereo frames:
// items_per_second is samples per second of each channel. Budgets: 50 times real time for the
// four-times over-sampled effects (2.4 M frames/s, a 64-frame call in under 27 us), 500 times
// for the all-pass distortion without over-sampling (24 M frames/s, under 2.7 us).

#include "mfx/PluginPoolHostMini.h"
#include "mfx/pi/dclip/DiodeClipper.h"
#include "mfx/pi/distapf/DistApf.h"
#include "mfx/pi/moog1/MoogLpf.h"
#include "mfx/pi/dist1/DistoSimple.h"
#include "mfx/pi/lpfs/Squeezer.h"
#include "mfx/piapi/Event.h"
#include "mfx/piapi/ParamDescInterface.h"
#include "mfx/piapi/ProcInfo.h"
#include "fstb/AllocAlign.h"

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>
#include <random>
#include <utility>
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

/** settings: (parameter index, natural value) pairs sent before the measured calls. */
template <class Effect>
void bm_effect (benchmark::State& state, std::initializer_list<std::pair<int, double>> settings)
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
    const float* src[2] = {in_l.data(), in_r.data()};

    std::vector<mfx::piapi::Event> evt;
    std::vector<const mfx::piapi::Event*> evt_ptr;
    evt.reserve (settings.size());
    for (const auto& [index, nat] : settings)
    {
        mfx::piapi::Event e;
        e.type = mfx::piapi::EventType_PARAM;
        e.param.categ = 0;
        e.param.index = index;
        e.param.val =
            float (fx->use_desc().use_desc_set().get_param_info (0, index).conv_nat_to_nrm (nat));
        evt.push_back (e);
    }
    for (const auto& e : evt)
        evt_ptr.push_back (&e);

    mfx::piapi::ProcInfo proc;
    proc.src_arr = src;
    proc.dst_arr = dst;
    proc.nbr_chn_in = 2;
    proc.nbr_chn_out = 2;
    proc.nbr_spl = block;
    proc.evt_arr = evt_ptr.data();
    proc.nbr_evt = int (evt_ptr.size());
    fx->process_block (proc);
    proc.nbr_evt = 0;
    for (int i = 0; i < 100; ++i) // let the parameter ramps settle
        fx->process_block (proc);

    int pos = 0;
    for (auto _ : state)
    {
        src[0] = in_l.data() + pos;
        src[1] = in_r.data() + pos;
        fx->process_block (proc);
        benchmark::DoNotOptimize (out_l.data());
        benchmark::DoNotOptimize (out_r.data());
        benchmark::ClobberMemory();
        pos += block;
        if (pos + block > nbr_frames)
            pos = 0;
    }
    state.SetItemsProcessed (int64_t (state.iterations()) * block);
}

void bm_diode_clipper (benchmark::State& state)
{
    bm_effect<mfx::pi::dclip::DiodeClipper> (state, {{0, 10.0}});
}

void bm_squeezer (benchmark::State& state)
{
    bm_effect<mfx::pi::lpfs::Squeezer> (state, {{1, 0.8}});
}

void bm_disto_simple (benchmark::State& state)
{
    bm_effect<mfx::pi::dist1::DistoSimple> (state, {{0, 10.0}});
}

void bm_dist_apf_x1 (benchmark::State& state)
{
    bm_effect<mfx::pi::distapf::DistApf> (state, {{0, 64.0}});
}
void bm_dist_apf_x4 (benchmark::State& state)
{
    bm_effect<mfx::pi::distapf::DistApf> (state, {{0, 64.0}, {2, 1.0}});
}

void bm_ladder_lp4 (benchmark::State& state)
{
    bm_effect<mfx::pi::moog1::MoogLpf> (state, {{2, 2000.0}, {3, 0.9}});
}
// Per-sample path: "BP4" with self-FM.
void bm_ladder_bp4_self_fm (benchmark::State& state)
{
    bm_effect<mfx::pi::moog1::MoogLpf> (state,
                                        {{0, 2.0}, {2, 2000.0}, {3, 0.9}, {7, 1.0}, {8, 1.0}});
}

} // namespace

BENCHMARK (bm_diode_clipper);
BENCHMARK (bm_ladder_lp4);
BENCHMARK (bm_ladder_bp4_self_fm);
BENCHMARK (bm_dist_apf_x1);
BENCHMARK (bm_dist_apf_x4);
BENCHMARK (bm_disto_simple);
BENCHMARK (bm_squeezer);
