// The fill under the curve, read back from the frames of a canvas on the display.

#include "gui/shapeeditor/ZELM_SG_EDITOR_CURVE_GL.h"
#include "shapegen/CurveBank.h"
#include "shapegen/Shape.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorParams.h"
#include "support/Screenshots.h"

#include <juce_opengl/juce_opengl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace canvas_fill_test
{

namespace
{
/** The canvas, keeping a copy of every frame that drew its state. */
class ReadBackCanvas : public ZELM_SG_EDITOR_CURVE_GL
{
public:
    using ZELM_SG_EDITOR_CURVE_GL::ZELM_SG_EDITOR_CURVE_GL;
    ~ReadBackCanvas() override { shutdownOpenGL(); }

    void render() override
    {
        const auto before = framesDrawn;
        ZELM_SG_EDITOR_CURVE_GL::render();
        if (framesDrawn == before)
            return;
        using namespace juce::gl;
        const int w = juce::roundToInt (getWidth() * openGLContext.getRenderingScale());
        const int h = juce::roundToInt (getHeight() * openGLContext.getRenderingScale());
        std::vector<uint8_t> raw ((size_t)(w * h * 4));
        glPixelStorei (GL_PACK_ALIGNMENT, 1);
        glReadPixels (0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        juce::Image image (juce::Image::RGB, w, h, true);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto* p = raw.data() + (size_t)(((h - 1 - y) * w + x) * 4);
                image.setPixelAt (x, y, juce::Colour (p[0], p[1], p[2]));
            }
        {
            const std::lock_guard<std::mutex> lock (frameLock);
            frame = image;
        }
        ++drawn;
    }

    /** The last frame that drew (opaque: the window shows it over black). */
    juce::Image lastFrame()
    {
        const std::lock_guard<std::mutex> lock (frameLock);
        return frame.createCopy();
    }

    std::atomic<int> drawn{0};

private:
    std::mutex frameLock;
    juce::Image frame;
};

struct FillCase
{
    const char* name;
    int mode;
    float s18, s19;        // the generator's display values 18 and 19
    float atBottom, atTop; // fill strengths the frame must show at the canvas's bottom and top
};

void PrintTo (const FillCase& c, std::ostream* os)
{
    *os << c.name;
}

/** A generator of one flat shape at level 0.9 on a 400 x 300 canvas on the display, the timer
    stopped (the test ticks it). Needs an X display with GLX. */
class CanvasFill : public testing::TestWithParam<FillCase>
{
protected:
    static constexpr int W = 400, H = 300;

    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display with GLX";
        bank.build();
        auto flat = std::make_unique<Shape>();
        ShapeSegment s;
        s.x0 = 0.0f;
        s.y0 = 0.9f;
        s.a = s.b = 0.5f;
        s.x1 = 1.0f;
        s.y1 = 0.9f;
        flat->segments.push_back (s);
        generator.shapes.clear();
        generator.shapes.push_back (std::move (flat));
        generator.rebuildMorphPairs();

        canvas = std::make_unique<ReadBackCanvas> (&generator, &bank);
        canvas->stopTimer();
        canvas->setSize (W, H);
        canvas->addToDesktop (0);
        canvas->setVisible (true);
        canvas->coverAlpha = 0.0f;
        // Mode 0's crosshair at the plot's right and bottom edges, its fill over the whole plot.
        canvas->livePositionX = 1.0f;
        canvas->livePositionY = 0.0f;
    }

    void TearDown() override
    {
        if (canvas != nullptr)
            canvas->removeFromDesktop();
        canvas.reset();
    }

    /** The frame of the generator in mode with display values 18 and 19; empty when no frame
        came in 20 s. A frame running while the settings change may show the old ones: the
        second frame that starts after the tick is the first that surely shows the new ones. */
    juce::Image frameOf (int mode, float s18, float s19)
    {
        generator.params->SG_MODE = mode;
        generator.params->FFX_PARAM[18] = s18;
        generator.params->FFX_PARAM[19] = s19;
        now += 1000;
        canvas->tick (now);
        const int target = canvas->drawn.load() + 2;
        for (int i = 0; i < 4000 && canvas->drawn.load() < target; ++i)
        {
            juce::dispatchNextMessageOnSystemQueue (true);
            juce::Thread::sleep (5);
        }
        return canvas->drawn.load() >= target ? canvas->lastFrame() : juce::Image();
    }

    juce::ScopedJuceInitialiser_GUI gui;
    CurveBank bank;
    ShapeGenerator generator;
    std::unique_ptr<ReadBackCanvas> canvas;
    uint32_t now = 1000;
};

// Outside mode 0 the fill under the curve ramps between the generator's display values 18 and 19,
// as its curve box in the main view does; mode 0 keeps its own ramp with the built-in colours.
TEST_P (CanvasFill, StrengthsUnderTheCurve)
{
    const auto& c = GetParam();
    // The ground: the same frame without any fill (LFO mode, both strengths 0).
    const auto ground = frameOf (1, 0.0f, 0.0f);
    const auto filled = frameOf (c.mode, c.s18, c.s19);
    ASSERT_TRUE (ground.isValid() && filled.isValid());

    screentest::KeptScreenshots kept;
    kept.keep (filled, juce::String (c.name) + ".png");

    // The fill is the curve colour (green 0x8b with the built-in colours) laid over the ground
    // with the strength as alpha: green = ground + (0x8b - ground) strength. The strength runs
    // linearly from atTop at the canvas's top edge to atBottom at its bottom edge (pixel centres
    // at row + 0.5). Tolerance: the blend rounds each of its two products and its sum to 8 bits,
    // half a level each, 1.5 levels of the 0x8b - ground span; a half-pixel doubt about the row
    // adds the ramp's change over half a row, |atBottom - atTop| x 0.5 / 300.
    const int column = W * 3 / 10;
    // Rows well below the curve (at about 48) and above the plot's bottom edge (about 278).
    for (const int row : {100, 180, 250})
    {
        const float expected = c.atTop + (c.atBottom - c.atTop) * ((float)row + 0.5f) / (float)H;
        const float g0 = ground.getPixelAt (column, row).getGreen();
        const float g = filled.getPixelAt (column, row).getGreen();
        const float span = (float)0x8b - g0;
        const float halfRow = std::abs (c.atBottom - c.atTop) * 0.5f / (float)H;
        EXPECT_NEAR ((g - g0) / span, expected, 1.5f / span + halfRow)
            << c.name << " row " << row << ": green " << g << " over " << g0;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Modes, CanvasFill,
    testing::Values (FillCase{"lfo", 1, 0.2f, 0.8f, 0.2f, 0.8f},
                     FillCase{"seq", 2, 1.0f, 0.0f, 1.0f, 0.0f},
                     FillCase{"env", 3, 0.5f, 0.5f, 0.5f, 0.5f},
                     // Mode 0 with the built-in colours: 0.9 at the bottom, 0.5 at the top.
                     FillCase{"mode0", 0, 0.2f, 0.8f, 0.9f, 0.5f}),
    [] (const testing::TestParamInfo<FillCase>& info) { return std::string (info.param.name); });
} // namespace
} // namespace canvas_fill_test
