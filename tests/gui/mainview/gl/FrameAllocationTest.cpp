#include "../MainViewFixture.h"
#include "ProbedView.h"
#include "mfx/support/AllocationCounter.h"

#include <mutex>

namespace frame_allocation_test
{
namespace
{
/** The view counting the heap allocations of each frame on the render thread. Before the frame
    it measures what JUCE and the driver allocate on their own: one graphics context made and
    dropped, and two bare passes of the fill program in it (the first pass in a context costs one
    block more than the next ones); the frame then clears what they drew. */
class CountingView : public ProbedView
{
public:
    void render() override
    {
        std::unique_ptr<juce::LowLevelGraphicsContext> gc;
        long context = 0, firstPass = 0, nextPass = 0;
        {
            mfx_test::AllocationCounter counter;
            gc = juce::createOpenGLGraphicsContext (
                openGLContext, juce::roundToInt (getWidth() * openGLContext.getRenderingScale()),
                juce::roundToInt (getHeight() * openGLContext.getRenderingScale()));
            context = counter.get_count();
        }
        if (fillShader != nullptr)
        {
            fillShader->onShaderActivated = nullptr;
            for (int i = 0; i < 2; ++i)
            {
                mfx_test::AllocationCounter counter;
                fillShader->fillRect (*gc, {0, 0, 1, 1});
                (i == 0 ? firstPass : nextPass) = counter.get_count();
            }
        }
        {
            mfx_test::AllocationCounter counter;
            gc.reset();
            context += counter.get_count();
        }

        long frame = 0;
        {
            mfx_test::AllocationCounter counter;
            ZELM_OPENGL_FINAL_FX::render();
            frame = counter.get_count();
        }
        {
            const std::lock_guard<std::mutex> lock (countLock);
            counts = {frame, framePasses, context, firstPass, nextPass};
        }
        ProbedView::render();
    }

    struct Counts
    {
        long frame = -1;
        int passes = 0;
        long context = 0, firstPass = 0, nextPass = 0;
    };

    Counts last()
    {
        const std::lock_guard<std::mutex> lock (countLock);
        return counts;
    }

private:
    std::mutex countLock;
    Counts counts;
};

using FrameAllocation = MainViewFixture;

/** Once the first frames have compiled the programs and made the records, a frame of the
    built-in structure, with one switch turned into a grid of six cells, allocates no more than
    JUCE and the driver do for its graphics context and its passes: the view's own code
    allocates nothing. */
TEST_F (FrameAllocation, TheViewsOwnCodeAllocatesNothingPerFrame)
{
    if (! mfx_test::AllocationCounter::is_available())
        GTEST_SKIP() << "the sanitizers own the allocator";
    CountingView counting;
    counting.panelFade = 0.0f;
    counting.setSize (1514, 232);
    auto list = snapshotList();
    ASSERT_NE (list, nullptr);
    for (auto& box : *list)
        if (box->kind == ZELM_OPENGL_FINAL_FX::kindButton)
        {
            box->style[16] = 0.25f; // 3 columns
            box->style[17] = 0.15f; // 2 rows
            break;
        }
    counting.setSnapshots (std::move (list));
    counting.syncBoundParameters (&processor->getHostParameters());
    counting.addToDesktop (0);
    counting.setVisible (true);
    ASSERT_TRUE (screentest::waitUntilOnScreen (counting, {1514, 232}));
    ASSERT_TRUE (waitForFrames (counting, 20));

    for (int i = 0; i < 10; ++i)
    {
        ASSERT_TRUE (waitForFrames (counting, 1));
        const auto c = counting.last();
        SCOPED_TRACE ("frame " + juce::String (i) + ": " + juce::String (c.frame) +
                      " allocations, " + juce::String (c.passes) + " passes, context " +
                      juce::String (c.context) + ", passes " + juce::String (c.firstPass) +
                      " then " + juce::String (c.nextPass));
        ASSERT_GT (c.passes, 50);
        EXPECT_LE (c.frame, c.context + c.firstPass + (c.passes - 1) * c.nextPass);
    }
}

} // namespace
} // namespace frame_allocation_test
