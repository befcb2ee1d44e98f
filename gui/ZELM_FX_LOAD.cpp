/*
 * Draws a round button with a plus sign that fades in after it is created, brightens while hovered
 * and bobs while hovered. A 10 ms timer drives tick with MillisecondClock time, and tick stops the
 * timer when the fade-in or the hover fade-out ends. Hovering and clicking post command messages
 * to the parent.
 */
#include "gui/ZELM_FX_LOAD.h"

#include "gui/MillisecondClock.h"

#include <cmath>

ZELM_FX_LOAD::ZELM_FX_LOAD()
{
    setSize (600, 400);
    lastTickTime = MillisecondClock::current().now();

    const float points[][2] = {{3, -21}, {3, -4}, {20, -4}, {20, 2},   {3, 2},   {3, 19},
                               {-3, 19}, {-3, 2}, {-20, 2}, {-20, -4}, {-3, -4}, {-3, -21}};
    plusPath.startNewSubPath (points[0][0], points[0][1]);
    for (size_t i = 1; i < std::size (points); ++i)
        plusPath.lineTo (points[i][0], points[i][1]);
    plusPath.closeSubPath();

    startTimer (10);
}

ZELM_FX_LOAD::~ZELM_FX_LOAD()
{
    stopTimer();
}

bool ZELM_FX_LOAD::hitTest (int x, int y)
{
    // Clicks count inside a circle of radius 0.375 H centred at (0.73 W, 0.5 H). On 600 x 400 that
    // is radius 150 around (438, 200).
    const float r = 0.375f * (float)getHeight();
    const float dx = (float)x - 0.73f * (float)getWidth();
    const float dy = (float)y - 0.5f * (float)getHeight();
    return dx * dx + dy * dy <= r * r;
}

void ZELM_FX_LOAD::setHovered (bool isHovered)
{
    hovered = isHovered;
    if (! isHovered)
        return;
    // The bob starts over, and lastTickTime is reset so the first step does not count idle time.
    // The timer restarts because tick may have stopped it.
    bobPhase = 0.0f;
    bobAngle = 0.0f;
    lastTickTime = MillisecondClock::current().now();
    startTimer (10);
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (5027);
}

void ZELM_FX_LOAD::mouseEnter (const juce::MouseEvent&)
{
    setHovered (true);
}

void ZELM_FX_LOAD::mouseExit (const juce::MouseEvent&)
{
    setHovered (false);
}

void ZELM_FX_LOAD::mouseDown (const juce::MouseEvent&)
{
    click();
}

void ZELM_FX_LOAD::click()
{
    if (clickPosts)
        if (auto* parent = getParentComponent())
            parent->postCommandMessage (5181);
}

void ZELM_FX_LOAD::timerCallback()
{
    tick (MillisecondClock::current().now());
}

void ZELM_FX_LOAD::tick (uint32_t now)
{
    if (! isShowing())
    {
        lastTickTime = now;
        return;
    }
    // Unsigned subtraction stays correct across the counter's wrap; a 10 ms tick gives dt 0.01.
    const float dt = (float)(now - lastTickTime) * 0.001f;
    lastTickTime = now;

    if (appearAmount < 1.0f)
    {
        // At 1.15 per second, the fade-in takes about 0.87 s.
        appearAmount += 1.15f * dt;
        if (appearAmount >= 1.0f)
        {
            appearAmount = 1.0f;
            stopTimer();
        }
        repaint();
    }

    if (! hovered)
    {
        if (hoverAmount <= 0.0f)
            return;
        hoverAmount -= 1.4f * dt;
        if (hoverAmount <= 0.0f)
        {
            hoverAmount = 0.0f;
            stopTimer();
        }
    }
    else if (hoverAmount < 1.0f)
        hoverAmount = juce::jmin (1.0f, hoverAmount + 9.4f * dt);

    bobPhase += 0.9f * dt;
    if (bobPhase >= 1.0f)
        bobPhase -= 1.0f;
    // One bob cycle lasts 1/0.9, about 1.1 s, and the power bends its pace within the cycle.
    bobAngle = std::pow (bobPhase, 0.88f) * juce::MathConstants<float>::twoPi;
    repaint();
}

void ZELM_FX_LOAD::paint (juce::Graphics& g)
{
    const float W = (float)getWidth(), H = (float)getHeight();
    if (W < 1.0f || H < 1.0f || appearAmount <= 0.0f)
        return;

    // h runs from 0.45 with no hover to 1 at full hover, blending the fill from dark grey to light
    // grey.
    const float h = hoverAmount * 0.55f + 0.45f;
    const auto fill = juce::Colour (0xff555555).interpolatedWith (juce::Colour (0xffd3d3d3), h);
    const float d = W / 3.0f * 0.8f;
    const float x0 = 0.73f * W - d / 2.0f;
    // The bob offset applies only while hovered, at most 0.04 of W/3, which is 8 px when W is 600.
    const float y0 =
        H / 2.0f - d / 2.0f + std::sin (bobAngle) * (hovered ? 1.0f : 0.0f) * (W / 3.0f) * 0.04f;

    g.setColour (fill);
    g.fillEllipse (x0, y0, d, d);
    g.setColour (juce::Colour (0xffd3d3d3).withAlpha (h));
    g.drawEllipse (x0, y0, d, d, 0.3f);

    const auto place =
        juce::AffineTransform::scale (d / 60.0f).translated (x0 + d / 2.0f, y0 + d / 2.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)128));
    g.fillPath (plusPath, place);
    g.setColour (fill);
    g.strokePath (plusPath, juce::PathStrokeType (0.5f), place);
}
