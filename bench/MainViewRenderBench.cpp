// Frame time of the main view under the machine's OpenGL (llvmpipe on the build machines): the
// built-in structure at the default window's view size, 1514 x 232, whole and by box kind. Needs
// an X display with GLX and a window manager.

#include "gui/mainview/ZELM_OPENGL_FINAL_FX.h"
#include "processor/RackNode.h"
#include "processor/ZelmAudioProcessor.h"

#include "../tests/support/TempHome.h"

#include "TimedFrames.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <set>
#include <thread>

namespace
{
using TimedView = TimedFrames<ZELM_OPENGL_FINAL_FX>;

/** Kinds drawn in a run: empty for every box. */
void renderFrames (benchmark::State& state, std::set<int> kinds)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("needs an X display with GLX");
        return;
    }
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    auto processor = std::make_unique<ZelmAudioProcessor>();
    auto* engine = processor->getEngine();
    engine->discardCommands();
    engine->postSnapshotList();
    CommandList posted;
    engine->collectCommands (posted);
    std::unique_ptr<GuiFeedSnapshotList> list;
    for (auto& r : posted)
        if (r->code == CommandCode::snapshotList)
            list.reset (r->typedData.release<GuiFeedSnapshotList>());
    if (list == nullptr)
    {
        state.SkipWithError ("no snapshot list");
        return;
    }
    int drawn = 0;
    for (auto& box : *list)
        if (box != nullptr && ! kinds.empty() && kinds.count (box->kind) == 0)
            box->kind = 0; // a kind that draws nothing keeps the list's indices
        else
            ++drawn;

    TimedView view;
    view.panelFade = 0.0f;
    view.setSize (1514, 232);
    view.setSnapshots (std::move (list));
    view.syncBoundParameters (&processor->getHostParameters());
    view.addToDesktop (0);
    view.setVisible (true);
    // Past the blank frames and the first compilation of every program.
    for (int i = 0; i < 20; ++i)
        waitFrame (view);

    for (auto _ : state)
    {
        if (! waitFrame (view))
        {
            state.SkipWithError ("no frame");
            break;
        }
        state.SetIterationTime (view.lastSeconds.load());
    }
    state.counters["boxes"] = drawn;
    view.removeFromDesktop();
}

void BM_MainViewFrame (benchmark::State& state)
{
    renderFrames (state, {});
}
void BM_MainViewPanels (benchmark::State& state)
{
    renderFrames (state, {1, 2, 3, 4, 5, 6, 27});
}
void BM_MainViewCurves (benchmark::State& state)
{
    renderFrames (state, {7, 8});
}
void BM_MainViewKnobs (benchmark::State& state)
{
    renderFrames (state, {15});
}
void BM_MainViewButtons (benchmark::State& state)
{
    renderFrames (state, {21});
}
} // namespace

BENCHMARK (BM_MainViewFrame)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (60);
BENCHMARK (BM_MainViewPanels)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (60);
BENCHMARK (BM_MainViewCurves)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (60);
BENCHMARK (BM_MainViewKnobs)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (60);
BENCHMARK (BM_MainViewButtons)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (60);
