#pragma once

#include <juce_core/juce_core.h>

/** The product's folders under the user's application-data folder.

    Every call builds the path and creates the folder (with any missing parents) when it is not
    there yet; a failure to create is not reported, the path is returned all the same. The shape
    library sits at the maker level so the maker's products share it. Message or audio thread.
*/
juce::File getMakerDataFolder();

/** The environment variable that, when it holds an absolute path, replaces the user's
    application-data folder as the root of the tree above (the maker folder goes inside it). It is
    how tests and test hosts keep every file of theirs away from the user's own folders on every
    platform; JUCE takes the application-data folder from HOME on Linux but from the system on
    Windows. */
inline constexpr const char* dataRootVariable = "QUELLAR_DATA_ROOT";

/** The folder the maker folder sits in: the user's application-data folder, or the folder named
    by `dataRootVariable`. */
juce::File getDataRoot();
juce::File getProductDataFolder();

/** `existedBefore`, when given, is set to false when the folder had to be created. */
juce::File getPresetsFolder (bool* existedBefore = nullptr);
juce::File getPreferencesFolder();
juce::File getShapesFolder();
juce::File getLfoShapesFolder();

/** `existedBefore`, when given, is set to false when the folder had to be created. */
juce::File getUpdatesFolder (bool* existedBefore = nullptr);
