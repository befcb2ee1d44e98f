// The flanger/chorus and the stereo delay alone, as their FX modules run them: process_block
// called directly, stereo noise in 64-sample calls at 48 kHz. Items are stereo frames:
// items_per_second is samples per second of each channel. The budget at the defaults is 100
// times real time: 4.8 M frames/s, a 64-frame call in under 13 us. The heavier settings are
// reported beside them.

#include "CatalogueBench.h"
#include "mfx/pi/dly1/Delay.h"
#include "mfx/pi/flancho/Flancho.h"
#include "mfx/pi/ParamDescSet.h"

#include <benchmark/benchmark.h>

namespace
{

using catalogue_bench::bm_effect;

void bm_flancho (benchmark::State& state)
{
    bm_effect<mfx::pi::flancho::Flancho> (state, {});
}
void bm_flancho_4_voices_x4 (benchmark::State& state)
{
    using mfx::pi::flancho::FlanchoDesc;
    bm_effect<mfx::pi::flancho::Flancho> (
        state, {{FlanchoDesc::Param_NBR_VOICES, 4}, {FlanchoDesc::Param_OVRSPL, 1}});
}

void bm_delay (benchmark::State& state)
{
    bm_effect<mfx::pi::dly1::Delay> (state, {});
}

// A new left time every fourth call (256 samples), alternating between 375 and 500 ms: the
// readers of both channels are always cross-fading, and the parameter update runs at every
// change.
void bm_delay_time_change (benchmark::State& state)
{
    using namespace catalogue_bench;
    using mfx::pi::dly1::DelayDesc;
    mfx::PluginPoolHostMini host;
    auto fx = std::make_unique<mfx::pi::dly1::Delay> (host);
    int latency = 0;
    fx->reset (fs, block, latency);

    const Buffer in_l = noise (nbr_frames, 1);
    const Buffer in_r = noise (nbr_frames, 2);
    Buffer out_l (block);
    Buffer out_r (block);
    float* dst[2] = {out_l.data(), out_r.data()};
    const float* src[2] = {in_l.data(), in_r.data()};

    const auto& info = fx->use_desc().use_desc_set().get_param_info (0, DelayDesc::Param_TIME_L);
    mfx::piapi::Event evt[2];
    const double times[2] = {0.375, 0.5};
    for (int i = 0; i < 2; ++i)
    {
        evt[i].type = mfx::piapi::EventType_PARAM;
        evt[i].param.categ = 0;
        evt[i].param.index = DelayDesc::Param_TIME_L;
        evt[i].param.val = float (info.conv_nat_to_nrm (times[i]));
    }
    const mfx::piapi::Event* evt_ptr[2] = {&evt[0], &evt[1]};

    mfx::piapi::ProcInfo proc;
    proc.src_arr = src;
    proc.dst_arr = dst;
    proc.nbr_chn_in = 2;
    proc.nbr_chn_out = 2;
    proc.nbr_spl = block;
    for (int i = 0; i < 100; ++i)
        fx->process_block (proc);

    int pos = 0;
    int count = 0;
    for (auto _ : state)
    {
        src[0] = in_l.data() + pos;
        src[1] = in_r.data() + pos;
        const bool change = (count & 3) == 0;
        proc.evt_arr = change ? &evt_ptr[(count >> 2) & 1] : nullptr;
        proc.nbr_evt = change ? 1 : 0;
        fx->process_block (proc);
        benchmark::DoNotOptimize (out_l.data());
        benchmark::DoNotOptimize (out_r.data());
        benchmark::ClobberMemory();
        ++count;
        pos += block;
        if (pos + block > nbr_frames)
            pos = 0;
    }
    state.SetItemsProcessed (int64_t (state.iterations()) * block);
}

} // namespace

BENCHMARK (bm_flancho);
BENCHMARK (bm_flancho_4_voices_x4);
BENCHMARK (bm_delay);
BENCHMARK (bm_delay_time_change);
