/*
 * Shared fixture for the shape-editor panel tests. It builds a ZELM_SG_EDITOR_PROPS over a
 * ShapeGenerator with fixed ids and grid settings, and hosts it in a PanelParent that records the
 * command codes sent to it. PanelKeys and FakePreview slots take the place of real keys and
 * previews. The panel's polling is stopped and a ManualClock stands in for the millisecond clock,
 * so tests drive key polling themselves with tick(). Tests read two outputs: parent.take() for
 * codes posted to the parent, and sent() for the panel's queued command records. Both are emptied
 * at the end of SetUp and of rebuild(), so each check starts with nothing pending.
 */
#pragma once

#include "base/KeyStateSource.h"
#include "gui/MillisecondClock.h"
#include "gui/ZELM_HELP.h"
#include "gui/shapeeditor/ZELM_ARRAY.h"
#include "gui/shapeeditor/ZELM_KNOB_SHOW.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_BUTTON.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_PROPS.h"
#include "shapegen/Shape.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorParams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace juce
{
// Forward declaration so take() can dispatch pending messages one at a time; with true it returns
// false at once when nothing is queued.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

/** A parent that keeps the messages the panel posts to it. */
struct PanelParent : juce::Component
{
    // Each command message sent to the parent is appended here in arrival order, duplicates kept.
    void handleCommandMessage (int code) override { codes.push_back (code); }

    std::vector<int> take()
    {
        // Codes may still sit in the message queue, so everything pending is dispatched first. The
        // 10000 cap stops a message that keeps reposting itself from hanging the test.
        for (int guard = 0; guard < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++guard)
        {
        }
        // Copying and then clearing means each call returns only what arrived since the previous
        // call.
        auto result = codes;
        codes.clear();
        return result;
    }

    std::vector<int> codes;
};

inline int countOfCode (const std::vector<int>& codes, int code)
{
    return (int)std::count (codes.begin(), codes.end(), code);
}

/** The held keys as the test says. */
struct PanelKeys : KeyStateSource
{
    bool shift = false, alt = false, ctrl = false, escape = false;
    // Only these four keys can be set down by a test; any other Key value always reads as up.
    bool isKeyDown (Key key) const noexcept override
    {
        switch (key)
        {
        case Key::shift:
            return shift;
        case Key::alt:
            return alt;
        case Key::ctrl:
            return ctrl;
        case Key::escape:
            return escape;
        default:
            return false;
        }
    }
};

/** A preview that only remembers what the panel told it. */
struct FakePreview : ToolPanelPreview
{
    // slot is the index the panel passed to the preview factory set up in SetUp.
    explicit FakePreview (int slot) : index (slot) {}
    void showShape (const Shape&) override { ++shapesShown; }
    void flash() override { ++flashes; }
    void setMultipleShapes (bool m) override { multiple = m; }
    void setGeneratorMode (int m) override { mode = m; }
    void setSpeedCaptionShown (bool s) override { speedShown = s; }
    void setExpanded (bool e) override { expanded = e; }
    float getSpeed() const override { return speed; }

    int index;
    int shapesShown = 0;
    int flashes = 0;
    bool multiple = false;
    int mode = -1;
    // Starts true, so a false value after setup shows that the panel turned the caption off.
    bool speedShown = true;
    bool expanded = false;
    float speed = 1.0f;
};

/** One sent command record, copied out of the panel's list. */
struct Sent
{
    // value mirrors the record's intValue and flag mirrors its flagInt.
    int sender, code, value, flag;
    float float0;
    int rackId, generatorId;
};

/** A panel of 600 x 600 in a recording parent on the desktop, editing a generator of `shapes`
    shapes, with fake keys and fake previews. Its timer is stopped: tests tick it. Without an X
    display these tests are skipped. */
class ToolPanelFixture : public testing::Test
{
protected:
    // Members are built in declaration order: the GUI is initialised first, and the clock override
    // holds clock, so it must come after it. The panel is created only in SetUp, once all of these
    // exist.
    juce::ScopedJuceInitialiser_GUI gui;
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock{clock};
    PanelKeys keys;
    PanelParent parent;
    ShapeGenerator generator;
    std::unique_ptr<ZELM_SG_EDITOR_PROPS> panel;

    void SetUp() override
    {
        // GTEST_SKIP inside SetUp returns from it, and the test body is then not run.
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";
        clock.set (100000);
        // These params are the panel's starting state. Ids 1 and 4 come back in sent records as
        // rackId and generatorId, the grids start at 16 x 16, unlinked, with snapping off, pencil
        // mode is 0 and SG_MODE is 1.
        auto& p = *generator.params;
        p.ID_RK = 1;
        p.ID_LV = 2;
        p.ID_FX = 3;
        p.ID_SG = 4;
        p.SG_GRID_X = 16;
        p.SG_GRID_Y = 16;
        p.SG_GRID_XY_LINK = 0;
        p.SG_GRID_SNAP = 0;
        p.SG_PENCIL_MODE = 0;
        p.SG_MODE = 1;
        // Three shapes give the panel three preview slots when it is built.
        setShapeCount (3);
        // The factory ignores every argument except the slot index, so each preview is a
        // FakePreview that preview(slot) can cast back.
        panel = std::make_unique<ZELM_SG_EDITOR_PROPS> (
            &generator, 0, 0, 0, 0, nullptr,
            [] (int, int, int, int, int index, void*)
            { return std::make_unique<FakePreview> (index); });
        // With the panel's own timer stopped, keys are polled only when a test calls tick().
        panel->stopPolling();
        panel->keys = &keys;
        parent.setSize (600, 600);
        parent.addAndMakeVisible (*panel);
        panel->setBounds (0, 0, 600, 600);
        // Drops the posts and records caused by construction and attaching, so each test sees only
        // its own.
        parent.take();
        panel->discardCommands();
    }

    void TearDown() override
    {
        // Only showOnDesktop puts the parent on the desktop. The panel is detached before reset,
        // so the parent keeps no pointer to a deleted child.
        if (parent.isOnDesktop())
            parent.removeFromDesktop();
        if (panel != nullptr)
            parent.removeChildComponent (panel.get());
        panel.reset();
    }

    // Replaces every shape with a fresh default Shape; the panel sees the new count only after
    // rebuild().
    void setShapeCount (int n)
    {
        generator.shapes.clear();
        for (int i = 0; i < n; ++i)
            generator.shapes.push_back (std::make_unique<Shape>());
    }

    // Rebuilds the panel from the generator's current params and shapes, then drops whatever the
    // rebuild posted or queued.
    void rebuild()
    {
        panel->rebuildFromGenerator (&generator);
        parent.take();
        panel->discardCommands();
    }

    /** The panel's sent records since the last call, oldest first. */
    std::vector<Sent> sent()
    {
        std::vector<Sent> result;
        for (const auto& r : panel->getCommands())
            result.push_back ({r->sender, r->code, r->intValue, r->flagInt, r->float0, r->rackId,
                               r->generatorId});
        // Reading empties the panel's list, so a second call made straight away returns nothing.
        panel->discardCommands();
        return result;
    }

    std::vector<int> sentCodes()
    {
        std::vector<int> codes;
        for (const auto& s : sent())
            codes.push_back (s.code);
        return codes;
    }

    // Null when the slot has no preview, for example slot 10, or a slot removed when the strip
    // shrinks.
    FakePreview* preview (int slot)
    {
        return dynamic_cast<FakePreview*> (panel->getPreview (slot));
    }

    // The key tests need this step, because the panel does not poll keys while it is not showing.
    void showOnDesktop()
    {
        parent.addToDesktop (0);
        parent.setVisible (true);
    }

    // One timer step: the panel polls the keys, then the codes it posted are drained and returned.
    std::vector<int> tickAndTake()
    {
        panel->tick();
        return parent.take();
    }

    // Reads 1 when the button is lit and 0 when it is not.
    int lit (int button) const { return panel->getButton (button).getState(); }
};
