// The shape editor's heaviest and most frequent commands on the built-in structure, as the
// command drain runs them on the audio thread: assigning a modulation input to host automation
// (a new structure generator and a full structure rebuild), and the editor letting go of an input.
// The budget of the first is one 64-sample slice at 48 kHz (1.33 ms); of the second 5 us.

#include "../tests/support/TempHome.h"
#include "processor/ZelmAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace
{
/** A level generator with a node in the modulation graph (its inputs have constant nodes). */
ShapeGenerator& linkedGenerator (RackNode& rack)
{
    for (const auto& node : rack.linkedNodes)
    {
        if (node == nullptr || node->generator == nullptr || node->constantInputs[0] == nullptr)
            continue;
        const auto& p = *node->generator->params;
        if (p.ID_LV >= 0 && p.ID_FX == 0)
            return *node->generator;
    }
    throw std::runtime_error ("no linked level generator");
}

struct Rig
{
    TempHome home;
    ZelmAudioProcessor processor;
    RackNode& rack = *processor.getEngine();
    ShapeGenerator& generator = linkedGenerator (rack);

    Rig() { processor.prepareToPlay (48000.0, 64); }
};

void BM_AssignHostParameter (benchmark::State& state)
{
    Rig rig;
    const int input = static_cast<int> (state.range (0));
    for (auto _ : state)
    {
        rig.processor.assignHostParameter (&rig.generator, input, true);
        state.PauseTiming();
        rig.processor.assignHostParameter (&rig.generator, input, false);
        rig.rack.discardCommandsRecursive();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_AssignHostParameter)->Arg (SGI_MORPH)->Arg (SGI_RATE)->Unit (benchmark::kMicrosecond);

void BM_RemoveHostParameter (benchmark::State& state)
{
    Rig rig;
    for (auto _ : state)
    {
        state.PauseTiming();
        rig.processor.assignHostParameter (&rig.generator, SGI_MORPH, true);
        rig.rack.discardCommandsRecursive();
        state.ResumeTiming();
        rig.processor.assignHostParameter (&rig.generator, SGI_MORPH, false);
    }
}
BENCHMARK (BM_RemoveHostParameter)->Unit (benchmark::kMicrosecond);

/** 1042: the lookup by ids and the input change. For the shape input the release snaps to the
    nearest shape and posts 530 (freed again in the loop, so the figure includes the record). */
void BM_InputValue (benchmark::State& state)
{
    Rig rig;
    const int input = static_cast<int> (state.range (0));
    auto& g = rig.generator;
    while (g.shapeCount() < 5)
        g.shapes.push_back (ShapeGenerator::makeDefaultShape());
    g.rebuildMorphPairs();
    const auto& p = *g.params;
    rig.rack.selectGenerator (true, p.ID_RK, p.ID_LV, p.ID_SG);
    float value = 0.1f;
    for (auto _ : state)
    {
        rig.rack.shapeInputFlag = true;
        if (auto* found = rig.rack.findGenerator (p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG))
            rig.rack.applyInputChange (*found, input, value);
        rig.rack.discardCommands();
        value = value > 0.9f ? 0.1f : value + 0.05f;
    }
}
BENCHMARK (BM_InputValue)->Arg (SGI_MORPH)->Arg (SGI_SLIDE_UP)->Unit (benchmark::kNanosecond);
} // namespace
