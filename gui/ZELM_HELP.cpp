/*
 * Draws and animates the help display. A 10 ms timer, started in the constructor and again by
 * setShown(true), calls tick. tick advances the reveal, cross-fade and text alpha by the elapsed
 * time and asks for repaints, and paint reads those values. showHelpText moves the current text to
 * previous and restarts the cross-fade only when the id changes; id -1 only lets the text fade
 * out. In the panel variant, paint skips the "?" and its rings, and a click switches text drawing
 * off or on.
 */
#include "gui/ZELM_HELP.h"

#include "gui/FontFallback.h"
#include "gui/MillisecondClock.h"

#include <cmath>

ZELM_HELP::ZELM_HELP()
{
    currentText = juce::translate ("");
    previousText = juce::translate ("");
    // Seeds the clock so the first tick measures from construction rather than from zero.
    lastTickTime = MillisecondClock::current().now();
    startTimer (10);
}

ZELM_HELP::~ZELM_HELP()
{
    stopTimer();
}

void ZELM_HELP::setShown (bool isShown)
{
    shown = isShown;
    // Showing or hiding restarts the reveal from 0. While hidden the timer is stopped, so every
    // fade halts where it is until the next setShown(true).
    revealAmount = 0.0f;
    lastTickTime = MillisecondClock::current().now();
    if (isShown)
        startTimer (10);
    else
        stopTimer();
}

void ZELM_HELP::showHelpText (const juce::String& text, int id)
{
    // After a -1, helpId is forgotten, so the next real id counts as new even if it equals the one
    // shown before, and its text fades back in.
    if (lastId == -1 && id != -1)
        helpId = -1;

    if (id == -1)
        textShown = false;
    else if (id != helpId)
    {
        helpId = id;
        previousText = currentText;
        currentText = text;
        // crossFade starts at 1, with the previous text fully drawn. tick lowers it by 4.9 per
        // second, so it reaches 0 in about 0.2 s.
        crossFade = 1.0f;
        textShown = true;
    }
    lastId = id;
}

void ZELM_HELP::mouseDown (const juce::MouseEvent&)
{
    click();
}

void ZELM_HELP::click()
{
    if (panelVariant)
        textEnabled = ! textEnabled;
}

void ZELM_HELP::timerCallback()
{
    tick (MillisecondClock::current().now());
}

void ZELM_HELP::tick (uint32_t now)
{
    // Converts the elapsed time to seconds from an unsigned millisecond difference, so it stays
    // right across a clock wrap. For example, 10 ms gives dt 0.01.
    const float dt = (float)(now - lastTickTime) * 0.001f;
    lastTickTime = now;

    if (crossFade > 0.0f)
    {
        crossFade = juce::jmax (0.0f, crossFade - 4.9f * dt);
        repaint();
    }
    if (revealAmount < 1.0f)
    {
        // At 0.65 per second the reveal goes from 0 to 1 in about 1.54 s.
        revealAmount = juce::jmin (1.0f, revealAmount + 0.65f * dt);
        repaint();
    }
    if (textShown && textEnabled)
    {
        if (textAlpha < 1.0f)
        {
            // textAlpha moves 2 per second, so a full fade takes 0.5 s. It fades out when no help
            // id is shown or a panel-variant click has disabled text.
            textAlpha = juce::jmin (1.0f, textAlpha + 2.0f * dt);
            repaint();
        }
    }
    else if (textAlpha > 0.0f)
    {
        textAlpha = juce::jmax (0.0f, textAlpha - 2.0f * dt);
        repaint();
    }
}

void ZELM_HELP::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (w < 1 || h < 1)
        return;
    const float H = (float)h;
    g.fillAll (juce::Colours::black);

    if (! panelVariant)
    {
        // t is the reveal at which the "?" and ring turn from white to fading grey. At 0.65/s that
        // is about 0.23 s when shown and 0.05 s when hidden.
        const float t = shown ? 0.15f : 0.035f;
        const auto grey = juce::Colour (0xff949494);
        const bool revealed = revealAmount > t;

        g.setColour (revealed ? grey.withMultipliedBrightness (0.9f).withAlpha (1.0f - revealAmount)
                              : juce::Colours::white);
        g.setFont (makeEditorFont ({}, H));
        g.drawText (juce::translate ("?"), (int)(0.12f * H), 0, h, h, juce::Justification::centred,
                    false);

        const float x0 = (float)(int)(0.1f * H);
        g.setColour (revealed ? grey.withAlpha (1.0f - std::sqrt (revealAmount))
                              : juce::Colours::white);
        // The ring's outset grows from 0.13 H at reveal 0 to 0.208 H at reveal 1. For example, H
        // 40 gives v 5.2 rising to 8.32.
        const float v = (revealAmount * 0.3f + 0.5f) * H * 0.26f;
        g.drawEllipse (x0 - v, -v, H + 2.0f * v, H + 2.0f * v, H * 0.17321429f);

        const float r = revealAmount;
        // The outer ring's alpha comes from q = 3r². Once q passes 1 (r ≈ 0.577), it becomes (1.5
        // − q/2)^8, falling to 0 at r = 1. For example, r 0.8 gives q 1.92, 0.54^8 ≈ 0.0072, and
        // it is drawn at half that.
        float q = 3.0f * r * r;
        if (q > 1.0f)
            q = std::pow (juce::jlimit (0.0f, 1.0f, 1.5f - q / 2.0f), 8.0f);
        g.setColour (grey.withAlpha (q / 2.0f));
        const float R = (r * 1.6f + 0.1f) * H * 0.25f;
        g.drawEllipse (x0 - R, -R, H + 2.0f * R, H + 2.0f * R,
                       (1.0f - r * 0.99f) * H * 0.17321429f);

        g.setColour (juce::Colour (0xff555555));
        g.fillRect (0, 0, 1, h);
    }

    g.setFont (makeEditorFont ("Arial", H * (panelVariant ? 0.31f : 0.34f)));
    const auto area = getLocalBounds();
    // While cross-fading, both texts are drawn with alphas that sum to textAlpha, the new text
    // rising as crossFade falls.
    if (crossFade > 0.0f)
    {
        g.setColour (juce::Colours::white.withAlpha ((1.0f - crossFade) * textAlpha));
        g.drawFittedText (currentText, area, juce::Justification::centred, 2);
        g.setColour (juce::Colours::white.withAlpha (crossFade * textAlpha));
        g.drawFittedText (previousText, area, juce::Justification::centred, 2);
    }
    else
    {
        g.setColour (juce::Colours::white.withAlpha (textAlpha));
        g.drawFittedText (currentText, area, juce::Justification::centred, 2);
    }
}
