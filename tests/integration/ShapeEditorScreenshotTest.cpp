#include "EditorScreens.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace shape_editor_screenshot_test
{
// The shape editor of the VST2 editor opened by the harness, read back from screenshots. With the
// built-in structure the editor is 1514 x 390 at the screen's corner; the shape editor frame
// covers it, the curve canvas on the left 1136 pixels (the structure's split of 0.75), the tool
// panel from x 1138, 376 x 374, with its strip of shape previews (51 pixels wide) at its right
// edge from y 26, one 34-pixel preview per shape. The product has no control that opens the
// shape editor by itself: the editor opens the generator named in QUELLAR_OPEN_SHAPE_EDITOR.

namespace
{
/** The level generator of the built-in structure (one shape). */
const char* const shapeEditorIds = "0 29 0 0";

/** Pixels of a rectangle brighter than the given level (0..1). */
int pixelsAbove (const juce::Image& image, juce::Rectangle<int> area, float level)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt (x, y).getBrightness() > level ? 1 : 0;
    return n;
}

TEST (ShapeEditorScreens, EditViewWithPreviewsThenTheLibrary)
{
    PrivateDisplay display;
    if (! display.isReady())
        GTEST_SKIP() << PrivateDisplay::whyNotReady ("needs Xvfb and openbox");
    TempHome home;

    // The veil clears 3.33 s after opening. The plus button adds two copies of the shape (three
    // previews); then SAVE MORPH SHAPE (so that the library lists a set of our own) and LOAD
    // MORPH SHAPE, whose view is shot once its opening has settled.
    const juce::String steps[] = {
        "wait 4500",    "move 1433 43",  "press",           "release", "move 700 200",
        "wait 1000",    "move 1433 43",  "press",           "release", "move 700 200",
        "wait 1500",    "SHOT edit.png", "move 1380 358",   "press",   "release",
        "move 700 200", "wait 800",      "move 1380 71",    "press",   "release",
        "move 700 380", "wait 1500",     "SHOT library.png"};
    juce::String script;
    for (const auto& step : steps)
    {
        script << step << "\n";
        if (step.startsWith ("move") || step == "press")
            script << "wait 120\n";
        if (step == "release")
            script << "wait 600\n";
    }
    ASSERT_TRUE (runEditorScript (display, home, script, {}, shapeEditorIds));

    const auto edit = juce::ImageFileFormat::loadFrom (home.path().getChildFile ("edit.png"));
    const auto library = juce::ImageFileFormat::loadFrom (home.path().getChildFile ("library.png"));
    // The pictures for review when asked for.
    if (const char* dir = std::getenv ("QUELLAR_SCREENSHOT_DIR"))
        for (const char* name : {"edit.png", "library.png"})
            home.path().getChildFile (name).copyFileTo (
                juce::File (dir).getChildFile (juce::String ("shape-editor-") + name));
    ASSERT_TRUE (edit.isValid() && library.isValid());

    // Edit view: the frame's grey line between canvas and tool panel, the panel's black ground
    // below its strip and three lit previews in the strip. (What the canvas draws is left to its
    // own tests.)
    // The line is one pixel wide, centred on the pixel edge at x 1136: half of #555555 there.
    expectGrey (edit.getPixelAt (1136, 200), 0x2a, 8, "line between canvas and panel");
    expectGrey (edit.getPixelAt (1137, 200), 0, 8, "ground right of the line");
    expectGrey (edit.getPixelAt (1300, 389), 0x2a, 8, "line along the bottom");
    expectGrey (edit.getPixelAt (1480, 300), 0, 8, "strip below the previews");
    // A preview's box (#222222 or the generator's colours) with its filled curve.
    for (int i = 0; i < 3; ++i)
        EXPECT_GT (pixelsAbove (edit, {1467, 29 + 34 * i, 43, 28}, 0.1f), 400) << "preview " << i;
    EXPECT_LT (pixelsAbove (edit, {1467, 29 + 34 * 3, 43, 28}, 0.1f), 20) << "no fourth preview";

    // The saved set landed in the LFO folder of the user's shapes.
    const auto lfo = home.appData().getChildFile ("QORV/Shapes/LFO");

    EXPECT_EQ (lfo.getNumberOfChildFiles (juce::File::findFiles, "Curve *.xml"), 3);

    // Library view: its ground (#282828) covers the frame, the line between canvas and panel is
    // gone; the saved set is the one item of the morph sets' row, left below the shapes' row.
    expectGrey (library.getPixelAt (5, 380), 0x28, 6, "library ground");
    expectGrey (library.getPixelAt (1136, 200), 0x28, 6, "no line in the library view");
    EXPECT_GT (pixelsAbove (library, {8, 150, 94, 58}, 0.22f), 200) << "saved set";
    EXPECT_EQ (pixelsAbove (library, {120, 150, 94, 58}, 0.22f), 0) << "one saved set";
}
} // namespace
} // namespace shape_editor_screenshot_test
