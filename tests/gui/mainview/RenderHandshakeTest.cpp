#include "MainViewFixture.h"

#include <atomic>
#include <thread>

namespace render_handshake_test
{
namespace
{
using RenderHandshake = MainViewFixture;

/** A render thread without a GL context reads every box and drawing copy, frame after frame,
    while the message thread replaces the list and updates boxes and shapes. Under
    ThreadSanitizer any overlap shows as a race; everywhere the frames must see whole lists. */
TEST_F (RenderHandshake, FramesNeverSeeBoxesWhileTheyChange)
{
    loadBoxes();
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::atomic<int> skipped{0};
    std::atomic<bool> torn{false};

    std::thread render (
        [&]
        {
            while (! stop.load())
            {
                if (! view->beginFrame())
                {
                    ++skipped;
                    std::this_thread::yield();
                    continue;
                }
                float sum = 0.0f;
                const auto& list = *view->boxes;
                for (size_t i = 0; i < list.size(); ++i)
                {
                    const auto& b = *list[i];
                    sum += b.currentIn + b.bounds[0] + (float)b.kind;
                    if (const auto& copy = view->boxShapes[i])
                        for (const auto& s : copy->segments)
                            sum += s.y0 + s.y1;
                    if (b.label[0] == 0 && b.kind != 0)
                        torn = true;
                }
                for (const auto& band : view->bandState)
                    sum += band[0];
                if (! std::isfinite (sum))
                    torn = true;
                view->endFrame();
                ++frames;
            }
        });

    auto shape = std::make_unique<Shape>();
    shape->segments.push_back ({0.0f, 0.1f, 0.5f, 0.5f, 1.0f, 0.9f});
    shape->bandData = {1.0f, 2.0f, 3.0f};
    for (int round = 0; round < 200; ++round)
    {
        if (round % 20 == 0)
            view->setSnapshots (snapshotList());
        view->updateSnapshot (6 + round % 8, 16, 16, 1, 0.5f, 0.5f, 0.5f, shape.get(), nullptr);
        view->replaceSnapshotShape (13 - round % 8, shape.get());
        EXPECT_FALSE (view->renderingFlag.load() && view->editingFlag.load());
    }
    // Let the render thread finish at least a few frames before stopping.
    while (frames.load() < 5)
        std::this_thread::yield();
    stop = true;
    render.join();

    EXPECT_FALSE (torn.load());
    EXPECT_FALSE (view->editingFlag.load());
    EXPECT_FALSE (view->renderingFlag.load());
}
} // namespace
} // namespace render_handshake_test
