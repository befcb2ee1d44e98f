// What the library effect slot adaptor adds around an effect: a do-nothing effect with eight
// parameters, stereo 64-sample slices at 48 kHz, steady (on, constant knobs, fully wet),
// fading (the switch flips every slice, so every slice crossfades) and with a modulated mix
// and two modulated knobs. Baseline: the do-nothing effect called directly.

#include "BenchNoise.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/piapi/HostInterface.h"
#include "mfx/piapi/PluginInterface.h"
#include "mfx/piapi/ProcInfo.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{

constexpr double fs = 48000;
constexpr int block = 64;
// The adaptor's template argument and the length of both the knob table and the run array below,
// so all three stay in step.
constexpr int paramCount = 8;
// One second of noise at 48 kHz; 48000 is 750 whole slices, so the wrap test further down resets
// pos to 0 after pos 47936 and no slice ever reads past the end.
constexpr int nbr_frames = 48000;

// Reports itself active with zero latency and every parameter at 0, and touches nothing but the
// event count, so bm_adaptor minus bm_direct is the adaptor's own cost.
class NullEffect : public mfx::piapi::PluginInterface
{
public:
    explicit NullEffect (mfx::piapi::HostInterface&) {}
    int get_state() const override { return State_ACTIVE; }
    double get_param_val (int, int) const override { return 0; }
    int reset (double, int, int& latency) override
    {
        latency = 0;
        return 0;
    }
    void process_block (mfx::piapi::ProcInfo& proc) noexcept override
    {
        // Keeps the call from being optimised away without writing the audio, so the buffers hold
        // the input as copied.
        benchmark::DoNotOptimize (proc.nbr_evt);
    }
};

using Adaptor = FxSlotMfx<NullEffect, paramCount>;

using benchnoise::noise;

enum class Mode
{
    steady,
    fading,
    modulated
};

void bm_adaptor (benchmark::State& state, Mode mode)
{
    Adaptor adaptor (fs);
    // Knob k at sample i holds 0.1k + 0.001i; knob 3 at sample 10 is 0.31, and the largest value,
    // knob 7 at sample 63, is 0.763.
    std::array<std::array<float, block>, paramCount> knobs{};
    std::array<float, block> mix{};
    ParameterRun runs[paramCount];
    for (int k = 0; k < paramCount; ++k)
    {
        auto& values = knobs[std::size_t (k)];
        for (int i = 0; i < block; ++i)
            values[std::size_t (i)] = 0.1f * float (k) + 0.001f * float (i);
        // In modulated mode only knobs 0 and 1 get a second field of 1; every other run, and every
        // run in the other modes, gets 0.
        const bool varies = mode == Mode::modulated && k < 2;
        runs[k] = {values.data(), varies ? 1 : 0};
    }
    for (int i = 0; i < block; ++i)
        mix[std::size_t (i)] = mode == Mode::modulated ? float (i) / (block - 1) : 1.0f;
    const ParameterRun mixRun{mix.data(), mode == Mode::modulated ? 1 : 0};

    const std::vector<float> in_l = noise (nbr_frames, 1);
    const std::vector<float> in_r = noise (nbr_frames, 2);
    std::array<float, block> l{};
    std::array<float, block> r{};

    // Past the first fade-in.
    for (int s = 0; s < 8; ++s)
        adaptor.process (l.data(), r.data(), runs, mixRun, true, block);

    // Each slice takes fresh input (the copy is part of the figure; about 128 floats).
    bool on = true;
    int pos = 0;
    for (auto _ : state)
    {
        std::copy_n (in_l.data() + pos, block, l.data());
        std::copy_n (in_r.data() + pos, block, r.data());
        // on starts true and flips before each call, so the first timed slice switches off and
        // each later one reverses it.
        if (mode == Mode::fading)
            on = ! on;
        adaptor.process (l.data(), r.data(), runs, mixRun, on, block);
        benchmark::ClobberMemory();
        pos += block;
        if (pos + block > nbr_frames)
            pos = 0;
    }
    state.SetItemsProcessed (state.iterations() * block);
}

void bm_direct (benchmark::State& state)
{
    // The constructor of NullEffect ignores its host, so an empty host is enough.
    struct NoHost : mfx::piapi::HostInterface
    {
    } host;
    NullEffect fx (host);
    const std::vector<float> in_l = noise (nbr_frames, 1);
    const std::vector<float> in_r = noise (nbr_frames, 2);
    std::array<float, block> l{};
    std::array<float, block> r{};
    // Input and output point at the same arrays, so the effect works in place as it does under the
    // adaptor; the pointers never change, so proc is set up once.
    float* dst[2] = {l.data(), r.data()};
    const float* src[2] = {l.data(), r.data()};
    mfx::piapi::ProcInfo proc;
    proc.dst_arr = dst;
    proc.src_arr = src;
    proc.nbr_chn_in = 2;
    proc.nbr_chn_out = 2;
    proc.nbr_spl = block;
    int pos = 0;
    for (auto _ : state)
    {
        std::copy_n (in_l.data() + pos, block, l.data());
        std::copy_n (in_r.data() + pos, block, r.data());
        fx.process_block (proc);
        benchmark::ClobberMemory();
        pos += block;
        if (pos + block > nbr_frames)
            pos = 0;
    }
    state.SetItemsProcessed (state.iterations() * block);
}

BENCHMARK_CAPTURE (bm_adaptor, steady, Mode::steady)->Name ("FxSlotMfx/null-effect/steady/64");
BENCHMARK_CAPTURE (bm_adaptor, fading, Mode::fading)->Name ("FxSlotMfx/null-effect/fading/64");
BENCHMARK_CAPTURE (bm_adaptor, modulated, Mode::modulated)
    ->Name ("FxSlotMfx/null-effect/modulated-mix/64");
BENCHMARK (bm_direct)->Name ("FxSlotMfx/null-effect/direct-call/64");

} // namespace
