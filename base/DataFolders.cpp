/*
 * Builds the product's data-folder paths from a root and creates each folder along the way. Each
 * getter calls its parent's getter, so asking for the LFO shapes folder makes sure the maker
 * folder, Shapes and LFO exist, in that order. The root is the absolute path held in the
 * environment variable when there is one, else JUCE's application-data folder.
 */
#include "base/DataFolders.h"

namespace
{
// existed is read before the create attempt, so the flag tells whether this call made the folder:
// a missing Presets folder gives false, an existing one true.
juce::File ensureFolder (const juce::File& folder, bool* existedBefore)
{
    const bool existed = folder.isDirectory();
    if (! existed)
        (void)folder.createDirectory(); // a folder we cannot create reads as empty later

    if (existedBefore != nullptr)
        *existedBefore = existed;

    return folder;
}

juce::File child (const juce::File& parent, const char* name, bool* existedBefore = nullptr)
{
    // The name passes through juce::translate, so with a translation loaded the folder's name on
    // disk follows it.
    return ensureFolder (parent.getChildFile (juce::translate (name)), existedBefore);
}
} // namespace

juce::File getDataRoot()
{
    // An empty or relative value is ignored and the user's folder is used instead.
    const auto redirected = juce::SystemStats::getEnvironmentVariable (dataRootVariable, {});
    if (redirected.isNotEmpty() && juce::File::isAbsolutePath (redirected))
        return juce::File (redirected);
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File getMakerDataFolder()
{
    return child (getDataRoot(), "QORV");
}

juce::File getProductDataFolder()
{
    return child (getMakerDataFolder(), "QORV Quellar");
}

juce::File getPresetsFolder (bool* existedBefore)
{
    return child (getProductDataFolder(), "Presets", existedBefore);
}

juce::File getPreferencesFolder()
{
    return child (getProductDataFolder(), "Preferences");
}

juce::File getShapesFolder()
{
    return child (getMakerDataFolder(), "Shapes");
}

juce::File getLfoShapesFolder()
{
    return child (getShapesFolder(), "LFO");
}

juce::File getUpdatesFolder (bool* existedBefore)
{
    return child (getProductDataFolder(), "Updates", existedBefore);
}
