// Frame time of the shape editor's curve canvas under the machine's OpenGL (llvmpipe on the build
// machines): 1000 x 400 pixels, a 64-segment shape with its points shown and a partial block
// selection. Needs an X display with GLX and a window manager.

#include "gui/shapeeditor/ZELM_SG_EDITOR_CURVE_GL.h"
#include "shapegen/CurveBank.h"

#include "TimedFrames.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace
{
using TimedCanvas = TimedFrames<ZELM_SG_EDITOR_CURVE_GL>;

enum Content
{
    everything,
    shapeOnly,    ///< no points, no selection
    withSparkles, ///< everything, every point highlighted
};

void renderFrames (benchmark::State& state, Content content)
{
    if (std::getenv ("DISPLAY") == nullptr)
    {
        state.SkipWithError ("needs an X display with GLX");
        return;
    }
    juce::ScopedJuceInitialiser_GUI gui;
    CurveBank bank;
    bank.build();
    TimedCanvas canvas (nullptr, &bank);
    canvas.stopTimer();
    canvas.setSize (1000, 400);
    canvas.addToDesktop (0);
    canvas.setVisible (true);

    auto& shape = *canvas.editShape;
    shape.clearSegments();
    for (int i = 0; i < 64; ++i)
    {
        const float x0 = (float)i / 64.0f, x1 = (float)(i + 1) / 64.0f;
        const auto level = [] (float x) { return 0.5f + 0.4f * std::sin (6.2831853f * 3.0f * x); };
        shape.appendSegment (EditSegment (x0, level (x0), 0.3f, 0.7f, x1, level (x1)));
    }
    if (content != shapeOnly)
    {
        canvas.selectMode = true;
        canvas.selectionStart = 0.3f;
        canvas.selectionEnd = 0.6f;
        canvas.selectPointsInRange();
    }
    canvas.coverAlpha = 0.0f;
    uint32_t now = 1000;
    for (int i = 0; i < 40; ++i) // fades to their ends
        canvas.tick (now += 1000);
    if (content == shapeOnly)
        canvas.pointsAlpha = 0.0f;
    if (content == withSparkles)
    {
        for (auto& s : shape.segments)
            s.startMark = s.endMark = 1.0f;
        canvas.editGlowActive = false;
        canvas.publishDisplayShape();
    }

    // Past the blank frames and the first compilation of every program.
    for (int i = 0; i < 20; ++i)
        waitFrame (canvas);

    for (auto _ : state)
    {
        if (! waitFrame (canvas))
        {
            state.SkipWithError ("no frame");
            break;
        }
        state.SetIterationTime (canvas.lastSeconds.load());
    }
    canvas.removeFromDesktop();
}

void BM_CurveCanvasFrame (benchmark::State& state)
{
    renderFrames (state, everything);
}
void BM_CurveCanvasShapeOnly (benchmark::State& state)
{
    renderFrames (state, shapeOnly);
}
void BM_CurveCanvasAllSparkles (benchmark::State& state)
{
    renderFrames (state, withSparkles);
}
} // namespace

BENCHMARK (BM_CurveCanvasFrame)->UseManualTime()->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (BM_CurveCanvasShapeOnly)->UseManualTime()->Unit (benchmark::kMillisecond)->MinTime (2.0);
BENCHMARK (BM_CurveCanvasAllSparkles)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond)
    ->MinTime (2.0);
