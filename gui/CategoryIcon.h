#pragma once

#include <juce_graphics/juce_graphics.h>

/** The 64 x 64 icon of a preset category in the preset menu: a white outline of a box on a
    transparent ground, drawn once. Message thread. */
juce::Image makeCategoryIcon();
