// The frequency shifter and the phasers alone, as their FX modules run them: process_block
// called directly, stereo noise in 64-sample calls at 48 kHz. Items are stereo frames:
// items_per_second is samples per second of each channel. The budget at the defaults is 100
// times real time: 4.8 M frames/s, a 64-frame call in under 13 us. The heavier settings are
// reported beside them.

#include "mfx/PluginPoolHostMini.h"
#include "mfx/pi/freqsh/FrequencyShifter.h"
#include "mfx/pi/phase1/Phaser.h"
#include "mfx/pi/phase2/Phaser2.h"
#include "mfx/pi/ParamDescSet.h"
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

/** settings: (parameter index, natural value) pairs sent before the measurement. */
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
    // Settings applied and ramps finished before timing.
    for (int i = 0; i < 100; ++i)
    {
        fx->process_block (proc);
        proc.nbr_evt = 0;
    }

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

void bm_freq_shift_100hz (benchmark::State& state)
{
    using mfx::pi::freqsh::FreqShiftDesc;
    bm_effect<mfx::pi::freqsh::FrequencyShifter> (state, {{FreqShiftDesc::Param_FREQ, 100}});
}

void bm_phaser_ht (benchmark::State& state)
{
    bm_effect<mfx::pi::phase1::Phaser> (state, {});
}
void bm_phaser_ht_depth32_ap1ms (benchmark::State& state)
{
    using mfx::pi::phase1::PhaserDesc;
    bm_effect<mfx::pi::phase1::Phaser> (
        state, {{PhaserDesc::Param_DEPTH, 3}, {PhaserDesc::Param_AP_DELAY, 0.001}});
}

void bm_phaser_ap (benchmark::State& state)
{
    bm_effect<mfx::pi::phase2::Phaser2> (state, {});
}
void bm_phaser_ap_20_stages (benchmark::State& state)
{
    using mfx::pi::phase2::Phaser2Desc;
    bm_effect<mfx::pi::phase2::Phaser2> (state, {{Phaser2Desc::Param_NBR_STAGES, 20}});
}

} // namespace

BENCHMARK (bm_freq_shift_100hz);
BENCHMARK (bm_phaser_ht);
BENCHMARK (bm_phaser_ht_depth32_ap1ms);
BENCHMARK (bm_phaser_ap);
BENCHMARK (bm_phaser_ap_20_stages);
