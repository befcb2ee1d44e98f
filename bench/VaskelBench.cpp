// The eight-notch noise reducer: stereo at 48 kHz, every notch active with its threshold inside
// the signal's range, so the notches open and close. Items are stereo frames.
// Baseline: the same effect with every notch level at 0 (all sections bypassed).

#include "BenchNoise.h"
#include "mfx/PluginPoolHostMini.h"
#include "mfx/pi/vskl/Vaskel.h"
#include "mfx/pi/vskl/VaskelDesc.h"
#include "mfx/piapi/Event.h"
#include "mfx/piapi/ParamDescInterface.h"
#include "mfx/piapi/ProcInfo.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

using mfx::pi::vskl::Vaskel;
using mfx::pi::vskl::VaskelDesc;

constexpr double fs = 48000;
constexpr int nbr_frames = 48000; // one second of input, cycled

using benchnoise::noise;

void bm_vaskel (benchmark::State& state, bool active)
{
    const int block = int (state.range (0));
    mfx::PluginPoolHostMini host;
    auto fx = std::make_unique<Vaskel> (host);
    int latency = 0;
    fx->reset (fs, block, latency);

    // Global level 1; notch levels around the noise's band levels (about -30 dB).
    std::vector<mfx::piapi::Event> evt;
    auto add = [&] (int index, double nat)
    {
        mfx::piapi::Event e;
        e.type = mfx::piapi::EventType_PARAM;
        e.param.index = index;
        e.param.val = float (fx->use_desc().get_param_info (0, index).conv_nat_to_nrm (nat));
        evt.push_back (e);
    };
    add (VaskelDesc::Param_GLOBAL_LEVEL, 1.0);
    for (int i = 0; i < VaskelDesc::nbr_notches; ++i)
    {
        add (VaskelDesc::notch_param (i, VaskelDesc::NotchParam_LEVEL), active ? 0.03 : 0.0);
        add (VaskelDesc::notch_param (i, VaskelDesc::NotchParam_SEL), 2.0);
    }
    std::vector<const mfx::piapi::Event*> evt_ptr;
    for (auto& e : evt)
        evt_ptr.push_back (&e);

    const std::vector<float> in_l = noise (nbr_frames, 1);
    const std::vector<float> in_r = noise (nbr_frames, 2);
    std::vector<float> out_l (static_cast<std::size_t> (block));
    std::vector<float> out_r (static_cast<std::size_t> (block));
    float* dst[2] = {out_l.data(), out_r.data()};
    const float* src[2] = {nullptr, nullptr};

    mfx::piapi::ProcInfo proc;
    proc.dst_arr = dst;
    proc.src_arr = src;
    proc.nbr_chn_in = 2;
    proc.nbr_chn_out = 2;
    proc.nbr_spl = block;
    proc.evt_arr = evt_ptr.data();
    proc.nbr_evt = int (evt_ptr.size());

    int pos = 0;
    for (auto _ : state)
    {
        src[0] = in_l.data() + pos;
        src[1] = in_r.data() + pos;
        fx->process_block (proc);
        proc.nbr_evt = 0;
        benchmark::ClobberMemory();
        pos += block;
        if (pos + block > nbr_frames)
            pos = 0;
    }
    state.SetItemsProcessed (state.iterations() * block);
}

BENCHMARK_CAPTURE (bm_vaskel, active, true)->Name ("Vaskel/stereo/8-notches")->Arg (64)->Arg (512);
BENCHMARK_CAPTURE (bm_vaskel, bypassed, false)
    ->Name ("Vaskel/stereo/bypassed")
    ->Arg (64)
    ->Arg (512);

} // namespace
