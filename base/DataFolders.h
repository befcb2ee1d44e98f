#pragma once

#include <juce_core/juce_core.h>

/** The product's folders under the user's application-data folder.

    Every call builds the path and creates the folder (with any missing parents) when it is not
    there yet; a failure to create is not reported, the path is returned all the same. The shape
    library sits at the maker level so the maker's products share it. Message or audio thread.
*/
juce::File getMakerDataFolder();
juce::File getProductDataFolder();

/** `existedBefore`, when given, is set to false when the folder had to be created. */
juce::File getPresetsFolder (bool* existedBefore = nullptr);
juce::File getPreferencesFolder();
juce::File getShapesFolder();
juce::File getLfoShapesFolder();

/** `existedBefore`, when given, is set to false when the folder had to be created. */
juce::File getUpdatesFolder (bool* existedBefore = nullptr);
