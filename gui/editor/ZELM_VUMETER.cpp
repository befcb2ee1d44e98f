/*
 * Draws a two-channel level meter whose state changes only in tick, which the 30 ms timer calls
 * with the clock's time. setLevels stores the latest input peaks; tick turns them into shown bar
 * levels, clip lamps, a held peak in dB and a hover fade; paint draws those. Channel 0 fills the
 * upper half and channel 1 the lower half. While the hover fade is above zero the held peaks are
 * written as text and, on a meter at least three times as wide as high, a dB scale is drawn.
 */
#include "gui/editor/ZELM_VUMETER.h"

#include "gui/FontFallback.h"
#include "gui/MillisecondClock.h"

#include <cmath>

ZELM_VUMETER::ZELM_VUMETER (int kindToUse) : kind (kindToUse)
{
    setSize (600, 400);
    lastTime = MillisecondClock::current().now();
    startTimer (30);
    // Declared opaque because paint first fills the whole area black.
    setOpaque (true);
}

ZELM_VUMETER::~ZELM_VUMETER()
{
    stopTimer();
}

void ZELM_VUMETER::setLevels (float left, float right) noexcept
{
    // NaN reads as silence.
    levelIn[0] = left > 0.0f ? juce::jmin (left, 1.0f) : 0.0f;
    // Negative values and NaN fail the > 0 test and become 0; anything above 1 is cut to 1.
    levelIn[1] = right > 0.0f ? juce::jmin (right, 1.0f) : 0.0f;
}

void ZELM_VUMETER::mouseDown (const juce::MouseEvent&)
{
    click();
}

int ZELM_VUMETER::click()
{
    // Any kind other than 0 posts 5189.
    const int code = kind == 0 ? 5188 : 5189;
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (code);
    return code;
}

void ZELM_VUMETER::timerCallback()
{
    tick (MillisecondClock::current().now());
}

void ZELM_VUMETER::tick (uint32_t now)
{
    const float dt = (float)(now - lastTime) * 0.001f;
    lastTime = now;

    // The fade moves 1.8 per second toward 1 while hovered or selected and toward 0 otherwise, so
    // a full fade takes about 0.56 s.
    hoverFade = juce::jlimit (0.0f, 1.0f, hoverFade + (hovered || selected ? 1.8f : -1.8f) * dt);

    for (size_t c = 0; c < 2; ++c)
    {
        // A lit lamp fades out over 2 s unless the shown level stays above 0.99, which relights it
        // on every tick.
        clipLamp[c] = juce::jlimit (0.0f, 1.0f, clipLamp[c] - 0.5f * dt);
        // Bars jump up to a new level at once and fall 0.66 per second, so a full bar empties in
        // about 1.5 s.
        if (levelShown[c] < levelIn[c])
            levelShown[c] = levelIn[c];
        else
            levelShown[c] -= 0.66f * dt;
        levelShown[c] = juce::jlimit (0.0f, 1.0f, levelShown[c]);
        if (levelShown[c] > 0.99f)
            clipLamp[c] = 1.0f;

        // A silent bar maps to -200 dB instead of taking log10 of 0.
        const float db = levelShown[c] > 0.0f ? 20.0f * std::log10 (levelShown[c]) : -200.0f;
        float f = peakFade;
        // A higher peak is held and restarts the hold at 1; the hold runs down 0.8 per second, and
        // once it is used up the held dB drops to the current level.
        if (db > peakDb[c])
        {
            peakDb[c] = db;
            f = 1.0f;
        }
        f -= 0.8f * dt;
        if (f <= 0.0f)
        {
            peakDb[c] = db;
            peakFade = 0.0f;
        }
        else
            peakFade = juce::jmin (f, 1.0f);
    }
    repaint();
}

bool ZELM_VUMETER::drawsScale() const noexcept
{
    // The height test keeps a zero height from being divided by; e.g. 600 × 200 draws the scale,
    // 600 × 201 does not.
    return getHeight() > 0 && (float)getWidth() / (float)getHeight() >= 3.0f;
}

juce::String ZELM_VUMETER::peakText (int channel) const
{
    const float db = getPeakDb (channel);
    // E.g. a held -6.02 dB reads "-6.0 dB", while the -200 of silence reads "-inf.".
    if (db <= -60.0f)
        return juce::translate ("-inf.");
    return juce::String (db, 1) + juce::translate (" dB");
}

void ZELM_VUMETER::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    const float W = (float)getWidth(), H = (float)getHeight();
    g.fillAll (juce::Colours::black);

    // L is the longest bar: the width less a 0.7 margin on each side. Each bar is half the height
    // less the same margins.
    const float L = juce::jmax (0.0f, W - 1.4f);
    const float barHeight = juce::jmax (0.0f, H / 2.0f - 1.4f);
    for (int c = 0; c < 2; ++c)
    {
        auto colour =
            juce::Colour (0x26e0e0e0).interpolatedWith (juce::Colour (0x73e0e0e0), hoverFade);
        // A lit clip lamp tints the bar toward red in proportion to its value.
        if (clipLamp[(size_t)c] > 0.0f)
            colour = colour.interpolatedWith (
                juce::Colour (0xffff0000).withAlpha ((juce::uint8)0xcc), clipLamp[(size_t)c]);
        g.setColour (colour);
        g.fillRect (juce::Rectangle<float> (0.7f, (c == 0 ? 0.0f : H / 2.0f) + 0.7f,
                                            levelShown[(size_t)c] * L, barHeight));
    }

    if (hoverFade > 0.0f)
    {
        // The text's alpha rises from fully transparent with the hover fade.
        g.setColour (juce::Colour (0x00e0e0e0).interpolatedWith (juce::Colours::white, hoverFade));
        g.setFont (
            makeEditorFont ({}, juce::jlimit (0.1f, 10000.0f, 0.33f * H), juce::Font::italic));
        const juce::Rectangle<int> area (0, 2, (int)W - 6, (int)H - 4);
        g.drawFittedText (peakText (0), area, juce::Justification::topRight, 1, 0.5f);
        g.drawFittedText (peakText (1), area, juce::Justification::bottomRight, 1, 0.5f);
    }

    if (drawsScale())
        drawScale (g, 0.0f, 0.0f, W, H);

    g.setColour (juce::Colour (0xff303030));
    g.drawRect (juce::Rectangle<int> (-2, -1, (int)W + 2, (int)H + 1), 1);

    if (bypassShown)
    {
        g.setColour (juce::Colour (0xffffa500).withAlpha ((juce::uint8)0xa3));
        g.setFont (
            makeEditorFont ({}, juce::jlimit (0.1f, 10000.0f, H / 2.0f), juce::Font::italic));
        g.drawFittedText (
            juce::translate ("BYPASS - NO PLAY"),
            juce::Rectangle<int> (2, 2, juce::jmax (0, (int)W - 4), juce::jmax (0, (int)H - 4)),
            juce::Justification::centred, 1, 0.5f);
    }
}

void ZELM_VUMETER::drawScale (juce::Graphics& g, float x, float y, float w, float h)
{
    if (hoverFade <= 0.0f || w <= 0.0f)
        return;

    // The bars are linear in level: column p stands for floor(-20 log10(p / w)) dB.
    const auto dbAt = [w] (float p) { return std::floor (-20.0f * std::log10 (p / w)); };
    // True where the whole dB value changes between columns p and p + 1 and the value at p is a
    // multiple of 3. E.g. with w = 300, column 150 gives 6 and column 151 gives 5, so 150 is a
    // tick with m = 6.
    const auto isTick = [&] (float p, int& m)
    {
        const float a = std::floor (dbAt (p)), b = std::floor (dbAt (p + 1.0f));
        m = (int)a;
        return a != b && m % 3 == 0;
    };

    g.setColour (juce::Colours::white.withAlpha (0.9f * hoverFade));
    float prev = x;
    int m = 0;
    // p - x runs from 1 to w, so the rightmost column reads 0 dB; each line is drawn at the
    // previous tick's column, the first at the left edge.
    for (float p = x + 1.0f; p <= x + w; p += 1.0f)
        if (isTick (p - x, m))
        {
            g.drawLine (prev, y, prev, y + h, 0.3f);
            prev = p;
        }

    g.setColour (juce::Colours::white.withAlpha (0.7f * hoverFade));
    g.setFont (makeEditorFont ({}, 0.75f * 0.31f * h, juce::Font::italic));
    prev = x;
    for (float p = x + 1.0f; p <= x + w; p += 1.0f)
        if (isTick (p - x, m))
        {
            // Each label reads the step before, m + 3, and sits at the previous tick's column;
            // only m up to 22, other than 15 and 18, gets a label.
            if (m <= 22 && m != 15 && m != 18)
                g.drawFittedText (
                    juce::translate ("-") + juce::String (m + 3) + juce::translate ("dB"),
                    juce::Rectangle<int> ((int)prev + 2, 0, (int)(1.24f * h), (int)(0.31f * h)),
                    juce::Justification::centredLeft, 1, 0.5f);
            prev = p;
        }
}
