// The shape editor of a processor's editor in a real window on the X display, driven by real X
// input and read back from the X server. Nothing in the product opens the shape editor by itself:
// the test posts the "open a generator" record into the editor's command exchange, as the
// processor would receive it from a control of the editor.

#include "XScreen.h"
#include "gui/EditorTestFixture.h"
#include "gui/GuiTestSupport.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_BUTTON.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_COMMON.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_CURVE_GL.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_LOAD.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_PROPS.h"
#include "gui/shapeeditor/ZELM_SHAPE_PREVIEW_CONTAINER.h"
#include "gui/ZELM_FX_LOAD.h"
#include "shapegen/ShapeGenerator.h"
#include "support/Screenshots.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace shape_editor_screen_test
{
namespace
{
/** One check of a picture: what it looks at, and whether the picture passes it. */
struct PictureCheck
{
    std::string what;
    bool ok;
};

using PictureChecks = std::vector<PictureCheck>;

/** Pixels of an area brighter than level (0..1). */
int pixelsAbove (const juce::Image& image, juce::Rectangle<int> area, float level)
{
    int n = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt (x, y).getBrightness() > level ? 1 : 0;
    return n;
}

/** Each channel of the pixel within tolerance of the grey. */
PictureCheck grey (const juce::Image& image, juce::Point<int> at, int level, int tolerance,
                   const std::string& what)
{
    const auto c = image.getPixelAt (at.x, at.y);
    const bool ok = std::abs (c.getRed() - level) <= tolerance &&
                    std::abs (c.getGreen() - level) <= tolerance &&
                    std::abs (c.getBlue() - level) <= tolerance;
    return {what + ": " + c.toDisplayString (false).toStdString(), ok};
}

/** The processor with its editor in a window of its own at the screen's corner. The editor runs
    on the test clock: time moves only by `step`. The real pointer is moved below the window
    first; the test's input is real X input, each event awaited. Needs an X display with GLX
    and a window manager; a picture of the screen would show any other window in front of the
    editor, so these tests run alone. */
class ShapeEditorScreens : public EditorOnProcessor
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr || ! x.isOpen())
            GTEST_SKIP() << "needs an X display";
        // The editor takes well under half of the screen's height at its top-left corner.
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            outside = {display->totalArea.getX() + 1, display->totalArea.getBottom() - 5};
        x.movePointerTo (outside.x, outside.y);
        EditorOnProcessor::SetUp();
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        ASSERT_NE (editor->getPeer(), nullptr);
    }

    void TearDown() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
        EditorOnProcessor::TearDown();
    }

    ZELM_SG_EDITOR_COMMON& frame() const { return *editor->getMainPanel()->getShapeEditor(); }

    /** One step of the running editor: a block (the processor handles what the editor sent),
        10 ms on the editor's clock, an exchange, and the messages that are due. */
    void step()
    {
        processor->processBlock (buffer, midi);
        clock.advance (10);
        editor->tick (clock.now());
        x.wake (editor->getPeer()->getNativeHandle());
        drainMessages();
        juce::Thread::sleep (1);
    }

    /** Steps until condition holds; false after 60 s of real time. */
    bool stepUntil (const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
        while (! condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            step();
        }
        return true;
    }

    /** The window's pixels as the screen shows them. */
    juce::Image picture()
    {
        return x.capture (x.screenBounds (editor->getPeer()->getNativeHandle()));
    }

    /** Steps until the screen shows a picture that passes every check (the window's own painting
        and each OpenGL view reach the server on their own), then returns it; the checks of the
        last picture are reported when none passed in 60 s. The picture is kept as
        "<name>.png" when QUELLAR_SCREENSHOT_DIR names a folder. */
    juce::Image settledPicture (const char* name,
                                const std::function<PictureChecks (const juce::Image&)>& checks)
    {
        juce::Image shot;
        PictureChecks last;
        stepUntil (
            [&]
            {
                editor->getPeer()->performAnyPendingRepaintsNow();
                shot = picture();
                if (! shot.isValid())
                    return false;
                last = checks (shot);
                return std::all_of (last.begin(), last.end(),
                                    [] (const PictureCheck& c) { return c.ok; });
            });
        for (const auto& c : last)
            EXPECT_TRUE (c.ok) << name << ": " << c.what;
        kept.keep (shot, juce::String (name) + ".png");
        return shot;
    }

    /** A component's area in the editor's (and the picture's) pixels. */
    juce::Rectangle<int> areaOf (const juce::Component& c) const
    {
        return editor->getLocalArea (&c, c.getLocalBounds());
    }

    /** Real input: the pointer moves onto the middle of target, presses and releases there,
        then leaves the window; each event is in once the component under the pointer shows it. */
    void click (juce::Component& target)
    {
        const auto origin = x.screenBounds (editor->getPeer()->getNativeHandle()).getPosition();
        const auto centre = origin + areaOf (target).getCentre();
        x.movePointerTo (centre.x, centre.y);
        ASSERT_TRUE (stepUntil ([&] { return target.isMouseOver(); }));
        x.pressButton (true);
        ASSERT_TRUE (stepUntil ([&] { return target.isMouseButtonDown(); }));
        x.pressButton (false);
        ASSERT_TRUE (stepUntil ([&] { return ! target.isMouseButtonDown(); }));
        x.movePointerTo (outside.x, outside.y);
        ASSERT_TRUE (stepUntil ([&] { return ! target.isMouseOver(); }));
    }

    int shapeCount() const
    {
        const auto* g = editor->getMainPanel()->getEditedGenerator();
        return g != nullptr ? g->shapeCount() : 0;
    }

    int previewCount() const
    {
        int n = 0;
        while (n < ZELM_SG_EDITOR_PROPS::previewSlots &&
               frame().toolPanel->getPreview (n) != nullptr)
            ++n;
        return n;
    }

    XScreen x;
    /** Where the pointer waits: below the window, at the screen's bottom-left corner. */
    juce::Point<int> outside{1, 1035};
    screentest::KeptScreenshots kept;
};

/** Columns inside the canvas's plot that hold a pixel of the curve's line, out of the columns
    looked at. The line is light grey (white, part transparent); the grid (#2d2d2d), the plot's
    frame (#555555) and the green guides of the live position all have a channel of 100 or less. */
PictureCheck curveAcross (const juce::Image& image, juce::Rectangle<int> canvas)
{
    const auto plot = canvas.reduced (canvas.getWidth() * 6 / 100, canvas.getHeight() * 8 / 100);
    const auto light = [&] (int x, int y)
    {
        const auto c = image.getPixelAt (x, y);
        return std::min ({c.getRed(), c.getGreen(), c.getBlue()}) > 100;
    };
    int lit = 0;
    for (int x = plot.getX(); x < plot.getRight(); ++x)
    {
        bool any = false;
        for (int y = plot.getY(); y < plot.getBottom() && ! any; ++y)
            any = light (x, y);
        lit += any ? 1 : 0;
    }
    return {"a curve across the canvas: " + std::to_string (lit) + " of " +
                std::to_string (plot.getWidth()) + " columns",
            lit >= plot.getWidth() * 9 / 10};
}

TEST_F (ShapeEditorScreens, OpensWithACurveAddsShapesSavesThemAndShowsThemInTheLibrary)
{
    // The veil that covers the editor while it opens clears 3.33 s after opening; until then the
    // main panel repaints the whole editor on each tick of its 5 ms timer. While a step hands out
    // the messages the test clock stands still, so the veil cannot clear there: on a slow build
    // those repaints can keep the message queue from ever running empty, and the step never gets
    // back to the processor's blocks. So the test lets the veil clear before it acts, once the
    // editor has taken what the processor sends a new editor (its layout raises the veil again).
    editor->tick (clock.now());
    ASSERT_TRUE (editor->didLastExchangeRun());
    clock.advance (4000);

    // The window is mapped and laid out at its size, and the veil is gone, from the canvas too,
    // before anything else happens.
    auto* handle = editor->getPeer()->getNativeHandle();
    ASSERT_TRUE (stepUntil (
        [&]
        {
            return x.isViewable (handle) &&
                   x.screenBounds (handle).getWidth() == editor->getWidth() &&
                   x.screenBounds (handle).getHeight() == editor->getHeight() &&
                   editor->getMainPanel()->getBounds() == editor->getLocalBounds() &&
                   editor->getMainPanel()->getCoverFade() == 0.0f &&
                   frame().canvas->coverAlpha == 0.0f;
        }));

    // The level generator of the built-in structure ("rack level FX generator" 0 29 0 0), one
    // shape, drawn in mode 0.
    editor->getExchange().getOutgoing().post (1, CommandCode::openGenerator, false, 0, 29, 0, 0,
                                              0.0f, 0.0f, 0.0f, 0, 0);
    ASSERT_TRUE (stepUntil (
        [&]
        {
            return frame().isVisible() && frame().getBounds() == editor->getLocalBounds() &&
                   frame().canvas->isShowing() && previewCount() == 1;
        }));
    EXPECT_EQ (shapeCount(), 1);

    // Edit view: the canvas on the left (the structure's split of 0.75), the tool panel on the
    // right; the canvas draws the generator's curve over the whole plot.
    const auto canvasArea = areaOf (*frame().canvas);
    const int split = canvasArea.getRight();
    const int w = editor->getWidth(), h = editor->getHeight();
    settledPicture ("open", [&] (const juce::Image& shot)
                    { return PictureChecks{curveAcross (shot, canvasArea)}; });

    // The plus button adds a copy of the current shape each time: three previews.
    auto& panel = *frame().toolPanel;
    for (const int shapes : {2, 3})
    {
        ASSERT_NO_FATAL_FAILURE (click (panel.getAddButton()));
        ASSERT_TRUE (stepUntil ([&] { return shapeCount() == shapes && previewCount() == shapes; }))
            << "shapes " << shapeCount() << ", previews " << previewCount();
    }
    // The flash that adding a shape starts has faded after a second.
    clock.advance (1000);
    ASSERT_TRUE (stepUntil ([&] { return frame().canvas->toolHelpAlpha == 0.0f; }));

    std::vector<juce::Rectangle<int>> previews;
    for (int i = 0; i < 3; ++i)
        previews.push_back (areaOf (*dynamic_cast<juce::Component*> (panel.getPreview (i))));
    const auto fourth = previews[2].translated (0, previews[2].getY() - previews[1].getY());
    settledPicture (
        "edit",
        [&] (const juce::Image& shot)
        {
            // The frame's lines are one pixel wide, centred on a pixel edge: half of #555555 on
            // the pixel beside the edge.
            PictureChecks checks{
                curveAcross (shot, canvasArea),
                grey (shot, {split, h / 2}, 0x2a, 8, "line between canvas and panel"),
                grey (shot, {split + 1, h / 2}, 0, 8, "ground right of the line"),
                grey (shot, {(split + w) / 2, h - 1}, 0x2a, 8, "line along the bottom"),
                grey (shot, {previews[0].getCentreX(), h * 77 / 100}, 0, 8,
                      "strip below the previews"),
            };
            // A preview's box with its filled curve.
            for (int i = 0; i < 3; ++i)
            {
                const int lit = pixelsAbove (shot, previews[(size_t)i], 0.1f);
                checks.push_back (
                    {"preview " + std::to_string (i) + ": " + std::to_string (lit) + " lit pixels",
                     lit * 4 > previews[(size_t)i].getWidth() * previews[(size_t)i].getHeight()});
            }
            const int litFourth = pixelsAbove (shot, fourth, 0.1f);
            checks.push_back ({"no fourth preview: " + std::to_string (litFourth) + " lit pixels",
                               litFourth * 50 < fourth.getWidth() * fourth.getHeight()});
            return checks;
        });

    // SAVE MORPH SHAPE writes the set into the LFO folder of the user's shapes.
    const auto lfo = home.appData().getChildFile ("QORV/Shapes/LFO");
    ASSERT_NO_FATAL_FAILURE (click (panel.getButton (28)));
    ASSERT_TRUE (stepUntil (
        [&] { return lfo.getNumberOfChildFiles (juce::File::findFiles, "Curve *.xml") == 3; }));

    // LOAD MORPH SHAPE opens the library, which lists the saved set.
    ASSERT_NO_FATAL_FAILURE (click (panel.getButton (27)));
    auto& library = *frame().library;
    ASSERT_TRUE (stepUntil ([&] { return frame().libraryShown && library.isShowing(); }));
    EXPECT_EQ (library.morphCount, 1);
    ASSERT_EQ (library.morphItems.size(), 1u);
    ASSERT_GE (library.builtInItems.size(), 2u);
    clock.advance (1500);
    step();

    const auto saved = areaOf (*library.morphItems[0]);
    const int pitch = library.builtInItems[1]->getX() - library.builtInItems[0]->getX();
    const auto nextCell = saved.translated (pitch, 0);
    settledPicture (
        "library",
        [&] (const juce::Image& shot)
        {
            // Its ground (#282828) covers the frame; the line between canvas and panel is gone;
            // the saved set is the one item of the morph sets' row.
            const int lit = pixelsAbove (shot, saved, 0.22f);
            const int litNext = pixelsAbove (shot, nextCell, 0.22f);
            return PictureChecks{
                grey (shot, {5, h - 10}, 0x28, 6, "library ground"),
                grey (shot, {split, h / 2}, 0x28, 6, "no line in the library view"),
                {"saved set: " + std::to_string (lit) + " lit pixels",
                 lit * 30 > saved.getWidth() * saved.getHeight()},
                {"one saved set: " + std::to_string (litNext) + " lit pixels next to it",
                 litNext == 0},
            };
        });
}
} // namespace
} // namespace shape_editor_screen_test
