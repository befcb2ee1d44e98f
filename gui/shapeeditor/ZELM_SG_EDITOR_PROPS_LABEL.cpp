/*
 * Drives and draws the caption. The constructor starts a 30 ms timer whose tick moves `opacity` by
 * the seconds elapsed on the millisecond clock. Paint turns that opacity into the text's alpha,
 * drawn between a fixed frame and a stripe pattern.
 */
#include "gui/shapeeditor/ZELM_SG_EDITOR_PROPS_LABEL.h"

#include "gui/FontFallback.h"
#include "gui/MillisecondClock.h"

ZELM_SG_EDITOR_PROPS_LABEL::ZELM_SG_EDITOR_PROPS_LABEL()
{
    lastTick = MillisecondClock::current().now();
    setSize (600, 400);
    startTimer (30);
}

void ZELM_SG_EDITOR_PROPS_LABEL::tick()
{
    const uint32_t now = MillisecondClock::current().now();
    if (isEnabled() && isVisible())
    {
        // The unsigned difference stays right across a wrap of the clock. A 30 ms tick gives dt =
        // 0.03, so fading in adds 0.15 and fading out removes 0.09.
        const float dt = (float)(uint32_t)(now - lastTick) / 1000.0f;
        if (fadingIn && opacity < 1.0f)
        {
            opacity = juce::jlimit (0.0f, 1.0f, opacity + 5.0f * dt);
            repaint();
        }
        else if (! fadingIn && opacity > 0.0f)
        {
            // Not clamped: opacity may end a little below 0, which stops the fade and which
            // getTextAlpha and paint treat as hidden.
            opacity -= 3.0f * dt;
            repaint();
        }
    }
    // Updated even while disabled or hidden, so a caption shown again does not jump by the whole
    // hidden time.
    lastTick = now;
}

juce::uint8 ZELM_SG_EDITOR_PROPS_LABEL::getTextAlpha() const noexcept
{
    if (opacity <= 0.0f)
        return 0;
    if (opacity >= 1.0f)
        return 255;
    // For example, opacity 0.2 gives roundToInt (51.0) = 51.
    return (juce::uint8)juce::roundToInt (opacity * 255.0f);
}

void ZELM_SG_EDITOR_PROPS_LABEL::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    if (W < 1 || H < 1)
        return;

    g.fillAll (juce::Colour (0xffff0000).withAlpha ((juce::uint8)0x26));
    g.setColour (juce::Colours::black);
    g.drawRect (1, 1, W - 2, H - 2, 2);

    if (opacity > 0.0f)
    {
        g.setColour (juce::Colours::white.withAlpha (getTextAlpha()));
        // The font is 43% of the height, rounded; a 40 px caption gets 17.
        g.setFont (makeEditorFont ("Tahoma", (float)juce::roundToInt (0.43f * (float)H))
                       .withExtraKerningFactor (0.004f));
        g.drawText (text, 0, 0, W, H, juce::Justification::centred, true);
    }

    // One-pixel stripes on every second column are drawn over the text. They are skipped at
    // heights of 6 or less, where H - 6 leaves no positive height.
    if (H - 4 > 2)
    {
        g.setColour (juce::Colour (0xffff0000).withAlpha ((juce::uint8)0x0f));
        for (int x = 0; x < W; x += 2)
            g.fillRect (x, 2, 1, H - 6);
    }

    // The outer frame comes last, so neither text nor stripes cover it.
    g.setColour (juce::Colours::black);
    g.drawRect (0, 0, W, H, 2);
}
