#pragma once

#include "gui/shapeeditor/ToolbarIcons.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A tool or operation button of the shape editor's properties panel, one of thirty types
    (0 to 29, the button's index in the panel). A press posts the type's GUI command to the parent
    and moves `state` by the type's behaviour: latching tools stay down until the panel resets
    them, toggles flip between their on and off commands, the morph-mode button cycles three
    states, momentary buttons spring back on release (right-button variants where the type has
    one). Entering posts 5022 (shape operations) or 5023 (copy, paste), then 5025; leaving posts
    5024, then 5025. Message thread. */
class ZELM_SG_EDITOR_BUTTON : public juce::Component
{
public:
    static constexpr int typeCount = 30;

    enum class Behaviour
    {
        latching,
        toggle,
        threeState,
        momentary
    };

    explicit ZELM_SG_EDITOR_BUTTON (int type);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    /** A press (with the right button or not) and a release, as the mouse does them. Returns the
        command posted, 0 for none. */
    int press (bool rightButton);
    void release();
    void enter();
    void exit();

    /** Stores the state and repaints when it changed (the panel's radio group and morph mode). */
    void setState (int newState);
    /** Stores the number the grid-size buttons show and repaints. */
    void setNumber (int newNumber);
    /** The colour a lit block-select button is drawn from; repaints when it changed. */
    void setLitColour (juce::Colour colour);
    juce::Colour getLitColour() const noexcept { return baseColour; }

    int getType() const noexcept { return type; }
    int getState() const noexcept { return state; }
    int getNumber() const noexcept { return number; }
    bool isHovered() const noexcept { return hovered; }
    int getIconIndex() const noexcept { return iconIndex; }

    /** The face colour of the current state. */
    juce::Colour getFaceColour() const noexcept;
    /** The caption shown for the current state, empty for none. */
    juce::String getCaption() const;

    static Behaviour behaviourOf (int type) noexcept;
    /** The type's icon cell, -1 when it has none. */
    static int iconCellOf (int type) noexcept;

    const juce::Image& getIconSheet() const noexcept { return icons->getSheet(); }

private:
    void post (int code);
    bool hasIconLayout() const noexcept;
    bool isRound() const noexcept { return type >= 11 && type <= 26; }
    void paintDrawing (juce::Graphics& g, juce::Colour ink) const;

    const int type;
    int state = 0;
    int number = 16;
    bool hovered = false;
    const int iconIndex;
    juce::Colour baseColour{0xff008000};
    juce::SharedResourcePointer<ToolbarIcons> icons;
};
