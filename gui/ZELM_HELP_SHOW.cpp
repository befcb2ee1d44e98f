/*
 * Paints the two header toggles, the help "?" and the settings cog, and defines the two drawing
 * helpers they share: toggleButtonColour picks a fill from on and hovered, and drawCogWheel draws
 * the cog. Each toggle's click flips `on`, clears hovered, posts to its parent a base code plus 1
 * when on, and repaints. Hovering starts a 30 ms timer that setHovered(false) stops. The help
 * toggle's callback does nothing, while the cog's calls tick, which turns cogAngle by the elapsed
 * time.
 */
#include "gui/ZELM_HELP_SHOW.h"

#include "gui/FontFallback.h"
#include "gui/MillisecondClock.h"

juce::Colour toggleButtonColour (bool on, bool hovered)
{
    if (on)
        return hovered ? juce::Colour (0xfff8f8f8) : juce::Colour (0xffd3d3d3);
    return hovered ? juce::Colour (0xff808080) : juce::Colour (0xff555555);
}

void drawCogWheel (juce::Graphics& g, juce::Colour fill, juce::Point<float> centre, float e,
                   float orbit, float angle)
{
    g.setColour (fill);
    // The ring is a filled disc with a black disc of radius 0.68 e drawn over it, leaving a band
    // 0.32 e wide that only reads as a ring on the black frame.
    g.fillEllipse (centre.x - e, centre.y - e, 2.0f * e, 2.0f * e);
    g.setColour (juce::Colours::black);
    const float inner = 0.68f * e;
    g.fillEllipse (centre.x - inner, centre.y - inner, 2.0f * inner, 2.0f * inner);
    g.setColour (fill);

    juce::Path tooth;
    // The tooth is a trapezoid 24 units wide on its −y side and 40 on its +y side. Scaled by
    // 0.01171 e its wide side is about 0.47 e; for example, e 30 gives about 14 px.
    tooth.startNewSubPath (-12.0f, -10.0f);
    tooth.lineTo (12.0f, -10.0f);
    tooth.lineTo (20.0f, 10.0f);
    tooth.lineTo (-20.0f, 10.0f);
    tooth.closeSubPath();
    for (int k = 0; k < 10; ++k)
    {
        // Ten teeth sit 36° apart, all offset by angle. The extra quarter turn maps local −y onto
        // the outward radius, so the narrow edge points outward.
        const float a = (float)k * 2.0f * juce::MathConstants<float>::pi / 10.0f + angle;
        g.fillPath (tooth, juce::AffineTransform::scale (0.01171f * e)
                               .rotated (a + juce::MathConstants<float>::halfPi)
                               .translated (centre.x + orbit * std::cos (a),
                                            centre.y + orbit * std::sin (a)));
    }
}

namespace
{
void drawToggleFrame (juce::Graphics& g, int w, int h)
{
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colour (0xff303030));
    // The rectangle starts at −1, so its top and left strokes fall outside the component and only
    // the right and bottom edges show.
    g.drawRect (juce::Rectangle<float> (-1.0f, -1.0f, (float)w + 1.0f, (float)h + 1.0f), 1.0f);
}
} // namespace

//==============================================================================
ZELM_HELP_SHOW::ZELM_HELP_SHOW()
{
    // Opaque because paint fills every pixel black before drawing.
    setOpaque (true);
}

ZELM_HELP_SHOW::~ZELM_HELP_SHOW()
{
    stopTimer();
}

void ZELM_HELP_SHOW::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (w < 1 || h < 1)
        return;
    drawToggleFrame (g, w, h);
    const float W = (float)w;
    g.setColour (toggleButtonColour (on, hovered));
    // The glyph and ring scale with the width only. For example, W 56 puts the ring from 9 to 46
    // px with a 4.7 px stroke.
    g.setFont (makeEditorFont ({}, W * 0.5482143f));
    g.drawText (juce::translate ("?"), getLocalBounds(), juce::Justification::centred, false);
    g.drawEllipse (0.16071428f * W, 0.16071428f * W, 0.66071427f * W, 0.66071427f * W,
                   W * 0.08392857f);
}

void ZELM_HELP_SHOW::setHovered (bool isHovered)
{
    hovered = isHovered;
    repaint();
    if (isHovered)
        startTimer (30);
    else
        stopTimer();
}

void ZELM_HELP_SHOW::mouseEnter (const juce::MouseEvent&)
{
    setHovered (true);
}

void ZELM_HELP_SHOW::mouseExit (const juce::MouseEvent&)
{
    setHovered (false);
}

void ZELM_HELP_SHOW::mouseDown (const juce::MouseEvent&)
{
    click();
}

int ZELM_HELP_SHOW::click()
{
    // Clearing hovered makes the toggle draw in its plain on or off colour right after the click,
    // even while the mouse stays over it; the timer keeps running.
    hovered = false;
    on = ! on;
    // Posts 5078 when turned off and 5079 when turned on; the parent receives it as a command
    // message.
    const int code = 5078 + (on ? 1 : 0);
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (code);
    repaint();
    return code;
}

//==============================================================================
ZELM_PREFERENCE_SHOW::ZELM_PREFERENCE_SHOW()
{
    setOpaque (true);
    setSize (600, 400);
    // The clock is seeded again by setHovered before the timer runs, so the cog never jumps by the
    // time spent unhovered.
    lastTickTime = MillisecondClock::current().now();
}

ZELM_PREFERENCE_SHOW::~ZELM_PREFERENCE_SHOW()
{
    stopTimer();
}

void ZELM_PREFERENCE_SHOW::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (w < 1 || h < 1)
        return;
    drawToggleFrame (g, w, h);
    const float W = (float)w;
    // cogAngle is scaled by π/10, so at 2.5 units per second the cog turns π/4 radians a second;
    // after 2 s the angle is π/2. The teeth orbit at 0.33 W, just outside the ring radius of 0.3
    // W.
    drawCogWheel (g, toggleButtonColour (on, hovered), {W / 2.0f, (float)h / 2.0f}, 0.3f * W,
                  0.33f * W, cogAngle * juce::MathConstants<float>::pi / 10.0f);
}

void ZELM_PREFERENCE_SHOW::setHovered (bool isHovered)
{
    hovered = isHovered;
    repaint();
    if (isHovered)
    {
        lastTickTime = MillisecondClock::current().now();
        startTimer (30);
    }
    else
        stopTimer();
}

void ZELM_PREFERENCE_SHOW::mouseEnter (const juce::MouseEvent&)
{
    setHovered (true);
}

void ZELM_PREFERENCE_SHOW::mouseExit (const juce::MouseEvent&)
{
    setHovered (false);
}

void ZELM_PREFERENCE_SHOW::mouseDown (const juce::MouseEvent&)
{
    click();
}

int ZELM_PREFERENCE_SHOW::click()
{
    hovered = false;
    on = ! on;
    // Posts 5080 when turned off and 5081 when turned on.
    const int code = 5080 + (on ? 1 : 0);
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (code);
    repaint();
    return code;
}

void ZELM_PREFERENCE_SHOW::timerCallback()
{
    tick (MillisecondClock::current().now());
}

void ZELM_PREFERENCE_SHOW::tick (uint32_t now)
{
    const float dt = (float)(now - lastTickTime) * 0.001f;
    lastTickTime = now;
    // Repaints on every tick, because the cog turns whenever the timer runs, which is only while
    // hovered.
    cogAngle += 2.5f * dt;
    repaint();
}
