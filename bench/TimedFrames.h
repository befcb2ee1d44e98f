#pragma once
// OpenGL views that time each frame they draw, for the frame-time benchmarks.

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

/** The view timing each frame it draws, up to the end of the GPU's work. */
template <typename View> class TimedFrames : public View
{
public:
    using View::View;
    ~TimedFrames() override { this->shutdownOpenGL(); }

    void render() override
    {
        const auto start = std::chrono::steady_clock::now();
        View::render();
        juce::gl::glFinish();
        lastSeconds.store (
            std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        ++frames;
    }

    std::atomic<double> lastSeconds{0.0};
    std::atomic<int> frames{0};
};

/** Pumps the message loop until the view has drawn one more frame; false after about 4 s. */
template <typename View> bool waitFrame (TimedFrames<View>& view)
{
    const int target = view.frames.load() + 1;
    for (int i = 0; i < 20000 && view.frames.load() < target; ++i)
    {
        juce::dispatchNextMessageOnSystemQueue (true);
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    return view.frames.load() >= target;
}
