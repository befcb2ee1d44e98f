/*
 * Buttons of the editor's properties panel, driven by per-type tables. commandTable gives each
 * type's commands and iconTable its icon cell. behaviourOf sorts the types into four behaviours,
 * and press uses that behaviour to choose the command from the current state, move the state on
 * and post the command to the parent. paint draws the face as a rounded rectangle or a
 * double-ringed circle and adds the caption. It then draws either a cell of the shared icon sheet
 * or, for types without the icon layout, a vector figure drawn by paintDrawing.
 */
#include "gui/shapeeditor/ZELM_SG_EDITOR_BUTTON.h"

#include "gui/FontFallback.h"

namespace
{
struct Commands
{
    int first;
    int second; // off command of a toggle, right-button variant of a momentary button, else 0
};

// Indexed by type. Type 10 holds zeros because press chooses its three codes in the threeState
// branch without reading this table.
constexpr Commands commandTable[ZELM_SG_EDITOR_BUTTON::typeCount] = {
    {5005, 0},    {5006, 0},    {5007, 0},    {5008, 0},    {5060, 5061}, {5009, 0},
    {5011, 5012}, {5013, 5014}, {5017, 5018}, {5015, 5016}, {0, 0},       {5044, 0},
    {5045, 0},    {5046, 0},    {5047, 0},    {5030, 0},    {5033, 0},    {5031, 5032},
    {5034, 0},    {5039, 0},    {5054, 0},    {5048, 0},    {5049, 0},    {5036, 0},
    {5035, 0},    {5037, 0},    {5038, 0},    {5040, 0},    {5053, 0},    {5050, 0}};

// -1 means no icon. Type 3 has the icon layout but no cell, so it keeps the narrowed caption area
// and shows only its "+".
constexpr int iconTable[ZELM_SG_EDITOR_BUTTON::typeCount] = {3,  1,  2,  -1, -1, 11, 7,  5,  4,  6,
                                                             -1, -1, -1, -1, -1, 19, 18, 12, 13, -1,
                                                             -1, 8,  9,  10, 11, 14, 15, 16, 17, 0};

// The down face colour; paintDrawing also uses it to punch pips out of a down button's ink square.
const juce::Colour pressedFace (0xffc1c0cc);
const juce::Colour upFace (0xff2d3237);
} // namespace

ZELM_SG_EDITOR_BUTTON::ZELM_SG_EDITOR_BUTTON (int typeToUse)
    : type (juce::jlimit (0, typeCount - 1, typeToUse)), iconIndex (iconCellOf (type))
{
    setSize (600, 400);
}

ZELM_SG_EDITOR_BUTTON::Behaviour ZELM_SG_EDITOR_BUTTON::behaviourOf (int t) noexcept
{
    // Types 0–3 and 5 latch, types 4, 6 and 8 toggle, type 10 cycles, and every other type (7, 9
    // and 11–29) is momentary.
    if (t <= 3 || t == 5)
        return Behaviour::latching;
    if (t == 4 || t == 6 || t == 8)
        return Behaviour::toggle;
    if (t == 10)
        return Behaviour::threeState;
    return Behaviour::momentary;
}

int ZELM_SG_EDITOR_BUTTON::iconCellOf (int t) noexcept
{
    return t >= 0 && t < typeCount ? iconTable[t] : -1;
}

bool ZELM_SG_EDITOR_BUTTON::hasIconLayout() const noexcept
{
    // The icon layout covers types 0–3, 5–9, 15–18 and 21–29; all other types draw their figure
    // with paintDrawing.
    return (type >= 0 && type <= 3) || (type >= 5 && type <= 9) || (type >= 15 && type <= 18) ||
           (type >= 21 && type <= 29);
}

void ZELM_SG_EDITOR_BUTTON::post (int code)
{
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (code);
}

int ZELM_SG_EDITOR_BUTTON::press (bool rightButton)
{
    const auto commands = commandTable[type];
    int code = 0;
    switch (behaviourOf (type))
    {
    case Behaviour::latching:
        code = commands.first;
        state = 1;
        break;
    case Behaviour::toggle:
        // The current state chooses the command before the state flips. For type 6, a press from
        // state 0 posts 5011 and leaves state 1; the next press posts 5012 and returns to 0.
        code = state == 0 ? commands.first : commands.second;
        state = state == 0 ? 1 : 0;
        break;
    case Behaviour::threeState:
        // The cycle goes 0→1 (posts 5056), 1→2 (posts 5057), 2→0 (posts 5055). Any other state,
        // for example one set through setState, posts 5055 and returns to 0.
        code = state == 0 ? 5056 : (state == 1 ? 5057 : 5055);
        state = state == 0 ? 1 : (state == 1 ? 2 : 0);
        break;
    case Behaviour::momentary:
        // A right press uses the second command only where the table has one. Type 7 right-pressed
        // posts 5014 and left-pressed posts 5013; type 11 posts 5044 either way.
        code = rightButton && commands.second != 0 ? commands.second : commands.first;
        state = 1;
        break;
    }
    post (code);
    repaint();
    return code;
}

void ZELM_SG_EDITOR_BUTTON::release()
{
    // Only momentary buttons spring back here; latching and toggle states change only through
    // press or setState.
    if (behaviourOf (type) != Behaviour::momentary)
        return;
    state = 0;
    repaint();
}

void ZELM_SG_EDITOR_BUTTON::enter()
{
    // Types 11–24 post 5022 and types 25–26 post 5023; every type then posts 5025.
    if (type >= 11 && type <= 24)
        post (5022);
    else if (type == 25 || type == 26)
        post (5023);
    post (5025);
    hovered = true;
    repaint();
}

void ZELM_SG_EDITOR_BUTTON::exit()
{
    post (5024);
    post (5025);
    hovered = false;
    repaint();
}

void ZELM_SG_EDITOR_BUTTON::mouseDown (const juce::MouseEvent& e)
{
    press (e.mods.isRightButtonDown());
}

void ZELM_SG_EDITOR_BUTTON::mouseUp (const juce::MouseEvent&)
{
    release();
}

void ZELM_SG_EDITOR_BUTTON::mouseEnter (const juce::MouseEvent&)
{
    enter();
}

void ZELM_SG_EDITOR_BUTTON::mouseExit (const juce::MouseEvent&)
{
    exit();
}

void ZELM_SG_EDITOR_BUTTON::setState (int newState)
{
    if (newState == state)
        return;
    state = newState;
    repaint();
}

void ZELM_SG_EDITOR_BUTTON::setNumber (int newNumber)
{
    number = newNumber;
    repaint();
}

juce::Colour ZELM_SG_EDITOR_BUTTON::getFaceColour() const noexcept
{
    // Only type 5 takes its lit face from the colour set by setLitColour; every other down button
    // uses the fixed pressed face.
    if (state >= 1)
        return type == 5 ? baseColour.brighter (1.5f) : pressedFace;
    return upFace;
}

juce::String ZELM_SG_EDITOR_BUTTON::getCaption() const
{
    switch (type)
    {
    case 0:
        return juce::translate ("Points");
    case 3:
        return juce::translate ("+");
    case 5:
        return juce::translate ("Select & Rate");
    case 6:
        return juce::translate ("Snap");
    case 7:
    case 9:
        // Types 7 and 9 show their number, which starts at 16.
        return juce::String (number);
    case 10:
        // Type 10 reads "Linear" only in state 2; states 0 and 1 both read "Morph".
        return juce::translate (state == 2 ? "Linear" : "Morph");
    case 27:
        return juce::translate ("Load");
    case 28:
        return juce::translate ("Save");
    case 29:
        return juce::translate ("Capture");
    default:
        return {};
    }
}

void ZELM_SG_EDITOR_BUTTON::paint (juce::Graphics& g)
{
    const float W = (float)getWidth(), H = (float)getHeight();
    if (W < 1.0f || H < 1.0f)
        return;

    // At 600 × 400 this gives a margin m of 20, a face width u of 560 and a face height v of 360.
    const float m = 0.05f * H;
    const float u = juce::jmax (0.0f, W - 0.1f * H);
    const float v = juce::jmax (0.0f, 0.9f * H);
    const bool down = state >= 1;

    g.setFont (makeEditorFont ("Tahoma", 0.34f * H));

    juce::Rectangle<float> captionArea;
    auto justification = juce::Justification::centred;
    if (hasIconLayout() || type == 10)
    {
        // With the icon layout, the caption starts right of the icon square. At v = 360 it begins
        // at x = 282.8 and is 200 wide (u − v).
        captionArea = {m + 0.73f * v, m, juce::jmax (0.0f, u - v), v};
        justification =
            type == 10 ? juce::Justification::centred : juce::Justification::centredRight;
    }
    else
    {
        captionArea = {m, m, u, v};
    }

    // Types 10–26 get nearly round ends, with a radius of 48 % of the height; the other types get
    // 7 %.
    const float corner = type >= 10 && type <= 26 ? 0.48f * H : 0.07f * H;
    const auto face = getFaceColour();
    // When down, the edge takes the face colour and so blends into it; when up, it is white at
    // alpha 0.5, or 0.67 while hovered.
    const auto edge = down ? face : juce::Colours::white.withAlpha (hovered ? 0.67f : 0.5f);

    if (isRound())
    {
        // Round types draw a circle of diameter v centred across the width, with an inner ring at
        // 85 % of the radius.
        const float r = v / 2.0f;
        const float cx = m + u / 2.0f, cy = m + r;
        g.setColour (face);
        g.fillEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r);
        g.setColour (edge);
        g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, 1.2f);
        const float r2 = 0.85f * r;
        g.drawEllipse (cx - r2, cy - r2, 2.0f * r2, 2.0f * r2, 1.2f);
    }
    else
    {
        g.setColour (face);
        g.fillRoundedRectangle (m, m, u, v, corner);
        g.setColour (edge);
        g.drawRoundedRectangle (m, m, u, v, corner, 1.2f);
    }

    const auto ink = down ? juce::Colours::black : juce::Colours::white;
    const auto caption = getCaption();
    if (caption.isNotEmpty())
    {
        g.setColour (ink);
        g.drawText (caption, captionArea.toNearestInt(), justification, true);
    }

    if (hasIconLayout())
    {
        // The icon square is 68 % of v, placed at m + 0.24v, m + 0.16v; at v = 360 that is 245
        // pixels at (106, 78).
        const juce::Rectangle<int> square (
            juce::roundToInt (m + 0.24f * v), juce::roundToInt (m + 0.16f * v),
            juce::roundToInt (0.68f * v), juce::roundToInt (0.68f * v));
        if (iconIndex >= 0)
        {
            // The sheet cell depends on both the icon index and whether the button is down.
            const auto cell = ToolbarIcons::cellArea (iconIndex, down);
            g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
            g.drawImage (getIconSheet(), square.getX(), square.getY(), square.getWidth(),
                         square.getHeight(), cell.getX(), cell.getY(), cell.getWidth(),
                         cell.getHeight());
        }
        // Type 5 also gets an ink outline around its icon square.
        if (type == 5)
        {
            g.setColour (ink);
            g.drawRoundedRectangle (square.toFloat(), corner, 1.2f);
        }
    }
    else
    {
        // paintDrawing draws only for types 4, 10, 11–14, 19 and 20. Other types without the icon
        // layout show just their face and caption.
        paintDrawing (g, ink);
    }
}

void ZELM_SG_EDITOR_BUTTON::paintDrawing (juce::Graphics& g, juce::Colour ink) const
{
    const float W = (float)getWidth(), H = (float)getHeight();
    const bool down = state >= 1;

    if (type == 10)
    {
        // Two circles at 20 % of the width: filled when down, outlined when up.
        const float d = 0.24f * H;
        const float x = 0.2f * W - d / 2.0f;
        g.setColour (ink.withAlpha (down ? 0.5f : 0.3f));
        for (float y : {0.21f * H, 0.57f * H})
        {
            if (down)
                g.fillEllipse (x, y, d, d);
            else
                g.drawEllipse (x, y, d, d, 0.0504f * H);
        }
    }
    else if (type >= 11 && type <= 14)
    {
        const float side = 0.5f * H;
        g.setColour (ink.withAlpha (down ? 0.78f : 0.88f));
        g.fillRoundedRectangle (W / 2.0f - side / 2.0f, H / 2.0f - side / 2.0f, side, side,
                                0.095f * H);
        const float r = 0.043f * H;
        const float left = W / 2.0f - 0.1f * H, right = W / 2.0f + 0.1f * H;
        const float top = H / 2.0f - 0.1175f * H, mid = H / 2.0f, bottom = H / 2.0f + 0.1175f * H;
        std::vector<juce::Point<float>> pips;
        // The pip patterns hold 1, 2, 4 and 6 dots for types 11 to 14.
        if (type == 11)
            pips = {{W / 2.0f, mid}};
        else if (type == 12)
            pips = {{left, top}, {right, bottom}};
        else if (type == 13)
            pips = {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
        else
            pips = {{left, top},  {left, mid},  {left, bottom},
                    {right, top}, {right, mid}, {right, bottom}};
        g.setColour (down ? pressedFace : upFace);
        for (const auto& p : pips)
            g.fillEllipse (p.x - r, p.y - r, 2.0f * r, 2.0f * r);
    }
    else if (type == 19 || type == 20)
    {
        g.setColour (ink.withAlpha (0.58f)); // alpha byte 148
        static constexpr float ks[] = {-0.7f, -0.35f, 0.0f, 0.35f, 0.7f};
        static constexpr float js[] = {-0.5f, 0.1f, -0.3f, 0.2f, 0.3f};
        // Draws five dots at fixed offsets, scaled by xScale and yScale, and joins them with
        // lines. A vertical line of length 2 × reach runs through each dot.
        auto figure = [&] (float centreY, float xScale, float yScale, float reach)
        {
            const float r = 0.043f * H;
            juce::Point<float> previous;
            for (int i = 0; i < 5; ++i)
            {
                const juce::Point<float> p (W / 2.0f + ks[i] * xScale, centreY + js[i] * yScale);
                g.fillEllipse (p.x - r, p.y - r, 2.0f * r, 2.0f * r);
                if (i > 0)
                    g.drawLine ({previous, p}, 1.2f);
                g.drawLine (p.x, centreY - reach, p.x, centreY + reach, 1.2f);
                previous = p;
            }
        };
        if (type == 19)
        {
            figure (H / 2.0f, 0.31f * H, 0.31f * H, 0.248f * H);
        }
        else
        {
            // Type 20 draws two flatter copies of the figure at one third and two thirds of the
            // height, each reaching 80 % of its own vertical scale.
            for (float centreY : {0.33f * H, 0.67f * H})
                figure (centreY, 0.31f * H, 0.17f * H, 0.8f * 0.17f * H);
        }
    }
    else if (type == 4)
    {
        // Type 4 draws a square of side 2a with a peak inside it. A dashed vertical line through
        // its centre overshoots the square by 0.61a, or 0.71a when down.
        const float a = 0.24f * H;
        const float t = 0.16f * a;
        const float x0 = 0.55f * W - a, y0 = 0.55f * H - a;
        g.setColour (ink.withAlpha (0.5f));
        g.drawRect (juce::Rectangle<float> (x0, y0, 2.0f * a, 2.0f * a), t);
        g.drawLine (x0, y0 + 2.0f * a, x0 + a, y0, t);
        g.drawLine (x0 + a, y0, x0 + 2.0f * a, y0 + 2.0f * a, t);
        const float beyond = (down ? 0.71f : 0.61f) * a;
        const float dashes[] = {0.04f * H, 0.044f * H};
        g.drawDashedLine ({x0 + a, y0 - beyond, x0 + a, y0 + 2.0f * a + beyond}, dashes, 2, t);
    }
}

void ZELM_SG_EDITOR_BUTTON::setLitColour (juce::Colour colour)
{
    // An unchanged colour does not repaint.
    if (colour == baseColour)
        return;
    baseColour = colour;
    repaint();
}
