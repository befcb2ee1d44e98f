/*
 * Paints the canvas into an offscreen ARGB image after setting its overlay fields by hand, then
 * checks the bounds of the drawn pixels or compares whole images. SetUp zeroes coverAlpha and
 * painted() starts from a transparent image, so any pixel with alpha comes from the overlay under
 * test.
 */
#include "CurveCanvasFixture.h"

namespace curve_canvas_overlay_test
{
namespace
{
class CanvasOverlay : public CurveCanvasFixture
{
protected:
    void SetUp() override
    {
        CurveCanvasFixture::SetUp();
        // canvas is null when the base fixture skipped for lack of a display.
        if (canvas != nullptr)
            canvas->coverAlpha = 0.0f;
    }

    juce::Image painted()
    {
        // The image starts transparent, so alpha above zero marks pixels that paint drew.
        juce::Image image (juce::Image::ARGB, canvas->getWidth(), canvas->getHeight(), true);
        juce::Graphics g (image);
        canvas->paint (g);
        return image;
    }

    /** Bounds of the pixels with any alpha. */
    static juce::Rectangle<int> inkBounds (const juce::Image& image)
    {
        // The bounds start inverted; when no pixel has alpha, x1 stays -1 and an empty rectangle
        // is returned.
        int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                {
                    x0 = std::min (x0, x);
                    y0 = std::min (y0, y);
                    x1 = std::max (x1, x);
                    y1 = std::max (y1, y);
                }
        // The + 1 makes the right and bottom edges exclusive, so a single inked pixel gives a 1 x
        // 1 rectangle.
        return x1 < 0 ? juce::Rectangle<int>()
                      : juce::Rectangle<int>::leftTopRightBottom (x0, y0, x1 + 1, y1 + 1);
    }

    // Both images must be the same size; colours are compared exactly, pixel by pixel.
    static bool same (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }
};

TEST_F (CanvasOverlay, NoHintWhileHintsAreHidden)
{
    canvas->hintX = 300.0f;
    canvas->hintY = 200.0f;
    canvas->doubleClickHintAlpha = 1.0f;
    canvas->doubleClickRing = true;
    canvas->rightClickHintAlpha = 1.0f;
    canvas->shiftHintAlpha = 1.0f;
    canvas->hintsVisible = false;
    // With hintsVisible false, none of the four hint fields set above draws anything.
    EXPECT_TRUE (inkBounds (painted()).isEmpty());
    canvas->hintsVisible = true;
    EXPECT_FALSE (inkBounds (painted()).isEmpty());
}

TEST_F (CanvasOverlay, DoubleClickHintAtFullAlphaIsOneRingWithoutText)
{
    canvas->hintX = 300.0f;
    canvas->hintY = 200.0f;
    canvas->doubleClickHintAlpha = 1.0f;
    // K = 0.04 H = 16; r = (1.7 - 1)^2 K = 7.84; the outline is 0.01 H = 4 pixels thick, so the
    // ink reaches r + 2 = 9.84 around the centre at most (plus a pixel of anti-aliasing).
    const auto ink = inkBounds (painted());
    ASSERT_FALSE (ink.isEmpty());
    // The ring is centred on (hintX, hintY) to within a pixel.
    EXPECT_NEAR (ink.getCentreX(), 300, 1);
    EXPECT_NEAR (ink.getCentreY(), 200, 1);
    EXPECT_NEAR (ink.getWidth(), 2 * 9.84, 2.5);
    EXPECT_NEAR (ink.getHeight(), 2 * 9.84, 2.5);
}

TEST_F (CanvasOverlay, CaptionSitsOverTheSelectionAtHalfSize)
{
    // At a width of 800 the expected centres 400 and 600 are the middle of the whole width and of
    // its right half, where the range 0.5..1 lies.
    canvas->setSize (800, 400);
    canvas->operationCaptionId = 15;
    canvas->operationCaptionAlpha = 1.0f;
    canvas->selectionStart = 0.0f;
    canvas->selectionEnd = 0.0f;
    const auto whole = inkBounds (painted());
    canvas->selectionStart = 0.5f;
    canvas->selectionEnd = 1.0f;
    const auto half = inkBounds (painted());
    ASSERT_FALSE (whole.isEmpty());
    ASSERT_FALSE (half.isEmpty());
    EXPECT_EQ (ZELM_SG_EDITOR_CURVE_GL::operationCaption (15), "SMOOTH");
    // Centred text: the ink's centre lies at the centre of the caption box within the italic
    // slant and a pixel of rounding.
    EXPECT_NEAR (whole.getCentreX(), 400, 6);
    EXPECT_NEAR (half.getCentreX(), 600, 6);
    // The half-width range gives text about half as high and half as wide, within 8 percent.
    EXPECT_NEAR ((double)half.getHeight() / whole.getHeight(), 0.5, 0.08);
    EXPECT_NEAR ((double)half.getWidth() / whole.getWidth(), 0.5, 0.08);
}

TEST_F (CanvasOverlay, NoteReadoutBelowTheRangeShowsTheLowestNote)
{
    canvas->noteReadoutAlpha = 1.0f;
    canvas->noteBase = 0;
    const auto noteOf = [&] (int value)
    {
        canvas->noteReadoutValue = value;
        return painted();
    };
    // Values below 48, 10 and -100 here, paint exactly what 48 paints, while 49 paints something
    // else, so the readout never goes below 48.
    const auto lowest = noteOf (48);
    EXPECT_TRUE (same (noteOf (10), lowest));
    EXPECT_TRUE (same (noteOf (-100), lowest));
    EXPECT_FALSE (same (noteOf (49), lowest));
}

TEST_F (CanvasOverlay, CoverAboveOneIsOpaqueBlack)
{
    // Any cover alpha above 1 paints opaque black at the corners and at the centre.
    canvas->coverAlpha = 2.5f;
    const auto image = painted();
    for (const auto [x, y] : {std::pair<int, int>{0, 0}, {500, 200}, {999, 399}})
        EXPECT_EQ (image.getPixelAt (x, y).getARGB(), 0xff000000u);
    canvas->coverAlpha = 0.5f;
    // Half alpha gives 0.5 x 255 = 127.5, which is stored as 128.
    EXPECT_EQ (painted().getPixelAt (500, 200).getAlpha(), 128);
}
} // namespace
} // namespace curve_canvas_overlay_test
