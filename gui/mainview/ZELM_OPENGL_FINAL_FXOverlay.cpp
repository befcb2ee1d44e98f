// The text overlay of the main view: captions and value lines over the shaded boxes, grid
// captions, recording and lock marks, guides, and the view-wide messages and hints.

#include "gui/mainview/ZELM_OPENGL_FINAL_FX.h"
#include "gui/mainview/ZELM_OPENGL_FINAL_FXFrame.h"

#include "base/ParameterValueFormatter.h"
#include "base/RadioGridCounts.h"
#include "base/StepRules.h"
#include "base/TextWriter.h"
#include "gui/FontFallback.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstring>

namespace
{
const char* const fontFamilies[18] = {"Arial",
                                      "Arial Black",
                                      "Comic Sans MS",
                                      "Courier New",
                                      "Georgia",
                                      "Impact",
                                      "Lucida Console",
                                      "Lucida Sans Unicode",
                                      "Palatino Linotype",
                                      "Tahoma",
                                      "Times New Roman",
                                      "Trebuchet MS",
                                      "Verdana",
                                      "Symbol",
                                      "MS Serif",
                                      "MS Sans Serif",
                                      "Webdings",
                                      "Wingdings"};

/** Entry of the 54-entry label font table chosen by a normalised value, at a height. */
juce::Font labelFont (float normalised, float height)
{
    // The 54 entries are 18 families times 3 styles: entry % 18 picks the family and entry / 18
    // the style. For example, entry 20 is the third family in italic.
    const int entry = normalisedToStepIndex (normalised, 54);
    const int styles[3] = {juce::Font::plain, juce::Font::italic, juce::Font::bold};
    return makeEditorFont (fontFamilies[entry % 18], height, styles[entry / 18]);
}

// Reads a fixed-size text field that need not end in a zero byte.
juce::String textOf (const char* field)
{
    return juce::String::fromUTF8 (field, (int)strnlen (field, GuiFeedSnapshot::textSize));
}

juce::Rectangle<float> grownBy (juce::Rectangle<float> r, float k)
{
    // Grows each side by k times the size: k = 0.1 makes the rectangle 1.2 times as wide and tall
    // about the same centre. A k of -0.5 or less, or NaN, gives an empty rectangle. In paint k is
    // 3 * lp[2] - 0.42, so lp[2] = 0.14 keeps the size.
    const float w = r.getWidth() * (1.0f + 2.0f * k), h = r.getHeight() * (1.0f + 2.0f * k);
    if (! (w > 0.0f && h > 0.0f))
        return {};
    return r.withSizeKeepingCentre (w, h);
}

// Indexed by shownOption in paint, which checks the index against the array length.
const char* const optionHelpTexts[] = {
    "Enable this option to use\nESCAPE Key to exit Editor.",
    "Enable this option to have openGL animation faster",
    "Enable this option to use MIDI Note\ninput from your host routing.",
    "Enable this option to make appear circle when mouse click\nin editor for screen recording "
    "purposes (ie. OBS screen capture)",
    "Enable this option to let MIDI go thru (usefull in some host)",
    "Enable this option to enable/disable extra animation\n\n(On some PC with Intel Graphic "
    "Chipsets, extra animation can cause memory problem.)",
    "Enable this option to enable/disable Radoze Animation\n\n(On some PC with Intel Graphic "
    "Chipsets, extra animation can cause memory problem.)",
    "Enables MouseWheel control for knobs.",
    "Enable/Disable Latency compensation for Zeduze Ravi best detection. Changing will need a "
    "restart of the plugin.",
    "Enable/Disable Waveform graphic update.",
    "Hide Mouse Cursor while knob move.\n\n(CAUTION : can cause problems on some Windows 10 "
    "versions.)"};

/** The maker's drop logo, 232 x 232, white artwork on transparency: drawn once, then kept. */
juce::Image dropLogoImage()
{
    // Drawn on the first call and kept in a function-local static; every later call returns the
    // same image.
    static juce::Image logo = []
    {
        juce::Image image (juce::Image::ARGB, 232, 232, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        juce::Path drop;
        drop.startNewSubPath (116.0f, 18.0f);
        drop.cubicTo (150.0f, 70.0f, 186.0f, 110.0f, 186.0f, 148.0f);
        drop.cubicTo (186.0f, 188.0f, 154.0f, 216.0f, 116.0f, 216.0f);
        drop.cubicTo (78.0f, 216.0f, 46.0f, 188.0f, 46.0f, 148.0f);
        drop.cubicTo (46.0f, 110.0f, 82.0f, 70.0f, 116.0f, 18.0f);
        drop.closeSubPath();
        g.fillPath (drop);
        g.setColour (juce::Colours::black);
        g.fillEllipse (86.0f, 130.0f, 60.0f, 60.0f);
        g.setColour (juce::Colours::white);
        g.fillEllipse (100.0f, 144.0f, 32.0f, 32.0f);
        return image;
    }();
    return logo;
}
} // namespace

juce::String ZELM_OPENGL_FINAL_FX::buttonCaption (const juce::String& caption, bool pressed)
{
    // Pressed buttons with these captions show the other caption while pressed.
    if (pressed && caption == "Resync")
        return "UNDO";
    if (pressed && caption == "trig")
        return "DONE";
    return caption;
}

juce::String ZELM_OPENGL_FINAL_FX::gridCellCaption (int unit, int j)
{
    // Unit 17 cells read "Off", 1, 2 and so on. Units 63 and 25 format cell j's value on an
    // 11-step scale that repeats every 11 cells. paint calls this only for these three units.
    if (unit == 17)
        return j == 0 ? juce::String ("Off") : juce::String (j);
    char buffer[GuiFeedSnapshot::textSize] = {};
    TextWriter writer (buffer, sizeof (buffer));
    const float v = stepIndexToNormalised (j % 11, 11);
    if (unit == 63)
        formatOffOrNumber (writer, v);
    else if (unit == 25)
        formatFilterType (writer, v);
    return juce::String::fromUTF8 (writer.text());
}

juce::String ZELM_OPENGL_FINAL_FX::updateHintText (int number)
{
    if (number <= 100)
        return {};
    // Example: 123 gives "Drop to Update to 1.2.3" and 105 gives "1.0.5"; 100 or less gives an
    // empty string.
    const int d = number - 100;
    const juce::String version =
        d < 10 ? "0." + juce::String (d) : juce::String (d / 10) + "." + juce::String (d % 10);
    return "Drop to Update to 1." + version;
}

juce::String ZELM_OPENGL_FINAL_FX::hostMessageText (const juce::String& hostDescription)
{
    const auto host = hostDescription == "Unknown" ? juce::String ("your host") : hostDescription;
    return host + " disabled (press play, or activate audio)";
}

void ZELM_OPENGL_FINAL_FX::paint (juce::Graphics& g)
{
    const int width = getWidth(), height = getHeight();
    // Nothing is drawn while the display is changing or while there are no boxes.
    if (width < 1 || height < 1 || displayChanged || boxes == nullptr || boxes->empty())
        return;
    const float W = (float)width, H = (float)height;

    const int count = (int)boxes->size();
    for (int i = 0; i < count; ++i)
    {
        auto* box = (*boxes)[(size_t)i].get();
        if (box == nullptr)
            continue;
        const int kind = box->kind;
        const float* s = box->style;
        const float bx = box->bounds[0], by = box->bounds[1], bw = box->bounds[2],
                    bh = box->bounds[3];
        // Kinds 7 to 26 are controls and get captions, values, grids and marks. Kind 33 gets only
        // its caption, kind 27 draws guides, and every other kind is skipped.
        const bool control = kind >= 7 && kind <= 26;

        if (kind == 27)
        {
            // Kind 27 packs four horizontal lines, four vertical lines and eight dots into style
            // slots. Both line passes draw line k only when its Y slot is positive. Colours 1 to 4
            // go to the lines in pairs and 5 to 8 to the dots; dot radius is 0.1 * slot * height.
            const int Y[4] = {8, 9, 14, 15}, hx0[4] = {4, 5, 10, 11}, hx1[4] = {6, 7, 12, 13};
            const int vx[4] = {20, 21, 26, 27}, vy0[4] = {16, 17, 22, 23},
                      vy1[4] = {18, 19, 24, 25};
            for (int k = 0; k < 4; ++k)
                if (s[Y[k]] > 0.0f)
                {
                    g.setColour (MainViewRender::colourOf (*box, k < 2 ? 1 : 2));
                    g.drawLine (s[hx0[k]] * W, s[Y[k]] * H, s[hx1[k]] * W, s[Y[k]] * H, 1.0f);
                }
            for (int k = 0; k < 4; ++k)
                if (s[Y[k]] > 0.0f)
                {
                    g.setColour (MainViewRender::colourOf (*box, k < 2 ? 3 : 4));
                    g.drawLine (s[vx[k]] * W, s[vy0[k]] * H, s[vx[k]] * W, s[vy1[k]] * H, 1.0f);
                }
            const int r[8] = {32, 33, 38, 39, 44, 45, 50, 51};
            const int cx[8] = {28, 29, 34, 35, 40, 41, 46, 47};
            const int cy[8] = {30, 31, 36, 37, 42, 43, 48, 49};
            for (int m = 0; m < 8; ++m)
                if (s[r[m]] > 0.0f)
                {
                    const float radius = 0.1f * s[r[m]] * H;
                    g.setColour (MainViewRender::colourOf (*box, 5 + m / 2));
                    g.fillEllipse (s[cx[m]] * W - radius, s[cy[m]] * H - radius, 2.0f * radius,
                                   2.0f * radius);
                }
            continue;
        }
        if (! control && kind != 33)
            continue;

        // A. Caption markers.
        juce::String label = textOf (box->label);
        // A "-" prefix hides caption and value. A "+" prefix shows the value only while this knob
        // is dragged or wheeled, and sets flash to 1 so the value lingers as flash decays. A "*"
        // prefix always shows it.
        const bool hidden = label.startsWith ("-");
        bool valueShows = false;
        if (control)
        {
            if (label.startsWith ("+"))
            {
                label = label.trimCharactersAtStart ("+");
                if ((dragging && dragIndex == i) || (wheelActive && wheelBox == i))
                {
                    valueShows = true;
                    box->flash = 1.0f;
                }
            }
            else if (label.startsWith ("*"))
            {
                label = label.trimCharactersAtStart ("*");
                valueShows = true;
            }
            if (box->flash > 0.0f)
                valueShows = true;
        }
        else if (label.startsWith ("*"))
        {
            label = label.trimCharactersAtStart ("*");
        }

        juce::String caption = label.upToFirstOccurrenceOf (":", false, false);
        const int len = caption.length();
        const float* lp = box->labelPlacement;

        if (! hidden)
        {
            // The caption's half-width grows with its length and shrinks with aspect. lp[0] and
            // lp[1] move the centre by twice their offset from 0.5, and an lp[0] within 0.0007 of
            // 0.5 snaps to the exact centre.
            const float hw = 0.025f * (0.7f * (float)len / aspect + 0.05f);
            const float dx = std::abs (lp[0] - 0.5f) < 0.0007f ? 0.0f : 2.0f * (lp[0] - 0.5f);
            const float cx = bx + bw / 2.0f + dx;
            const float cy = by + bh / 2.0f + 2.0f * (lp[1] - 0.5f);
            auto area = grownBy ({(cx - hw) * W, (cy - 0.025f) * H, 2.0f * hw * W, 0.05f * H},
                                 3.0f * lp[2] - 0.42f);
            if (! area.isEmpty())
            {
                const auto font = labelFont (lp[3], 0.95f * area.getHeight());
                const float baseHeight = area.getHeight();
                // Each ';' becomes a line break and adds one line height to the area.
                while (caption.containsChar (';'))
                {
                    caption = caption.replaceFirstOccurrenceOf (";", "\n");
                    area.setHeight (area.getHeight() + baseHeight);
                }
                const juce::String shown =
                    kind == kindButton ? buttonCaption (caption, s[0] > 0.0f) : caption;
                g.setColour (MainViewRender::colourOf (*box, 7));
                g.setFont (font);
                g.drawFittedText (shown, area.toNearestInt(), juce::Justification::centred, 2);
            }
        }

        if (control && ! hidden && valueShows)
        {
            juce::String text;
            // Curve boxes with trails show the shape's SP as, for example, "x 2.50", and only when
            // it is above 1. Other controls show their display text, or its copy while flashing.
            if (kind == kindCurveWithTrail)
            {
                if (box->shape != nullptr && box->shape->SP > 1.0f)
                    text = "x " + juce::String (box->shape->SP, 2);
            }
            else
            {
                text = textOf (box->flash > 0.0f ? box->displayTextCopy : box->displayText);
            }
            if (text.isNotEmpty())
            {
                const float hv = 0.025f * (0.7f * (float)len + 0.05f * aspect);
                // The value line is placed by lp[4] to lp[7] the way the caption is placed by
                // lp[0] to lp[3].
                const float cx = bx + bw / 2.0f + 2.0f * (lp[4] - 0.5f);
                const float cy = by + bh / 2.0f + 2.0f * (lp[5] - 0.5f);
                const auto area =
                    grownBy ({(cx - hv) * W, (cy - 0.025f) * H, 2.0f * hv * W, 0.05f * H},
                             3.0f * lp[6] - 0.42f);
                if (! area.isEmpty())
                {
                    auto colour = MainViewRender::colourOf (*box, kind == kindCurveWithTrail ? 7 : 8);
                    // A flash above 1 is capped at full alpha.
                    if (box->flash > 0.0f)
                        colour = colour.withMultipliedAlpha (std::min (box->flash, 1.0f));
                    g.setColour (colour);
                    g.setFont (labelFont (lp[7], 0.95f * area.getHeight()));
                    g.drawText (text, area, juce::Justification::centred, false);
                }
            }
        }

        if (control && ! hidden && kind == kindButton &&
            (box->unit == 63 || box->unit == 25 || box->unit == 17))
        {
            const auto grid = radioGridCounts (box->style);
            const int columns = grid.columns, rows = grid.rows + 1;
            if (columns * rows > 1)
            {
                // Fills paintCells in place with the grid's cell rectangles, in the same cell
                // order pressButton uses, so caption j sits on the cell that sends value j.
                gridCellBounds (*box, columns, rows, grid.extra, s[18], s[19], paintCells);
                if (paintCells.size() >= 2)
                {
                    g.setColour (MainViewRender::colourOf (*box, 9));
                    for (size_t j = 0; j < paintCells.size(); ++j)
                    {
                        const auto& cell = paintCells[j];
                        const auto text = gridCellCaption (box->unit, (int)j);
                        const juce::Rectangle<float> r (cell.getX() * W, cell.getY() * H,
                                                        cell.getWidth() * W, cell.getHeight() * H);
                        // Font height follows the cell height times s[22], plus one pixel; s[23]
                        // picks the face.
                        g.setFont (labelFont (s[23], r.getHeight() * 0.95f * s[22] + 1.0f));
                        g.drawFittedText (text, r.toNearestInt(), juce::Justification::centred, 2);
                    }
                }
            }
        }

        if (! control)
            continue;

        // Pixel bounds by truncation; the REC mark and the lock marks share them.
        const int x0 = (int)(bx * W), y0 = (int)(by * H);
        const juce::Rectangle<int> pixels (x0, y0, (int)((bx + bw) * W) - x0,
                                           (int)((by + bh) * H) - y0);

        // E. Recording marker.
        if (box->trailActive != 0)
        {
            g.setColour (juce::Colours::red.withAlpha (0.1f));
            g.setFont (makeEditorFont ("Arial Black", 0.94f * (float)pixels.getHeight()));
            g.drawText ("REC", pixels, juce::Justification::centred, false);
        }

        // F. Lock marks.
        const int group = box->lockGroup;
        // Lock groups 3 and 6 show under either view choice, 0 and 4 only under the first, and 1
        // and 5 only under the second. When both apply, the second choice's fade sets the
        // strength.
        const bool first =
            viewChoiceFade[0] > 0.0f && (group == 0 || group == 3 || group == 4 || group == 6);
        const bool second =
            viewChoiceFade[1] > 0.0f && (group == 1 || group == 3 || group == 5 || group == 6);
        if (first || second)
        {
            const float fade = second ? viewChoiceFade[1] : viewChoiceFade[0];
            const auto R = pixels.toFloat();
            g.setColour (juce::Colours::red.interpolatedWith (juce::Colours::white, 0.22f)
                             .withAlpha (0.25f * fade));
            g.fillRoundedRectangle (R, 3.0f);
            const float side = 0.04f * H;
            auto body = juce::Rectangle<float> (side, side).withCentre (R.getCentre());
            body = body.reduced (0.0f, 0.13f * side);
            g.setColour (juce::Colours::white.withAlpha (0.65f * fade));
            g.fillRoundedRectangle (body, 0.12f * body.getHeight());
            const float radius = 0.43f * body.getHeight();
            // The pie segment runs from 1.5π to 2.5π across the top, hollowed by 0.61. It is
            // centred on the body's top edge and forms the shackle.
            juce::Path shackle;
            shackle.addPieSegment (body.getCentreX() - radius, body.getY() - radius, 2.0f * radius,
                                   2.0f * radius, 1.5f * juce::MathConstants<float>::pi,
                                   2.5f * juce::MathConstants<float>::pi, 0.61f);
            g.fillPath (shackle);
        }
    }

    // The view-wide layers.
    g.setColour (juce::Colour (85, 85, 85));
    g.drawHorizontalLine (0, 0.0f, W);

    // The host notice is drawn only while audio is off, and fades with hostMessageGlow.
    if (! audioRunning && hostMessageGlow > 0.0f)
    {
        g.setColour (juce::Colour (211, 211, 211).withAlpha (std::min (hostMessageGlow, 1.0f)));
        g.setFont (makeEditorFont ("Arial", 0.034f * H, juce::Font::italic));
        g.drawFittedText (
            hostMessageText (juce::PluginHostType().getHostDescription()),
            juce::Rectangle<float> (0.18f * W, 0.12f * H, 0.5f * W, 0.5f * H).toNearestInt(),
            juce::Justification::centredTop, 2);
    }

    // Applied before and again after the drop and help overlays, so the panel fade darkens those
    // overlays as well as the box text.
    auto panelVeil = [&]
    {
        if (panelFade > 0.0f)
            g.fillAll (juce::Colours::black.withAlpha (std::min (panelFade, 1.0f)));
    };
    panelVeil();

    auto drawLogo = [&] (float alpha)
    {
        g.setOpacity (std::min (alpha, 1.0f));
        // The logo fits the top 37% of the view, centred, and is never drawn larger than its 232
        // pixels.
        g.drawImageWithin (dropLogoImage(), 0, 0, width, juce::roundToInt (0.37f * H),
                           juce::RectanglePlacement::centred |
                               juce::RectanglePlacement::onlyReduceInSize);
    };

    // Each drop overlay whitens the whole view with its own fade before drawing its text and the
    // logo.
    if (dropUpdateNumber > 100 && dropUpdateAlpha > 0.0f)
    {
        g.fillAll (juce::Colours::white.withAlpha (std::min (dropUpdateAlpha, 1.0f)));
        g.setColour (juce::Colours::black);
        g.setFont (makeEditorFont ("Impact", 0.13f * H, juce::Font::italic));
        g.drawText (updateHintText (dropUpdateNumber), getLocalBounds(),
                    juce::Justification::centred, true);
        drawLogo (dropUpdateAlpha);
    }

    if (dropPackShown && dropPackAlpha > 0.0f)
    {
        g.fillAll (juce::Colours::white.withAlpha (std::min (dropPackAlpha, 1.0f)));
        g.setColour (juce::Colours::black);
        g.setFont (makeEditorFont ("Impact", 0.13f * H, juce::Font::italic));
        g.drawFittedText ("Drop to Install Preset Pack:\n" + dropPackName,
                          {0, height / 2, width, height / 6}, juce::Justification::centred, 2);
        drawLogo (dropPackAlpha);
    }

    // The index is checked against the number of help texts before it is used.
    if (optionHelpAlpha > 0.0f && shownOption >= 0 &&
        shownOption < (int)(sizeof (optionHelpTexts) / sizeof (optionHelpTexts[0])))
    {
        g.setColour (juce::Colours::white.withAlpha (std::min (optionHelpAlpha, 1.0f)));
        g.setFont (makeEditorFont ("Arial", 0.04f * H, juce::Font::italic));
        g.drawFittedText (optionHelpTexts[shownOption], {0, 0, width, height / 3},
                          juce::Justification::centred, 4);
    }

    panelVeil();
}
