#include "gui/CategoryIcon.h"

juce::Image makeCategoryIcon()
{
    juce::Image icon (juce::Image::ARGB, 64, 64, true);
    juce::Graphics g (icon);
    g.setColour (juce::Colours::white);

    // A box seen slightly from above: its front, its lid and the lid's far edge.
    const float stroke = 3.0f;
    juce::Path box;
    box.addRectangle (8.0f, 24.0f, 40.0f, 32.0f);
    box.startNewSubPath (8.0f, 24.0f);
    box.lineTo (18.0f, 12.0f);
    box.lineTo (58.0f, 12.0f);
    box.lineTo (48.0f, 24.0f);
    box.startNewSubPath (58.0f, 12.0f);
    box.lineTo (58.0f, 44.0f);
    box.lineTo (48.0f, 56.0f);
    g.strokePath (box, juce::PathStrokeType (stroke, juce::PathStrokeType::mitered));
    return icon;
}
