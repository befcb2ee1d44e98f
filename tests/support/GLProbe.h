#pragma once

#include "gui/UniformSink.h"
#include "support/WindowOnScreen.h"

#include <juce_opengl/juce_opengl.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

/** Runs code on the render thread of an OpenGL context attached to a small window on the test
    display and reads the frame back. Needs an X display with GLX and a window manager. */
class GLProbe : private juce::OpenGLRenderer
{
public:
    GLProbe (int width, int height)
    {
        window.setSize (width, height);
        window.setOpaque (true);
        window.addToDesktop (0);
        window.setVisible (true);
        context.setRenderer (this);
        context.setComponentPaintingEnabled (false);
        context.setContinuousRepainting (false);
        context.attachTo (window);
        // Frames drawn before the window is shown at its size read back from a drawable the
        // window system has not sized yet.
        shown = screentest::waitUntilOnScreen (window, {width, height});
    }

    ~GLProbe() override { context.detach(); }

    /** Runs job on the render thread inside one frame; false when the window never came up or
        no frame came in 10 s. */
    bool run (std::function<void()> job)
    {
        if (! shown)
            return false;
        {
            const std::lock_guard<std::mutex> lock (jobLock);
            pending = std::move (job);
        }
        done.reset();
        for (int i = 0; i < 2000; ++i)
        {
            context.triggerRepaint();
            juce::dispatchNextMessageOnSystemQueue (true);
            if (done.wait (5))
                return true;
        }
        return false;
    }

    /** The frame as RGBA bytes, row 0 at the top; read inside a job after drawing. */
    void readBack()
    {
        using namespace juce::gl;
        const int w = width(), h = height();
        pixels.assign ((size_t)(w * h * 4), 0);
        std::vector<uint8_t> raw ((size_t)(w * h * 4));
        glPixelStorei (GL_PACK_ALIGNMENT, 1);
        glReadPixels (0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        for (int y = 0; y < h; ++y)
            std::copy_n (raw.data() + (size_t)((h - 1 - y) * w * 4), (size_t)(w * 4),
                         pixels.data() + (size_t)(y * w * 4));
    }

    /** Component c (0 red .. 3 alpha) of pixel (x, y), 0..1. */
    float at (int x, int y, int c) const
    {
        return pixels[(size_t)((y * width() + x) * 4 + c)] / 255.0f;
    }

    /** Fills area with shader after setting its uniforms through setUniforms; no blending, the
        frame cleared to transparent first, then read back. */
    bool shade (juce::OpenGLGraphicsContextCustomShader& shader,
                std::function<void (UniformSink&)> setUniforms, juce::Rectangle<int> area)
    {
        return run (
            [&]
            {
                using namespace juce::gl;
                juce::OpenGLHelpers::clear (juce::Colours::transparentBlack);
                {
                    auto gc = juce::createOpenGLGraphicsContext (context, width(), height());
                    shader.onShaderActivated = [&] (juce::OpenGLShaderProgram& p)
                    {
                        ProgramUniformSink sink (p);
                        setUniforms (sink);
                    };
                    glDisable (GL_BLEND);
                    shader.fillRect (*gc, area);
                }
                readBack();
            });
    }

    int width() const { return window.getWidth(); }
    int height() const { return window.getHeight(); }

    juce::OpenGLContext context;
    std::vector<uint8_t> pixels;

private:
    void newOpenGLContextCreated() override {}
    void openGLContextClosing() override {}
    void renderOpenGL() override
    {
        std::function<void()> job;
        {
            const std::lock_guard<std::mutex> lock (jobLock);
            job = std::move (pending);
            pending = nullptr;
        }
        if (job)
        {
            job();
            done.signal();
        }
    }

    juce::Component window;
    bool shown = false;
    std::mutex jobLock;
    std::function<void()> pending;
    juce::WaitableEvent done;
};

/** A uniform sink that keeps every call: name and values. */
struct RecordingSink : UniformSink
{
    struct Call
    {
        std::string name;
        std::vector<float> values;
    };
    std::vector<Call> calls;

    void set (const char* n, float a) override { calls.push_back ({n, {a}}); }
    void set (const char* n, float a, float b) override { calls.push_back ({n, {a, b}}); }
    void set (const char* n, float a, float b, float c) override
    {
        calls.push_back ({n, {a, b, c}});
    }
    void set (const char* n, float a, float b, float c, float d) override
    {
        calls.push_back ({n, {a, b, c, d}});
    }

    /** The values of the last call with this name; empty when never sent. */
    std::vector<float> operator[] (const std::string& n) const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->name == n)
                return it->values;
        return {};
    }
};

/** A fragment program with the setters that serve it, run once on default inputs. */
struct ShaderCase
{
    const char* name;
    const char* source;
    std::function<void (UniformSink&)> setters;
};

/** Compiles every program on the probe's context and adds a failure for each one that does not
    compile and for each active uniform its setters do not send (screenBounds belongs to the
    renderer's own vertex stage). */
inline void expectProgramsCompileAndSettersFeedThem (GLProbe& probe,
                                                     const std::vector<ShaderCase>& cases)
{
    std::map<std::string, std::string> failures;
    std::map<std::string, std::set<std::string>> unsent;
    ASSERT_TRUE (probe.run (
        [&]
        {
            using namespace juce::gl;
            auto gc =
                juce::createOpenGLGraphicsContext (probe.context, probe.width(), probe.height());
            for (const auto& c : cases)
            {
                juce::OpenGLGraphicsContextCustomShader shader (c.source);
                const auto result = shader.checkCompilation (*gc);
                if (result.failed())
                {
                    failures[c.name] = result.getErrorMessage().toStdString();
                    continue;
                }
                RecordingSink sent;
                c.setters (sent);
                std::set<std::string> names;
                for (const auto& call : sent.calls)
                    names.insert (call.name);
                auto* program = shader.getProgram (*gc);
                GLint count = 0;
                glGetProgramiv (program->getProgramID(), GL_ACTIVE_UNIFORMS, &count);
                for (GLint i = 0; i < count; ++i)
                {
                    char name[128] = {};
                    GLint size = 0;
                    GLenum type = 0;
                    glGetActiveUniform (program->getProgramID(), (GLuint)i, sizeof (name), nullptr,
                                        &size, &type, name);
                    if (std::string (name) != "screenBounds" && names.count (name) == 0)
                        unsent[c.name].insert (name);
                }
            }
        }));
    for (const auto& [name, error] : failures)
        ADD_FAILURE() << name << " does not compile: " << error;
    for (const auto& [name, uniforms] : unsent)
        for (const auto& u : uniforms)
            ADD_FAILURE() << name << " has an active uniform no setter sends: " << u;
}
