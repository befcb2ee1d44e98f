/*
 * A vertical strip of child components stacked top to bottom, each as tall as the strip's width
 * divided by its length ratio, which the user reorders by dragging or by press-and-hold. Mouse and
 * drag-and-drop callbacks funnel into a few pointer methods. These update shared state (items,
 * pressedIndex, dragIndex, dropSlot) and report to the parent through posted command codes.
 * beginDrag precomputes the item order and y offsets for every possible slot, and updateDropSlot
 * and release read those tables. tick advances the hover fade, hold-to-lift, glides and lift
 * scaling from elapsed clock time, and places the shadow under the lifted item.
 */
#include "gui/shapeeditor/ZELM_ARRAY.h"

#include "gui/FontFallback.h"
#include "gui/MillisecondClock.h"

#include <cmath>

ZELM_ARRAY_SHADOW::ZELM_ARRAY_SHADOW()
{
    setSize (200, 100);
}

void ZELM_ARRAY_SHADOW::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (w < 1 || h < 1)
        return;
    // Nearly opaque black at the top fades to transparent just past the bottom: with h = 100 the
    // gradient ends at y = 101.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xf0000000), 0.0f, 0.0f,
                                             juce::Colour (0x00000000), 0.0f,
                                             (float)juce::roundToInt ((float)h * 1.0096f), false));
    g.fillAll();
}

//==================================================================================================
ZELM_ARRAY::ZELM_ARRAY (float, float, float, float, float, float, float, float,
                        float liftScaleToUse)
    : liftScale (liftScaleToUse)
{
    // -1 marks newOrder entries that no reorder has written.
    newOrder.fill (-1);
    // Seeding the clock keeps the first tick's elapsed time small.
    lastTick = MillisecondClock::current().now();
    shadow = std::make_unique<ZELM_ARRAY_SHADOW>();
    addAndMakeVisible (*shadow);
    shadow->setBounds (0, 0, 768, 232);
    setSize (600, 400);
    startTimer (5);
    // Hidden until an item is lifted; tick then gives it its real bounds.
    shadow->setVisible (false);
}

ZELM_ARRAY::~ZELM_ARRAY()
{
    // The timer is stopped first so that no tick runs while items are destroyed.
    stopTimer();
    items.clear();
}

void ZELM_ARRAY::post (int code)
{
    // Without a parent the code is dropped.
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (code);
}

// Also rejects a NaN ratio, because !(r > 0) holds for it as for zero and negatives.
bool ZELM_ARRAY::addItem (juce::Component* component, float lengthRatio, int id)
{
    // The slot tables end with the total, so they hold one item fewer than their entries.
    if (component == nullptr || (int)items.size() >= maxItems || ! (lengthRatio > 0.0f))
        return false;

    // The new item starts at extent, the sum of the existing start heights, so it lands directly
    // below them.
    measureItems();
    addAndMakeVisible (component);
    // Width 200 with ratio 4 gives a height of 50.
    const juce::Rectangle<int> bounds (0, (int)extent, getWidth(),
                                       (int)((float)getWidth() / lengthRatio));
    component->setBounds (bounds);

    auto item = std::make_unique<StripItem>();
    item->component = component;
    item->id = id;
    item->fromBounds = item->toBounds = item->currentBounds = bounds;
    item->lengthRatio = lengthRatio;
    items.push_back (std::move (item));
    return true;
}

void ZELM_ARRAY::clearItems()
{
    items.clear();
    // Indices are reset so that none points past the emptied vector.
    dragIndex = dropSlot = pressedIndex = -1;
    measureItems();
}

void ZELM_ARRAY::measureItems()
{
    extent = 0.0f;
    targetExtent = 0.0f;
    for (const auto& item : items)
    {
        // extent sums the start heights and targetExtent the end heights, so the two differ while
        // glides are in flight.
        extent += (float)item->fromBounds.getHeight();
        targetExtent += (float)item->toBounds.getHeight();
    }
}

void ZELM_ARRAY::repaintAll()
{
    for (const auto& item : items)
        item->component->repaint();
    repaint();
}

void ZELM_ARRAY::resized()
{
    const int width = getWidth();
    if (width < 1 || getHeight() < 1)
        return;
    int y = 0;
    for (const auto& item : items)
    {
        const int height = (int)((float)width / item->lengthRatio);
        const juce::Rectangle<int> bounds (0, y, width, height);
        item->component->setBounds (bounds);
        // Relaying out snaps every glide to its end.
        item->fromBounds = item->toBounds = item->currentBounds = bounds;
        item->component->setVisible (! itemsHidden);
        y += height;
    }
}

void ZELM_ARRAY::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // Nothing is drawn until the drop hint starts fading in.
    if (w < 1 || h < 1 || hoverAlpha <= 0.0f)
        return;
    const auto alpha =
        hoverAlpha >= 1.0f ? (juce::uint8)255 : (juce::uint8)juce::roundToInt (hoverAlpha * 255.0f);
    g.setColour (juce::Colour (0xff808080).withAlpha (alpha));
    g.setFont (makeEditorFont ("Tahoma", (float)w));
    // The glyph fills the bottom square of side w, with a font height equal to the width.
    g.drawText (juce::translate ("+"), juce::Rectangle<int> (0, h - w, w, w),
                juce::Justification::centred, true);
}

int ZELM_ARRAY::hitTestItem (int x, int y) const noexcept
{
    // Hits follow glides through currentBounds but ignore the enlargement from lift; the first
    // match wins.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->currentBounds.contains (x, y))
            return (int)i;
    return -1;
}

void ZELM_ARRAY::highlight (int index)
{
    // With index -1 every item gets 5203.
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->component->postCommandMessage ((int)i == index ? 5202 : 5203);
}

//==================================================================================================
void ZELM_ARRAY::pointerMoved (juce::Point<int> p)
{
    highlight (hitTestItem (p.x, p.y));
}

void ZELM_ARRAY::pointerEntered (juce::Point<int> p)
{
    const int i = hitTestItem (p.x, p.y);
    if (i >= 0)
        highlight (i);
    // 5028 is one of the element hover codes that ToolHints::elementText looks up.
    post (5028);
}

void ZELM_ARRAY::pointerExited (juce::Point<int> p)
{
    const int under = hitTestItem (p.x, p.y);
    // Every item except any still under the exit point gets 5203.
    for (size_t i = 0; i < items.size(); ++i)
        if ((int)i != under)
            items[i]->component->postCommandMessage (5203);
}

void ZELM_ARRAY::press (juce::Point<int> p, bool rightButton)
{
    const int i = hitTestItem (p.x, p.y);
    // An empty spot sets both indices to -1. The hold timer restarts for press-and-hold lifting.
    pressedIndex = clickedIndex = i;
    downPosition = p;
    holdTime = 0.0f;
    buttonHeld = true;
    post (rightButton ? 5192 : 5191);
}

void ZELM_ARRAY::doubleClick (juce::Point<int> p)
{
    if (hitTestItem (p.x, p.y) >= 0)
        post (5193);
}

void ZELM_ARRAY::dragTo (juce::Point<int> p)
{
    // The pointer must move more than a fifth of the pressed item's height, or 5 px with no item
    // pressed: a 50 px item needs 11 px.
    const int threshold = pressedIndex >= 0 && pressedIndex < (int)items.size()
                              ? items[(size_t)pressedIndex]->component->getHeight() / 5
                              : 5;
    if (juce::roundToInt (p.getDistanceFrom (downPosition)) <= threshold)
        return;
    // Testing the press point rather than the current one lifts the item under the button.
    // beginDrag refuses while any item glides or has lift.
    const int i = hitTestItem (downPosition.x, downPosition.y);
    if (i >= 0)
        beginDrag (i);
    if (dragIndex != -1)
        updateDropSlot (p.x, p.y);
}

void ZELM_ARRAY::release()
{
    pressedIndex = -1;
    buttonHeld = false;
    if (dragIndex == -1)
        return;

    // orders[dropSlot][k] is the old index of the item that ends at position k: dragging item 0 of
    // three to slot 2 gives the order 1, 2, 0.
    const auto& order = orders[(size_t)dropSlot];
    std::vector<std::unique_ptr<StripItem>> reorderedItems;
    reorderedItems.reserve (items.size());
    // The records move with their glide state, so each item finishes gliding to its new place.
    for (int k = 0; k < (int)items.size(); ++k)
    {
        const int from = order[k];
        newOrder[(size_t)k] = from;
        reorderedItems.push_back (std::move (items[(size_t)from]));
    }
    newOrderCount = (int)items.size();
    items = std::move (reorderedItems);
    dragIndex = dropSlot = -1;
    // tick posts 5190 once, after every glide and lift has settled.
    reordered = true;
}

bool ZELM_ARRAY::anyItemBusy() const noexcept
{
    for (const auto& item : items)
        if (item->moving || item->lift != 0.0f)
            return true;
    return false;
}

void ZELM_ARRAY::beginDrag (int index)
{
    // Refused while anything glides or has lift; tick retries a held press.
    if (anyItemBusy())
        return;
    dragIndex = dropSlot = index;

    const int count = (int)items.size();
    for (int i = 0; i < count; ++i)
    {
        auto& item = *items[(size_t)i];
        item.lifted = false;
        if (i == index)
        {
            // The lifted item leaves always-on-top and every other item is sent to the back, so
            // the lifted one draws above them.
            item.component->setAlwaysOnTop (false);
            item.lifted = true;
        }
        else
        {
            item.component->toBack();
        }
        // Glides start from where each component actually is.
        item.currentBounds = item.component->getBounds();
    }

    for (auto& table : positions)
        table.clearQuick();
    for (auto& table : orders)
        table.clearQuick();

    // orders[n] lists the items top to bottom with the dragged one at n, and positions[n][i] is
    // item i's y there, with the total at index count. For heights 50, 30, 20, dragging item 0
    // gives slot 1 the order 1, 0, 2, offsets 30, 0, 80 and a total of 100.
    for (int n = 0; n < count; ++n)
    {
        auto& order = orders[(size_t)n];
        for (int i = 0; i < count; ++i)
            if (i != index)
                order.add (i);
        order.insert (n, index);

        auto& offsets = positions[(size_t)n];
        offsets.insertMultiple (0, 0, count + 1);
        int y = 0;
        for (int k = 0; k < count; ++k)
        {
            const int i = order[k];
            offsets.set (i, y);
            y += items[(size_t)i]->fromBounds.getHeight();
        }
        offsets.set (count, y);
    }
}

void ZELM_ARRAY::updateDropSlot (int, int y)
{
    if (dragIndex == -1)
        return;
    const int count = (int)items.size();
    // The dragged item's own slot is the unchanged layout, and y is matched against its bands.
    const auto& unchanged = positions[(size_t)dragIndex];

    int slot = -1;
    if (y >= unchanged[count])
        slot = count - 1;
    else if (y < 0)
        slot = 0;
    else
    {
        // For heights 50, 30, 20, y = 60 falls in item 1's band [50, 80) and picks slot 1.
        for (int i = 0; i < count; ++i)
            if (unchanged[i] <= y && y < unchanged[i + 1])
                slot = i;
        if (slot < 0)
            slot = dragIndex;
    }

    // The same slot starts no new glides.
    if (slot == dropSlot)
        return;
    dropSlot = slot;

    const auto& targets = positions[(size_t)slot];
    for (int i = 0; i < count; ++i)
    {
        auto& item = *items[(size_t)i];
        const int target = targets[i];
        // Only items whose target differs restart their glide, from wherever they are now.
        if (target != item.currentBounds.getY())
        {
            item.fromBounds = item.currentBounds;
            item.toBounds.setY (target);
            item.moving = true;
            item.progress = 0.0f;
        }
    }
}

//==================================================================================================
void ZELM_ARRAY::tick()
{
    const uint32_t now = MillisecondClock::current().now();
    if (items.empty())
    {
        lastTick = now;
        return;
    }
    // Unsigned subtraction keeps dt right across clock wrap-around.
    const float dt = (float)(uint32_t)(now - lastTick) / 1000.0f;
    lastTick = now;

    if (dropHint && hoverAlpha < 1.0f)
    {
        // The hint fades at 5 per second, so a full fade takes 0.2 s.
        hoverAlpha = juce::jlimit (0.0f, 1.0f, hoverAlpha + 5.0f * dt);
        repaint();
    }
    else if (! dropHint && hoverAlpha > 0.0f)
    {
        hoverAlpha = juce::jlimit (0.0f, 1.0f, hoverAlpha - 5.0f * dt);
        repaint();
    }

    if (dragIndex == -1 && buttonHeld)
    {
        holdTime += dt;
        // Holding past holdSeconds without crossing the drag threshold lifts the pressed item.
        if (holdTime > holdSeconds)
        {
            if (pressedIndex >= 0 && pressedIndex < (int)items.size())
                beginDrag (pressedIndex);
            if (dragIndex != -1)
            {
                updateDropSlot (downPosition.x, downPosition.y);
                // Skips the glide step for this tick.
                return;
            }
            // A lift refused while items still glide is retried on the next tick; meanwhile the
            // glides go on, or they would never settle.
        }
    }

    // With no press and nothing moving the strip is idle: the shadow is hidden and a finished
    // reorder is reported once.
    if (pressedIndex < 0 && ! anyItemBusy())
    {
        shadow->setVisible (false);
        if (reordered)
        {
            reordered = false;
            post (5190);
        }
        return;
    }

    for (auto& item : items)
    {
        if (! item->moving)
            continue;
        item->progress += 4.0f * dt;
        if (item->progress >= 1.0f)
        {
            item->progress = 1.0f;
            item->moving = false;
        }
        // Glides last 0.25 s. The lifted item eases by the fourth root, so it is halfway there at
        // progress 0.0625.
        const float p = item->lifted ? std::pow (item->progress, 0.25f) : item->progress;
        item->currentBounds.setY (
            (int)((1.0f - p) * (float)item->fromBounds.getY() + p * (float)item->toBounds.getY()));
    }

    for (auto& item : items)
    {
        if (! item->lifted)
            continue;
        if (dragIndex != -1)
        {
            // Lift rises and falls at 18 per second, about 56 ms end to end; falling to zero
            // clears lifted.
            if (item->lift < 1.0f)
                item->lift = juce::jmin (1.0f, item->lift + 18.0f * dt);
        }
        else if (item->lift > 0.0f)
        {
            item->lift -= 18.0f * dt;
            if (item->lift <= 0.0f)
            {
                item->lift = 0.0f;
                item->lifted = false;
            }
        }
    }
    for (auto& item : items)
    {
        const auto b = item->currentBounds.toFloat();
        // Each side grows by liftScale times the size: width 200, liftScale 0.05 and lift 1 give
        // dx 10 and a width of 220.
        const float dx = b.getWidth() * liftScale * item->lift;
        const float dy = b.getHeight() * liftScale * item->lift;
        item->component->setBounds (
            juce::roundToInt (b.getX() - dx), juce::roundToInt (b.getY() - dy),
            juce::roundToInt (juce::jmax (0.0f, b.getWidth() + 2.0f * dx)),
            juce::roundToInt (juce::jmax (0.0f, b.getHeight() + 2.0f * dy)));
    }

    const int count = (int)items.size();
    for (int i = 0; i < count; ++i)
    {
        const auto& item = *items[(size_t)i];
        if (! item.lifted)
            continue;
        if (item.lift > 0.0f)
        {
            const int slot = dropSlot != -1 ? dropSlot : i;
            // The shadow is thinner in the last slot: width 200 at lift 1 gives 22 px, or 12 px in
            // the last slot.
            const float f = slot < count - 1 ? 0.1f : 0.05f;
            const int width = getWidth();
            shadow->setBounds (0, item.component->getBottom(), width,
                               (int)((float)width * f * item.lift + 2.0f));
            shadow->setVisible (true);
        }
        else
        {
            shadow->setVisible (false);
        }
    }
}

//==================================================================================================
void ZELM_ARRAY::dragHover (const ShapeDragSource& source, juce::Point<int> p)
{
    const int i = hitTestItem (p.x, p.y);
    // A morph-set drag hides every item and shows only the drop hint.
    if (source.carriesMorphSet())
    {
        dropHint = true;
        itemsHidden = true;
        resized();
        return;
    }
    itemsHidden = false;
    resized();
    // Hovering a single shape over an item selects it and posts the same code as a left press.
    if (i >= 0)
    {
        dropHint = false;
        clickedIndex = i;
        post (5191);
    }
    else
    {
        dropHint = true;
    }
}

void ZELM_ARRAY::dragLeft()
{
    dropHint = false;
    if (itemsHidden)
    {
        itemsHidden = false;
        resized();
    }
}

void ZELM_ARRAY::drop (const ShapeDragSource& source, juce::Point<int> p)
{
    const int i = hitTestItem (p.x, p.y);
    if (source.carriesMorphSet())
    {
        // A morph set posts the on-item command wherever it lands.
        post (source.getDropOnItemCommand());
        return;
    }
    dropHint = false;
    post (i >= 0 ? source.getDropOnItemCommand() : source.getDropOnEmptyCommand());
}

//==================================================================================================
namespace
{
const ShapeDragSource* sourceOf (const juce::DragAndDropTarget::SourceDetails& details)
{
    // Null for any other source, so drags not from a ShapeDragSource are ignored by all four
    // handlers.
    return dynamic_cast<const ShapeDragSource*> (details.sourceComponent.get());
}
} // namespace

void ZELM_ARRAY::itemDragEnter (const SourceDetails& details)
{
    if (const auto* source = sourceOf (details))
        dragHover (*source, details.localPosition);
}

void ZELM_ARRAY::itemDragMove (const SourceDetails& details)
{
    // Each move is handled as a fresh enter.
    itemDragEnter (details);
}

void ZELM_ARRAY::itemDragExit (const SourceDetails& details)
{
    if (sourceOf (details) != nullptr)
        dragLeft();
}

void ZELM_ARRAY::itemDropped (const SourceDetails& details)
{
    if (const auto* source = sourceOf (details))
        drop (*source, details.localPosition);
}

void ZELM_ARRAY::mouseMove (const juce::MouseEvent& e)
{
    pointerMoved (e.getPosition());
}

void ZELM_ARRAY::mouseEnter (const juce::MouseEvent& e)
{
    pointerEntered (e.getEventRelativeTo (this).getPosition());
}

void ZELM_ARRAY::mouseExit (const juce::MouseEvent& e)
{
    pointerExited (e.getEventRelativeTo (this).getPosition());
}

void ZELM_ARRAY::mouseDown (const juce::MouseEvent& e)
{
    press (e.getEventRelativeTo (this).getPosition(), e.mods.isRightButtonDown());
}

void ZELM_ARRAY::mouseDoubleClick (const juce::MouseEvent& e)
{
    doubleClick (e.getEventRelativeTo (this).getPosition());
}

void ZELM_ARRAY::mouseDrag (const juce::MouseEvent& e)
{
    dragTo (e.getEventRelativeTo (this).getPosition());
}

void ZELM_ARRAY::mouseUp (const juce::MouseEvent&)
{
    release();
}
