#pragma once

#include "base/KeyStateSource.h"
#include "gui/MillisecondClock.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_CURVE_GL.h"
#include "shapegen/CurveBank.h"
#include "shapegen/EditShape.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace juce
{
// JUCE's own step of the message loop (juce_events); the tests run it until nothing is left.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

/** A parent that keeps the messages the canvas posts to it. */
struct RecordingParent : juce::Component
{
    void handleCommandMessage (int code) override { codes.push_back (code); }

    /** Every message posted so far, in order; the record starts over. */
    std::vector<int> take()
    {
        for (int guard = 0; guard < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++guard)
        {
        }
        auto result = codes;
        codes.clear();
        return result;
    }

    std::vector<int> codes;
};

/** SHIFT as the test says. */
struct FakeKeys : KeyStateSource
{
    bool shift = false;
    bool isKeyDown (Key key) const noexcept override { return key == Key::shift && shift; }
};

inline int countOf (const std::vector<int>& codes, int code)
{
    return (int)std::count (codes.begin(), codes.end(), code);
}

/** A canvas of 1000 x 400 pixels in a recording parent, on a manual clock and fake keys, with a
    built curve table. Its timer is stopped: the tests tick it themselves. JUCE asks X for the
    displays: without an X display these tests are skipped. */
class CurveCanvasFixture : public testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock{clock};
    FakeKeys keys;
    CurveBank bank;
    RecordingParent parent;
    std::unique_ptr<ZELM_SG_EDITOR_CURVE_GL> canvas;

    static constexpr int W = 1000;
    static constexpr int H = 400;

    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";
        clock.set (100000);
        bank.build();
        canvas = std::make_unique<ZELM_SG_EDITOR_CURVE_GL> (nullptr, &bank);
        canvas->stopTimer();
        canvas->keys = &keys;
        parent.setSize (W, H);
        parent.addAndMakeVisible (*canvas);
        canvas->setBounds (0, 0, W, H);
        parent.setVisible (true);
        parent.take();
    }

    void TearDown() override
    {
        if (canvas != nullptr)
            parent.removeChildComponent (canvas.get());
        canvas.reset();
    }

    EditShape& shape() { return *canvas->editShape; }

    /** Replaces the edited shape by the polyline through the points (x, level), straight. */
    void setPolyline (const std::vector<std::pair<float, float>>& points)
    {
        shape().clearSegments();
        for (size_t i = 0; i + 1 < points.size(); ++i)
            shape().appendSegment (EditSegment (points[i].first, points[i].second, 0.5f, 0.5f,
                                                points[i + 1].first, points[i + 1].second));
    }

    /** Plot pixels of a shape position. */
    float px (float x) const { return x * canvas->plotWidth; }
    float py (float level) const { return (1.0f - level) * canvas->plotHeight; }

    /** Canvas pixels of plot pixels. */
    juce::Point<float> canvasAt (float plotX, float plotY) const
    {
        const float m = ((float)W - canvas->plotWidth) * 0.5f;
        return {plotX + m, plotY + m};
    }

    juce::MouseEvent mouse (juce::Point<float> at, juce::Point<float> down, juce::ModifierKeys mods,
                            int clicks, bool dragged)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f,
                                 0.0f, 0.0f, 0.0f, 0.0f, canvas.get(), canvas.get(), juce::Time(),
                                 down, juce::Time(), clicks, dragged);
    }

    static juce::ModifierKeys left() { return juce::ModifierKeys::leftButtonModifier; }
    static juce::ModifierKeys right() { return juce::ModifierKeys::rightButtonModifier; }

    /** Press at a shape position, drag by (dx, dy) pixels in the given steps, release. */
    void clickAt (float x, float level)
    {
        const auto at = canvasAt (px (x), py (level));
        canvas->mouseDown (mouse (at, at, left(), 1, false));
        canvas->mouseUp (mouse (at, at, left(), 1, false));
    }

    void press (juce::Point<float> at) { canvas->mouseDown (mouse (at, at, left(), 1, false)); }

    void dragTo (juce::Point<float> down, juce::Point<float> at, juce::ModifierKeys mods = left())
    {
        canvas->mouseDrag (mouse (at, down, mods, 1, true));
    }

    void release (juce::Point<float> down, juce::Point<float> at, bool dragged)
    {
        canvas->mouseUp (mouse (at, down, left(), 1, dragged));
    }

    void hover (juce::Point<float> at) { canvas->mouseMove (mouse (at, at, {}, 0, false)); }

    /** A tick ms milliseconds after the last one. */
    void tickAfter (uint32_t ms)
    {
        clock.advance (ms);
        canvas->tick (clock.now());
    }
};
