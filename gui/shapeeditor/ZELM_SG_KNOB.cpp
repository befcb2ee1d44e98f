/*
 * A round knob that edits `value` of a KnobModel by vertical drag. A press records the starting
 * value and hides the pointer, and each drag sets the value from the pixel offset since the press.
 * Release puts the pointer back, and a double click restores the default. Beginning, each change
 * and ending post beginMessage, changeMessage or endMessage to the parent as command messages.
 * Paint draws the ring and an arc from `liveValue` according to `style`, and the pointer from
 * `value`. A null model leaves the knob unpainted and changes no value, but the messages are still
 * posted.
 */
#include "gui/shapeeditor/ZELM_SG_KNOB.h"

#include "processor/KnobModel.h"

#include <cmath>

namespace
{
// In JUCE's pie angles (clockwise from twelve o'clock) the scale starts at 1.3π, lower left, and
// runs 1.4π to 2.7π, lower right, so t = 0.5 lands on 2π, straight up.
constexpr float scaleStart = 1.3f * juce::MathConstants<float>::pi;
constexpr float scaleSpan = 1.4f * juce::MathConstants<float>::pi;
// Value change per pixel: 250 pixels of drag cover the whole 0..1 range.
constexpr float pixelStep = 0.004f;

float angleOf (float t) noexcept
{
    return scaleStart + scaleSpan * t;
}

bool nearCentre (float live) noexcept
{
    return std::abs (live - 0.5f) <= 0.002f;
}
} // namespace

ZELM_SG_KNOB::ZELM_SG_KNOB (KnobModel* modelToEdit) : model (modelToEdit)
{
    setSize (512, 512);
}

ZELM_SG_KNOB::~ZELM_SG_KNOB() = default;

bool ZELM_SG_KNOB::hitTest (int x, int y)
{
    if (hideCentre)
        return false;
    const float dx = (float)x - (float)getWidth() / 2.0f;
    const float dy = (float)y - (float)getHeight() / 2.0f;
    // Only a disc of radius 150/512 of the height takes the mouse, 150 px on a 512 px knob; with
    // the centre hidden the knob takes no clicks at all.
    return std::sqrt (dx * dx + dy * dy) < (float)getHeight() * 150.0f / 512.0f;
}

void ZELM_SG_KNOB::post (int message)
{
    // Posted asynchronously, and only when the knob has a parent.
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (message);
}

void ZELM_SG_KNOB::beginEdit()
{
    pressValue = model != nullptr ? model->value : 0.0f;
    pressed = true;
    post (beginMessage);
}

void ZELM_SG_KNOB::dragBy (int dy)
{
    // dy is the whole offset from the press, and dragging up (negative dy) raises the value: from
    // 0.5, dy = -50 gives 0.7.
    const float travel = pixelStep * (float)dy;
    float v = pressValue - travel;
    if (v < 0.0f)
    {
        // Past an end the reference follows the pointer, so the value turns back at once when
        // the direction reverses.
        v = 0.0f;
        // This makes pressValue - travel exactly 0 for the current offset.
        pressValue = travel;
    }
    else
    {
        v = juce::jmin (1.0f, v);
        // For example, press at 0.9 and drag to dy = -50: travel is -0.2, v clamps to 1 and
        // pressValue becomes 0.8, so moving back to dy = -45 gives 0.98 at once.
        if (v == 1.0f)
            pressValue = travel + 1.0f;
        else if (v == 0.0f)
            pressValue = travel;
    }
    if (model != nullptr)
        model->value = v;
    post (changeMessage);
    repaint();
}

void ZELM_SG_KNOB::endEdit()
{
    pressed = false;
    post (endMessage);
    repaint();
}

void ZELM_SG_KNOB::restoreDefault()
{
    if (model != nullptr)
        model->value = model->defaultValue;
    post (changeMessage);
    repaint();
}

void ZELM_SG_KNOB::mouseDown (const juce::MouseEvent& e)
{
    auto source = e.source;
    // Kept so mouseUp can return the pointer here.
    pressScreenPosition = e.getScreenPosition().toFloat();
    // The pointer may travel without limit while the button is held; it is hidden meanwhile.
    source.enableUnboundedMouseMovement (true);
    setMouseCursor (juce::MouseCursor::NoCursor);
    beginEdit();
}

void ZELM_SG_KNOB::mouseDrag (const juce::MouseEvent& e)
{
    // The offset is measured from the press, not from the previous drag event; dragBy rebases
    // pressValue at the ends.
    dragBy (juce::roundToInt (e.position.y - e.mouseDownPosition.y));
}

void ZELM_SG_KNOB::mouseUp (const juce::MouseEvent& e)
{
    auto source = e.source;
    // Ending the unbounded movement puts the pointer back inside the knob where it was last
    // seen, so the return to the press point comes after it.
    source.enableUnboundedMouseMovement (false);
    source.setScreenPosition (pressScreenPosition);
    setMouseCursor (juce::MouseCursor::NormalCursor);
    endEdit();
}

void ZELM_SG_KNOB::mouseDoubleClick (const juce::MouseEvent&)
{
    restoreDefault();
}

void ZELM_SG_KNOB::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void ZELM_SG_KNOB::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

float ZELM_SG_KNOB::getRingRadius() const noexcept
{
    // On a 512 px square knob: (256 - 2) * 0.82 * 0.94 ≈ 195.8.
    return (float)(juce::jmin (getWidth() / 2, getHeight() / 2) - 2) * 0.82f * 0.94f;
}

void ZELM_SG_KNOB::paint (juce::Graphics& g)
{
    const int width = getWidth(), height = getHeight();
    if (width < 1 || height < 1 || model == nullptr)
        return;

    const float w = (float)width, h = (float)height;
    const float cx = w / 2.0f, cy = h / 2.0f;
    const float radius = getRingRadius();
    const float live = model->liveValue;
    const int style = model->style;

    auto pie = [cx, cy] (float side, float from, float to, float inner)
    {
        juce::Path p;
        p.addPieSegment (cx - side / 2.0f, cy - side / 2.0f, side, side, from, to, inner);
        return p;
    };

    // Ring, value arc and outline: only the two arc styles have a back.
    const bool hasBack = style == 0 || style == 1;
    // addPieSegment's last argument is the inner radius as a proportion of the outer, so the ring
    // is a band 40% deep.
    const auto ring = pie (2.16f * radius, scaleStart, scaleStart + scaleSpan, 0.6f);
    if (hasBack)
    {
        g.setColour (juce::Colour (0xff212121));
        g.fillPath (ring);
    }

    const float top = juce::MathConstants<float>::twoPi;
    juce::Path arc;
    bool arcShown = false;
    if (style == 0)
    {
        // Style 0 fills from the scale's start up to the live value.
        arc = pie (2.14f * radius, scaleStart, angleOf (live), 0.64f);
        arcShown = true;
    }
    else if (style == 1)
    {
        // Style 1 fills from the top (0.5) toward the live value on either side. Within 0.002 of
        // the centre it draws a fixed grey mark of ±0.08 radians instead.
        if (nearCentre (live))
        {
            g.setColour (juce::Colour (0xffcacaca));
            g.fillPath (pie (2.14f * radius, top - 0.08f, top + 0.08f, 0.64f));
        }
        else
        {
            arc = pie (2.14f * radius, top, angleOf (live), 0.64f);
            arcShown = true;
        }
    }
    if (arcShown)
    {
        g.setColour (juce::Colour (0xff52a8f1));
        g.fillPath (arc);
    }

    if (hasBack)
    {
        // The ring is closed and stroked with a width of about 0.0194 of the height, roughly 9.9
        // px at 512.
        auto outline = ring;
        outline.closeSubPath();
        g.setColour (juce::Colours::black);
        g.strokePath (outline, juce::PathStrokeType (0.0061f * 3.18f * h));
    }

    if (! hideCentre)
    {
        g.setColour (juce::Colours::black);
        // The centre disc is inset 0.2h on each side; on a square knob its radius is 0.3h, which
        // overlaps the arc's inner edge.
        g.fillEllipse (0.2f * h, 0.2f * h, w - 0.4f * h, h - 0.4f * h);
        g.setColour (juce::Colour (0xff555555));
        g.drawEllipse (0.22f * h, 0.22f * h, w - 0.44f * h, h - 0.44f * h, 1.0f);
        if (glow)
        {
            g.setColour (juce::Colour (0xff4169e1).withAlpha ((juce::uint8)0x36));
            g.fillEllipse (0.22f * w, 0.22f * w, w - 0.44f * w, h - 0.44f * w);
        }

        const float m = (float)(juce::jmin (width, height) / 2 - 2);
        // Subtracting halfPi turns the clockwise-from-up pie angle into the angle cos and sin
        // expect, with y pointing down.
        const float a = angleOf (model->value) - juce::MathConstants<float>::halfPi;
        const float ca = std::cos (a), sa = std::sin (a);
        const juce::Point<float> from (cx + 0.15f * m * ca, cy + 0.15f * m * sa);
        const juce::Point<float> to (cx + 0.46f * m * ca, cy + 0.46f * m * sa);
        const float thickness = 0.05f * h;
        g.setColour (juce::Colour (0xffe7e7e7));
        g.drawLine ({from, to}, thickness);
        // Discs at both ends give the line round caps.
        for (const auto& end : {from, to})
            g.fillEllipse (end.x - thickness / 2.0f, end.y - thickness / 2.0f, thickness,
                           thickness);
    }

    if (arcShown)
    {
        // The arc is filled again at alpha 0x08 after the centre disc, so a faint tint of it lies
        // over the part the disc covers.
        g.setColour (juce::Colour (0x0852a8f1));
        g.fillPath (arc);
    }
}
