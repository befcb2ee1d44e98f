// Every library effect type (60 to 87) as the rack runs it: an FX module of the type, knobs at
// their defaults, fully wet and on, stereo noise in 64-sample slices at 48 kHz. Only the types
// whose DSP is part of this build are registered. Items are stereo frames: items_per_second is
// samples per second of each channel; real time is 48000.

#include "BenchNoise.h"
#include "fxchain/FxDspRow.h"
#include "fxchain/FxSlot.h"
#include "shapegen/ShapeGenerator.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace
{

constexpr double fs = 48000;
constexpr int block = 64;
constexpr int nbr_frames = 48000;

void bm_fx_module (benchmark::State& state, int type)
{
    auto e = std::make_unique<juce::XmlElement> ("FX0");
    e->setAttribute ("ID_RK", 1);
    e->setAttribute ("ID_LV", 2);
    e->setAttribute ("ID_FX", 3);
    e->setAttribute ("ID_SG", type);
    FxSlot slot (e.get(), fs, 0, false, nullptr);
    slot.prepare (fs, 0, nullptr);
    const int count = slot.getParameterCount();
    slot.getGenerator (count - 2)->params->SG_GUI_POS_CURRENT_IN = 1.0f; // fully wet
    slot.getGenerator (count - 1)->params->SG_GUI_POS_CURRENT_IN = 1.0f; // on

    const auto in_l = benchnoise::noise (nbr_frames, 1);
    const auto in_r = benchnoise::noise (nbr_frames, 2);
    std::array<float, block> left{};
    std::array<float, block> right{};
    SliceScratchRecord scratch{};
    uint8_t follow = 0;
    juce::MidiBuffer midi;
    midi.ensureSize (1024);

    int pos = 0;
    for (auto _ : state)
    {
        // The module works in place: a fresh slice each call (two 256-byte copies, timed).
        std::copy_n (in_l.data() + pos, block, left.data());
        std::copy_n (in_r.data() + pos, block, right.data());
        slot.process (left.data(), right.data(), nullptr, nullptr, left.data(), right.data(),
                      &scratch, follow, nullptr, &midi, 0, 0, block);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
        pos += block;
        if (pos + block > nbr_frames)
            pos = 0;
    }
    state.SetItemsProcessed (int64_t (state.iterations()) * block);
}

const bool registered = []
{
    for (int type = 60; type <= 87; ++type)
        if (findFxDspRow (type) != nullptr)
            benchmark::RegisterBenchmark (("bm_fx_module/type" + std::to_string (type)).c_str(),
                                          bm_fx_module, type);
    return true;
}();

} // namespace
