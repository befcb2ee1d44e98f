#include "gui/shapeeditor/ZELM_SG_EDITOR_CURVE_GL.h"
#include "shapegen/CurveBank.h"
#include "support/GLProbe.h"
#include "support/Screenshots.h"
#include "support/WindowOnScreen.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace canvas_frame_test
{
namespace
{
/** The canvas, reading back every frame it renders and noting whether it drew. */
class ProbedCanvas : public ZELM_SG_EDITOR_CURVE_GL
{
public:
    using ZELM_SG_EDITOR_CURVE_GL::ZELM_SG_EDITOR_CURVE_GL;
    ~ProbedCanvas() override { shutdownOpenGL(); }

    void render() override
    {
        const auto before = framesDrawn;
        ZELM_SG_EDITOR_CURVE_GL::render();
        using namespace juce::gl;
        const int w = juce::roundToInt (getWidth() * openGLContext.getRenderingScale());
        const int h = juce::roundToInt (getHeight() * openGLContext.getRenderingScale());
        std::vector<uint8_t> raw ((size_t)(w * h * 4));
        glPixelStorei (GL_PACK_ALIGNMENT, 1);
        glReadPixels (0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        const std::lock_guard<std::mutex> lock (frameLock);
        frame.swap (raw);
        frameWidth = w;
        frameHeight = h;
        drewLog.push_back (framesDrawn != before);
        ++frames;
    }

    /** Component c of pixel (x, y) (y from the top) of the last frame, 0..255. */
    int at (int x, int y, int c)
    {
        const std::lock_guard<std::mutex> lock (frameLock);
        if (frame.empty())
            return -1;
        return frame[(size_t)(((frameHeight - 1 - y) * frameWidth + x) * 4 + c)];
    }

    /** The last frame as an image (opaque: the window shows it over black). */
    juce::Image image()
    {
        const std::lock_guard<std::mutex> lock (frameLock);
        juce::Image result (juce::Image::RGB, frameWidth, frameHeight, true);
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < frameWidth; ++x)
            {
                const auto* p =
                    frame.data() + (size_t)(((frameHeight - 1 - y) * frameWidth + x) * 4);
                result.setPixelAt (x, y, juce::Colour (p[0], p[1], p[2]));
            }
        return result;
    }

    std::mutex frameLock;
    std::vector<uint8_t> frame;
    std::vector<bool> drewLog;
    int frameWidth = 0, frameHeight = 0;
    std::atomic<int> frames{0};
};

class CanvasFrames : public testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display with GLX";
        bank.build();
        canvas = std::make_unique<ProbedCanvas> (nullptr, &bank);
        canvas->stopTimer();
        canvas->setSize (400, 200);
        canvas->addToDesktop (0);
        canvas->setVisible (true);
        ASSERT_TRUE (screentest::waitUntilOnScreen (*canvas, {400, 200}))
            << "the canvas's window did not come up";
        tick();
    }

    void TearDown() override
    {
        if (canvas != nullptr)
            canvas->removeFromDesktop();
        canvas.reset();
    }

    void tick() { canvas->tick (++now * 1000u); }

    /** Pumps messages until n more frames came; false after 20 s. */
    bool waitFrames (int n)
    {
        const int target = canvas->frames.load() + n;
        for (int i = 0; i < 4000 && canvas->frames.load() < target; ++i)
        {
            juce::dispatchNextMessageOnSystemQueue (true);
            juce::Thread::sleep (5);
        }
        return canvas->frames.load() >= target;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    CurveBank bank;
    std::unique_ptr<ProbedCanvas> canvas;
    uint32_t now = 1000;
};

TEST_F (CanvasFrames, CoverOrModeFourLeavesTheClearedBlack)
{
    for (const auto [cover, mode] : {std::pair<float, int>{1.0f, 0}, {0.0f, 4}, {0.0f, 0}})
    {
        canvas->coverAlpha = cover;
        canvas->generatorMode = mode;
        ASSERT_TRUE (waitFrames (3));
        const bool hidden = cover >= 1.0f || mode == 4;
        // Outside the plot: opaque black when hidden, the transparent clear when drawn.
        EXPECT_EQ (canvas->at (8, 8, 3), hidden ? 255 : 0) << cover << " " << mode;
        EXPECT_EQ (canvas->at (8, 8, 0), 0);
        // The plot's frame line (grey 0x55) at the plot's left edge only when drawn.
        const int px = juce::roundToInt (200.0f - 0.946f * 400.0f / 2.0f);
        EXPECT_EQ (canvas->at (px, 100, 0), hidden ? 0 : 0x55) << cover << " " << mode;
    }
}

TEST_F (CanvasFrames, AMoveToAnotherDisplayLeavesEightFramesEmpty)
{
    canvas->coverAlpha = 0.0f;
    ASSERT_TRUE (waitFrames (3));
    {
        const std::lock_guard<std::mutex> lock (canvas->frameLock);
        canvas->drewLog.clear();
    }
    canvas->displayArea = canvas->displayArea.translated (1000, 0);
    ASSERT_TRUE (waitFrames (12));
    const std::lock_guard<std::mutex> lock (canvas->frameLock);
    const auto& log = canvas->drewLog;
    // The change may land during a frame: find the first skipped frame, then count.
    const auto first = std::find (log.begin(), log.end(), false);
    ASSERT_NE (first, log.end());
    ASSERT_GE (std::distance (first, log.end()), 9);
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE (*(first + i)) << i;
    EXPECT_TRUE (*(first + 8));
}

TEST_F (CanvasFrames, SparklesAreDimmedByTheCountOfThePreviousFrame)
{
    EXPECT_FLOAT_EQ (ZELM_SG_EDITOR_CURVE_GL::sparkleScale (40), 1.0f);
    EXPECT_NEAR (ZELM_SG_EDITOR_CURVE_GL::sparkleScale (50), 0.9f, 1e-6f);
    EXPECT_FLOAT_EQ (ZELM_SG_EDITOR_CURVE_GL::sparkleScale (100), 0.4f);
    EXPECT_FLOAT_EQ (ZELM_SG_EDITOR_CURVE_GL::sparkleScale (400), 0.4f);

    for (const int count : {50, 100})
    {
        auto& shape = *canvas->editShape;
        shape.clearSegments();
        for (int i = 0; i < count; ++i)
        {
            const float x0 = (float)i / (float)count, x1 = (float)(i + 1) / (float)count;
            shape.appendSegment (EditSegment (x0, 0.5f, 0.5f, 0.5f, x1, 0.5f));
            shape.segment (i).startMark = 1.0f;
        }
        canvas->editGlowActive = false; // the marks stay as they are
        canvas->publishDisplayShape();
        canvas->coverAlpha = 0.0f;
        ASSERT_TRUE (waitFrames (3));
        EXPECT_EQ (canvas->selectedGlowCount, count);
        EXPECT_NEAR (ZELM_SG_EDITOR_CURVE_GL::sparkleScale (canvas->selectedGlowCount),
                     count == 50 ? 0.9f : 0.4f, 1e-6f);
    }
}

TEST_F (CanvasFrames, ScreenshotOfAShapeWithItsPointsAndABlockSelection)
{
    // The window manager answers the resize in its own time; until it has, frames come at the
    // old size (and JUCE may even hand the old size back to the canvas for a while).
    canvas->setSize (1000, 400);
    ASSERT_TRUE (screentest::waitUntilOnScreen (*canvas, {1000, 400}))
        << "the canvas is " << canvas->getWidth() << " x " << canvas->getHeight();
    auto& shape = *canvas->editShape;
    shape.clearSegments();
    const float xs[] = {0.0f, 0.12f, 0.3f, 0.45f, 0.62f, 0.8f, 1.0f};
    const float ys[] = {0.1f, 0.85f, 0.4f, 0.7f, 0.2f, 0.95f, 0.1f};
    for (int i = 0; i < 6; ++i)
        shape.appendSegment (EditSegment (xs[i], ys[i], 0.3f, 0.7f, xs[i + 1], ys[i + 1]));
    canvas->selectMode = true;
    canvas->selectionStart = 0.3f;
    canvas->selectionEnd = 0.62f;
    canvas->selectPointsInRange();
    canvas->coverAlpha = 0.0f;
    canvas->hintsVisible = false;
    for (int i = 0; i < 40; ++i) // the fades reach their ends
        tick();
    canvas->generatorMode = 1;
    ASSERT_TRUE (waitFrames (4));

    auto image = canvas->image();
    {
        juce::Graphics g (image);
        canvas->paint (g);
    }
    screentest::KeptScreenshots kept;
    kept.keep (image, "curve-canvas.png");
    ASSERT_EQ (image.getWidth(), 1000);

    // The selection wash lies over the range only: a wash column inside it differs from the
    // background outside it at the same height.
    const int row = 60;
    const auto inside = image.getPixelAt (460, row), outside = image.getPixelAt (150, row);
    EXPECT_NE (inside.getARGB(), outside.getARGB());
}
} // namespace
} // namespace canvas_frame_test
