#pragma once

#include "base/POST_COMMAND.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

/** What the shape strip reads from a preview dragged onto it. */
class ShapeDragSource
{
public:
    virtual ~ShapeDragSource() = default;

    /** The preview carries a whole morph set rather than one shape. */
    virtual bool carriesMorphSet() const = 0;
    /** The GUI command the strip posts when the preview lands on an item. */
    virtual int getDropOnItemCommand() const = 0;
    /** The GUI command the strip posts when the preview lands on empty space. */
    virtual int getDropOnEmptyCommand() const = 0;
};

/** The shadow under a lifted strip item: black at alpha 240 at the top fading to nothing at the
    bottom. */
class ZELM_ARRAY_SHADOW : public juce::Component
{
public:
    ZELM_ARRAY_SHADOW();
    void paint (juce::Graphics& g) override;
    void resized() override {}
};

/** The shape strip: a column of shape previews, top to bottom, each as wide as the strip and
    `width / lengthRatio` high. The strip does not own the previews. It tells the preview under
    the mouse to show its highlight (5202, 5203 to the others), reports presses (5191, right
    button 5192), double-clicks (5193) and entering (5028) to its parent, and lets the user
    reorder the items by dragging one (or holding it for 0.35 s): the lifted item grows and casts
    a shadow while the others glide out of its way; once everything has settled the parent hears
    5190 and reads `newOrder` / `newOrderCount`. Previews dragged onto the strip post their own
    drop commands. Message thread; a 5 ms timer drives the animation. */
class ZELM_ARRAY : public juce::Component,
                   public POST_COMMAND,
                   private juce::Timer,
                   public juce::DragAndDropTarget
{
public:
    /** The slot tables hold this many entries; one is the total, so a strip carries at most 31
        items. */
    static constexpr int slotCount = 32;
    static constexpr int maxItems = slotCount - 1;
    static constexpr float holdSeconds = 0.35f;

    struct StripItem
    {
        juce::Component* component = nullptr;
        int id = 0;
        juce::Rectangle<int> fromBounds, toBounds, currentBounds;
        bool moving = false;
        float progress = 0.0f;
        float lift = 0.0f;
        bool lifted = false;
        float lengthRatio = 1.5f;
    };

    /** Only `liftScale`, the growth of a lifted item per side as a fraction of its size, has an
        effect; the other values are kept for the owners' sake. */
    ZELM_ARRAY (float, float, float, float, float, float, float, float, float liftScale);
    ~ZELM_ARRAY() override;

    /** Appends an item `width / lengthRatio` high below the others and shows it. Refuses (false)
        a strip that is full or a ratio that is not positive. */
    bool addItem (juce::Component* component, float lengthRatio, int id);
    /** Forgets every item; the components stay children until their owner deletes them. */
    void clearItems();
    void measureItems();
    void repaintAll();

    void resized() override;
    void paint (juce::Graphics& g) override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    bool isInterestedInDragSource (const SourceDetails&) override { return true; }
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    /** The mouse and drag-and-drop behaviour at strip positions, without the mouse events. */
    void pointerMoved (juce::Point<int> p);
    void pointerEntered (juce::Point<int> p);
    void pointerExited (juce::Point<int> p);
    void press (juce::Point<int> p, bool rightButton);
    void doubleClick (juce::Point<int> p);
    void dragTo (juce::Point<int> p);
    void release();
    void dragHover (const ShapeDragSource& source, juce::Point<int> p);
    void dragLeft();
    void drop (const ShapeDragSource& source, juce::Point<int> p);

    /** One step of the animation, timed by the editor's millisecond clock. */
    void tick();

    /** The first item whose animated bounds hold the point, -1 for none. */
    int hitTestItem (int x, int y) const noexcept;

    int getNumItems() const noexcept { return (int)items.size(); }
    const StripItem& getItem (int index) const { return *items.at ((size_t)index); }
    float getExtent() const noexcept { return extent; }
    float getTargetExtent() const noexcept { return targetExtent; }
    int getDragIndex() const noexcept { return dragIndex; }
    int getDropSlot() const noexcept { return dropSlot; }
    float getHoverAlpha() const noexcept { return hoverAlpha; }
    bool isDropHintShown() const noexcept { return dropHint; }
    bool areItemsHidden() const noexcept { return itemsHidden; }
    const ZELM_ARRAY_SHADOW& getShadow() const noexcept { return *shadow; }

    /** Results read by the owner: the item under the last press or drag hover (on 5191, 5192)
        and the permutation of the last reorder (on 5190; entry k is the former index of the item
        now at position k). */
    int clickedIndex = -1;
    std::array<int, slotCount> newOrder;
    int newOrderCount = 0;

private:
    void timerCallback() override { tick(); }
    void post (int code);
    void highlight (int index);
    void beginDrag (int index);
    void updateDropSlot (int x, int y);
    bool anyItemBusy() const noexcept;

    std::vector<std::unique_ptr<StripItem>> items;
    float liftScale;
    float extent = 0.0f, targetExtent = 0.0f;
    std::array<juce::Array<int>, slotCount> positions, orders;
    bool reordered = false;
    int dragIndex = -1;
    int pressedIndex = -1;
    bool buttonHeld = false;
    juce::Point<int> downPosition;
    int dropSlot = -1;
    uint32_t lastTick = 0;
    float holdTime = 0.0f;
    float hoverAlpha = 0.0f;
    bool dropHint = false;
    bool itemsHidden = false;
    std::unique_ptr<ZELM_ARRAY_SHADOW> shadow;
};
