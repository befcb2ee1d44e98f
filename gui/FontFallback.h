#pragma once

#include <juce_graphics/juce_graphics.h>

/** The one place the editor turns a wanted typeface into a font this machine can draw: the named
    family when it is installed, else the first installed of a short list of plain sans faces,
    else JUCE's default sans-serif. Message thread. */
juce::Font makeEditorFont (const juce::String& wantedFamily, float height, int styleFlags = 0);

/** The family makeEditorFont settles on for the wanted one. */
juce::String resolveFontFamily (const juce::String& wantedFamily);
