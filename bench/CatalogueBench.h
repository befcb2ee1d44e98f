#pragma once

// What the catalogue benchmarks share: an effect alone, as its FX module runs it, with
// process_block called directly on stereo noise in 64-sample calls at 48 kHz. Items are stereo
// frames: items_per_second is samples per second of each channel.

#include "mfx/PluginPoolHostMini.h"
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

namespace catalogue_bench
{

constexpr double fs = 48000;
constexpr int block = 64;
constexpr int nbr_frames = 48000; // one second of input, cycled

using Buffer = std::vector<float, fstb::AllocAlign<float, 16>>;

inline Buffer noise (std::size_t n, unsigned seed)
{
    std::mt19937 gen (seed);
    std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
    Buffer v (n);
    for (auto& x : v)
        x = dist (gen);
    return v;
}

/** A parameter that moves while the effect runs: every `period` calls the next of `values`
    (natural values, or normalised ones when `normalised`, taken in turn) is sent for parameter
    `index`. */
struct Moving
{
    int index = 0;
    std::vector<double> values;
    int period = 1;
    bool normalised = false;
};

/** settings: (parameter index, natural value) pairs sent before the measured calls; moving:
    the parameters changed during them; rate: the sample rate the effect is reset for. */
template <class Effect>
void bm_effect (benchmark::State& state, std::initializer_list<std::pair<int, double>> settings,
                const std::vector<Moving>& moving = {}, double rate = fs)
{
    mfx::PluginPoolHostMini host;
    auto fx = std::make_unique<Effect> (host);
    int latency = 0;
    fx->reset (rate, block, latency);

    const Buffer in_l = noise (nbr_frames, 1);
    const Buffer in_r = noise (nbr_frames, 2);
    Buffer out_l (block);
    Buffer out_r (block);
    float* dst[2] = {out_l.data(), out_r.data()};
    const float* src[2] = {in_l.data(), in_r.data()};

    const auto& params = fx->use_desc().use_desc_set();
    const auto event = [&] (int index, double nat)
    {
        mfx::piapi::Event e;
        e.type = mfx::piapi::EventType_PARAM;
        e.param.categ = 0;
        e.param.index = index;
        e.param.val = float (params.get_param_info (0, index).conv_nat_to_nrm (nat));
        return e;
    };
    std::vector<mfx::piapi::Event> evt;
    evt.reserve (settings.size());
    for (const auto& [index, nat] : settings)
        evt.push_back (event (index, nat));
    std::vector<const mfx::piapi::Event*> evt_ptr;
    for (const auto& e : evt)
        evt_ptr.push_back (&e);

    // Every value of every moving parameter as an event, made before the measured calls.
    std::vector<std::vector<mfx::piapi::Event>> moves;
    for (const auto& m : moving)
    {
        moves.emplace_back();
        for (const double v : m.values)
        {
            auto e = event (m.index, m.normalised ? 0.0 : v);
            if (m.normalised)
                e.param.val = float (v);
            moves.back().push_back (e);
        }
    }
    std::vector<const mfx::piapi::Event*> move_ptr (moving.size());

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
    int count = 0;
    for (auto _ : state)
    {
        src[0] = in_l.data() + pos;
        src[1] = in_r.data() + pos;
        int nbr_evt = 0;
        for (std::size_t k = 0; k < moving.size(); ++k)
        {
            const auto& m = moving[k];
            if (! moves[k].empty() && count % m.period == 0)
                move_ptr[std::size_t (nbr_evt++)] =
                    &moves[k][std::size_t (count / m.period) % moves[k].size()];
        }
        proc.evt_arr = nbr_evt > 0 ? move_ptr.data() : nullptr;
        proc.nbr_evt = nbr_evt;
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

} // namespace catalogue_bench
