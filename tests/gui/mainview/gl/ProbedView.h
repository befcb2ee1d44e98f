#pragma once

#include "support/GLProbe.h"
#include "gui/mainview/ZELM_OPENGL_FINAL_FX.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <utility>
#include <vector>

/** The view, reading back every frame it renders. */
class ProbedView : public ZELM_OPENGL_FINAL_FX
{
public:
    ~ProbedView() override { shutdownOpenGL(); }

    using Clock = std::chrono::steady_clock;

    /** One render call: when it ran and whether it drew the whole view. */
    struct Drawn
    {
        Clock::time_point start, end;
        bool whole = false;
    };

    void render() override
    {
        const auto start = Clock::now();
        const auto wholeBefore = frameCounter;
        ZELM_OPENGL_FINAL_FX::render();
        const Drawn drawn{start, Clock::now(), frameCounter > wholeBefore};
        using namespace juce::gl;
        const int w = juce::roundToInt (getWidth() * openGLContext.getRenderingScale());
        const int h = juce::roundToInt (getHeight() * openGLContext.getRenderingScale());
        std::vector<uint8_t> raw ((size_t)(w * h * 4));
        glPixelStorei (GL_PACK_ALIGNMENT, 1);
        glReadPixels (0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        const std::lock_guard<std::mutex> lock (frameLock);
        frame.swap (raw);
        log.push_back ({renderedSignature, frame[(size_t)(((h / 2) * w + w / 2) * 4)]});
        drawnLog.push_back (drawn);
        frameWidth = w;
        frameHeight = h;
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

    std::mutex frameLock;
    std::vector<uint8_t> frame;
    std::vector<std::pair<int32_t, int>> log; ///< per frame: the signature seen, the centre red
    std::vector<Drawn> drawnLog;
    int frameWidth = 0, frameHeight = 0;
    std::atomic<int> frames{0};
};

/** Pumps messages until the view has drawn n more frames; false after 20 s. */
inline bool waitForFrames (ProbedView& view, int n)
{
    const int target = view.frames.load() + n;
    for (int i = 0; i < 4000 && view.frames.load() < target; ++i)
    {
        juce::dispatchNextMessageOnSystemQueue (true);
        juce::Thread::sleep (5);
    }
    return view.frames.load() >= target;
}
