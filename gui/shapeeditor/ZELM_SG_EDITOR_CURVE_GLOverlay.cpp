// The curve canvas's painted overlay, composited over its OpenGL frame: click hints, the note
// readout, the caption of the last shape operation, "SELECT MODE" and the black cover. Every
// element only reads fields that the timers fade.

#include "gui/shapeeditor/ZELM_SG_EDITOR_CURVE_GL.h"

#include "base/ParameterValueFormatter.h"
#include "gui/FontFallback.h"

#include <algorithm>
#include <cmath>

namespace
{
// Clamps a 0..1 level before turning it into an 8-bit alpha, so fade values outside that range
// still give a valid colour; v = 0.25 gives roundToInt (63.75) = 64.
juce::Colour atAlpha (juce::Colour c, float v)
{
    return c.withAlpha ((juce::uint8)juce::roundToInt (255.0f * std::clamp (v, 0.0f, 1.0f)));
}

juce::Font overlayFont (float height)
{
    return makeEditorFont ("Impact", height, juce::Font::italic);
}

juce::String noteName (int note)
{
    // The buffer starts zeroed, so any part the formatter leaves unwritten ends the string that
    // fromUTF8 reads.
    char buffer[16] = {};
    TextWriter text (buffer, sizeof (buffer));
    formatNoteName (text, note);
    return juce::String::fromUTF8 (buffer);
}
} // namespace

// Maps ids 11 to 29 onto the 19 captions by subtracting 11, so id 16 gives index 5, "NORMALIZE";
// any other id gives an empty string, which draws nothing.
juce::String ZELM_SG_EDITOR_CURVE_GL::operationCaption (int id)
{
    static const char* const captions[] = {"RANDOM RE-ORDER",
                                           "RANDOM CURVE",
                                           "RANDOM SEQUENCE",
                                           "RANDOMIZE",
                                           "SMOOTH",
                                           "NORMALIZE",
                                           "DOUBLE",
                                           "MIRROR",
                                           "CHOP ON GRID X",
                                           "CHOP ALL SHAPES",
                                           "ROLL POINTS LEFT",
                                           "ROLL POINTS RIGHT",
                                           "FLIP VERTICAL",
                                           "FLIP HORIZONTAL",
                                           "COPY",
                                           "PASTE",
                                           "LOAD MORPH SHAPE",
                                           "SAVE MORPH SHAPE",
                                           "CAPTURE FROM EDIT"};
    if (id < 11 || id > 29)
        return {};
    return juce::translate (captions[id - 11]);
}

void ZELM_SG_EDITOR_CURVE_GL::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    if (W < 1 || H < 1)
        return;
    const float Hf = (float)H;
    const juce::Colour white (0xffffffff), lightGreen (0xff90ee90);

    // 1. Click hints.
    if (hintsVisible)
    {
        // K scales the hints with the canvas height: at H = 500 it is 20 px, so the text square is
        // 280 px wide.
        const float K = 0.04f * Hf;
        // The ring shrinks as its fade value rises, r = (1.7 - v)^2 * K: v = 1 gives 0.49 K and v
        // = 0 gives 2.89 K. The radius is returned so the double-click ring can sit around it.
        const auto firstRing = [&] (float v)
        {
            const float r = (1.7f - v) * (1.7f - v) * K;
            g.drawEllipse (hintX - r, hintY - r, 2.0f * r, 2.0f * r, 0.01f * Hf);
            return r;
        };
        const juce::Rectangle<float> textArea (hintX - 7.0f * K, hintY - 7.0f * K, 14.0f * K,
                                               14.0f * K);
        if (const float v = doubleClickHintAlpha; v > 0.0f)
        {
            // The square root lifts the tail of the fade, so v = 0.25 still draws at half opacity.
            g.setColour (atAlpha (white, std::sqrt (v)));
            const float r = firstRing (v);
            if (doubleClickRing)
            {
                // Starts 0.05 H up and left of the first ring's corner, with a diameter 0.1 H
                // larger, so the second ring stays concentric and 0.05 H outside the first.
                const float m = std::max (0.0f, 2.0f * r + 0.1f * Hf);
                g.drawEllipse (hintX - r - 0.05f * Hf, hintY - r - 0.05f * Hf, m, m, 0.03f * Hf);
                g.setFont (overlayFont (7.0f * K * 0.34f));
                g.drawText (juce::translate ("Double Click"), textArea,
                            juce::Justification::centredBottom, true);
            }
        }
        if (const float v = rightClickHintAlpha; v > 0.0f)
        {
            g.setColour (atAlpha (lightGreen, std::sqrt (v)));
            firstRing (v);
            g.setFont (overlayFont (7.0f * K * 0.34f));
            g.drawText (juce::translate ("Right Click"), textArea,
                        juce::Justification::centredBottom, true);
        }
        if (const float v = shiftHintAlpha; v > 0.0f)
        {
            // Halving v before the square root keeps this full-canvas caption dimmer than the
            // rings: v = 1 gives about 0.71.
            g.setColour (atAlpha (lightGreen, std::sqrt (0.5f * v)));
            g.setFont (overlayFont (5.34f * K));
            g.drawText (juce::translate ("SHIFT DOWN"), juce::Rectangle<int> (0, 0, W, H),
                        juce::Justification::centred, false);
        }
    }

    // A 20 px margin on each side, clamped so a canvas under 40 px yields an empty area rather
    // than a negative size.
    const juce::Rectangle<int> inner (20, 20, std::max (0, W - 40), std::max (0, H - 40));

    // 2. Note readout.
    if (const float v = noteReadoutAlpha; v > 0.0f)
    {
        g.setColour (atAlpha (white, 0.17f * v));
        // Font height grows with v: v = 1 gives 0.37 H and v = 0.5 gives 0.285 H.
        g.setFont (overlayFont ((0.17f * v + 0.2f) * Hf));
        // Shows noteBase + noteReadoutValue - 48, clamped to 0..127: noteBase 60 with a value of
        // 50 gives note 62.
        g.drawText (noteName (std::clamp (noteBase + noteReadoutValue - 48, 0, 127)), inner,
                    juce::Justification::centred, false);
    }

    // 3. Operation caption, over the middle of the selection and shrunk with it.
    if (operationCaptionAlpha > 0.0f && operationCaptionId >= 0)
    {
        g.setColour (atAlpha (white, 0.17f * operationCaptionAlpha));
        float f = 0.03f * operationCaptionAlpha + 0.2f;
        int dx = 0;
        // With a non-empty selection, the font shrinks by the selection's width and the text moves
        // to its midpoint. W = 400 and a selection from 0.5 to 1.0 give a factor of 0.5 and dx =
        // 300 - 200 = 100 px.
        if (const float d = selectionEnd - selectionStart; d > 0.0f)
        {
            f *= d;
            dx = (int)(0.5f * (selectionStart + selectionEnd) * (float)W) - W / 2;
        }
        g.setFont (overlayFont (f * Hf));
        g.drawText (operationCaption (operationCaptionId), inner.translated (dx, 0),
                    juce::Justification::centred, true);
    }

    // 4. "SELECT MODE".
    if (const float v = selectModeCaptionAlpha; v > 0.0f)
    {
        g.setColour (atAlpha (white, 0.95f * v));
        g.setFont (overlayFont ((0.01f * v + 0.045f) * Hf));
        g.drawText (juce::translate ("SELECT MODE"),
                    juce::Rectangle<int> (W - W / 6, 1, W / 6, H / 5),
                    juce::Justification::centredTop, false);
    }

    // 5. Cover.
    if (coverAlpha > 0.0f)
        g.fillAll (atAlpha (juce::Colours::black, coverAlpha));
}
