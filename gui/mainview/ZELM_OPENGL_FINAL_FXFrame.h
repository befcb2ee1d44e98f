#pragma once

// The state of one frame of the main view and the small helpers its passes share. Render thread.

#include "gui/mainview/ZELM_OPENGL_FINAL_FX.h"

#include "base/StepRules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace MainViewRender
{
constexpr float pi = 3.14159265358979f;

inline float clamp01 (float x) noexcept
{
    return std::isfinite (x) ? std::clamp (x, 0.0f, 1.0f) : 0.0f;
}

/** Truncation toward zero that stays defined for values a document can make huge or NaN. */
inline int toInt (double x) noexcept
{
    if (! std::isfinite (x))
        return 0;
    return (int)std::clamp (x, -1.0e7, 1.0e7);
}

inline juce::Rectangle<int> ltrb (int l, int t, int r, int b) noexcept
{
    if (r <= l || b <= t)
        return {};
    return {l, t, r - l, b - t};
}

/** Whole pixels covering a float rectangle. */
inline juce::Rectangle<int> widened (juce::Rectangle<float> r) noexcept
{
    const auto x0 = toInt (std::floor (r.getX())), y0 = toInt (std::floor (r.getY()));
    const auto x1 = toInt (std::ceil (r.getRight())), y1 = toInt (std::ceil (r.getBottom()));
    return ltrb (x0, y0, x1, y1);
}

inline juce::Colour colourOf (const GuiFeedSnapshot& box, int i) noexcept
{
    return boxColour (box.colour[i]);
}

inline void setRgba (float* out, juce::Colour c, float alphaScale = 1.0f) noexcept
{
    out[0] = c.getFloatRed();
    out[1] = c.getFloatGreen();
    out[2] = c.getFloatBlue();
    out[3] = c.getFloatAlpha() * alphaScale;
}

/** The label's ":WTSAL" band tag: band 0..7, or -1. */
inline int wtsalBand (const GuiFeedSnapshot& box) noexcept
{
    const char* tag = ":WTSAL";
    const int n = (int)strnlen (box.label, GuiFeedSnapshot::textSize);
    for (int i = 0; i + 7 < n; ++i)
        if (std::strncmp (box.label + i, tag, 6) == 0 && box.label[i + 6] >= '0' &&
            box.label[i + 6] <= '7' && box.label[i + 7] == ':')
            return box.label[i + 6] - '0';
    return -1;
}

inline float snapToSteps (float v, int n) noexcept
{
    return stepIndexToNormalised (normalisedToStepIndex (v, n), n);
}
} // namespace MainViewRender

struct ZELM_OPENGL_FINAL_FX::RenderFrame
{
    std::unique_ptr<juce::LowLevelGraphicsContext> context;
    juce::Rectangle<int> clip;
    float W = 0.0f, H = 0.0f;
    double scale = 1.0;
    int intScale = 1;
    std::array<std::array<float, 3>, 8> bands{};
    int passes = 0; ///< fillRect calls so far
    int knobCount = 0;
    int buttonCount = 0;
    bool ended = false; ///< a curve box gave the boxes back to the message thread

    MainViewUniforms::Frame size() const noexcept { return {W, H}; }

    /** One pass: the setter reads `in` while fillRect activates the program. A shader that did
        not compile draws nothing here. */
    template <typename Inputs>
    void pass (const std::unique_ptr<CustomShader>& shader,
               void (*setter) (UniformSink&, const Inputs&), const Inputs& in,
               juce::Rectangle<int> area)
    {
        area = area.getIntersection (clip);
        if (shader == nullptr || area.isEmpty())
            return;
        // Two pointers: small enough for std::function to hold without allocating.
        shader->onShaderActivated = [setter, p = &in] (juce::OpenGLShaderProgram& program)
        {
            ProgramUniformSink sink (program);
            setter (sink, *p);
        };
        using namespace juce::gl;
        glEnable (GL_BLEND);
        glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        shader->fillRect (*context, area);
        ++passes;
    }

    void interiorPass (const std::unique_ptr<CustomShader>& shader, juce::Rectangle<int> area)
    {
        area = area.getIntersection (clip);
        if (shader == nullptr || area.isEmpty())
            return;
        shader->onShaderActivated = [] (juce::OpenGLShaderProgram& program)
        {
            ProgramUniformSink sink (program);
            MainViewUniforms::plaqueInteriorSetter (sink);
        };
        using namespace juce::gl;
        glEnable (GL_BLEND);
        glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        shader->fillRect (*context, area);
        ++passes;
    }

    /** A box's pixel rectangle. */
    juce::Rectangle<int> boxPixels (const GuiFeedSnapshot& b) const noexcept
    {
        const int x0 = MainViewRender::toInt (b.bounds[0] * W),
                  y0 = MainViewRender::toInt (b.bounds[1] * H);
        const int x1 = MainViewRender::toInt ((b.bounds[0] + b.bounds[2]) * W);
        const int y1 = MainViewRender::toInt ((b.bounds[1] + b.bounds[3]) * H);
        return {x0, y0, x1 - x0, y1 - y0};
    }
};
