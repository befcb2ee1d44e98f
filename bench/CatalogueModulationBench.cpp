// The tremolos and the photocell phase shifter alone, as their FX modules run them (see
// CatalogueBench.h).

#include "CatalogueBench.h"
#include "mfx/pi/smood/SkoolMood.h"
#include "mfx/pi/trem1/Tremolo.h"
#include "mfx/pi/tremh/HarmTrem.h"

#include <array>
#include <cmath>

namespace
{

using catalogue_bench::bm_effect;

void bm_tremolo (benchmark::State& state)
{
    bm_effect<mfx::pi::trem1::Tremolo> (state, {});
}

void bm_harm_trem (benchmark::State& state)
{
    bm_effect<mfx::pi::tremh::HarmTrem> (state, {});
}

void bm_skool_mood (benchmark::State& state)
{
    bm_effect<mfx::pi::smood::SkoolMood> (state, {});
}

// Feedback level and channel crossmix get a new value at every call, sweeping their whole
// ranges: the ramps never settle.
void bm_skool_mood_fdbk_xmix_moving (benchmark::State& state)
{
    using catalogue_bench::block;
    using catalogue_bench::fs;
    using catalogue_bench::nbr_frames;
    using mfx::pi::smood::SkoolMoodDesc;
    mfx::PluginPoolHostMini host;
    auto fx = std::make_unique<mfx::pi::smood::SkoolMood> (host);
    int latency = 0;
    fx->reset (fs, block, latency);

    const auto in_l = catalogue_bench::noise (nbr_frames, 1);
    const auto in_r = catalogue_bench::noise (nbr_frames, 2);
    catalogue_bench::Buffer out_l (block);
    catalogue_bench::Buffer out_r (block);
    float* dst[2] = {out_l.data(), out_r.data()};
    const float* src[2] = {in_l.data(), in_r.data()};

    // One sweep of 256 calls, precomputed as normalised values.
    constexpr int nbr_steps = 256;
    std::array<float, nbr_steps> sweep{};
    for (int i = 0; i < nbr_steps; ++i)
        sweep[std::size_t (i)] = 0.5f - 0.5f * std::cos (6.2831853f * float (i) / nbr_steps);
    std::array<mfx::piapi::Event, 2> evt{};
    for (auto& e : evt)
    {
        e.type = mfx::piapi::EventType_PARAM;
        e.param.categ = 0;
    }
    evt[0].param.index = SkoolMoodDesc::Param_FDBK_LEVEL;
    evt[1].param.index = SkoolMoodDesc::Param_CROSSMIX;
    const mfx::piapi::Event* evt_ptr[2] = {&evt[0], &evt[1]};

    mfx::piapi::ProcInfo proc;
    proc.src_arr = src;
    proc.dst_arr = dst;
    proc.nbr_chn_in = 2;
    proc.nbr_chn_out = 2;
    proc.nbr_spl = block;
    proc.evt_arr = evt_ptr;
    proc.nbr_evt = 2;

    int pos = 0;
    int step = 0;
    for (auto _ : state)
    {
        evt[0].param.val = sweep[std::size_t (step)];
        evt[1].param.val = 1 - sweep[std::size_t (step)];
        step = (step + 1) % nbr_steps;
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

} // namespace

BENCHMARK (bm_tremolo);
BENCHMARK (bm_harm_trem);
BENCHMARK (bm_skool_mood);
BENCHMARK (bm_skool_mood_fdbk_xmix_moving);
