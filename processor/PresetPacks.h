#pragma once

#include <juce_core/juce_core.h>

/** Preset packs and content updates: zip archives the user drops on the editor or picks with
    "Load Packs". A pack is extracted into a sub-folder of the Presets folder named after it; an
    update into the Updates folder. Archives are outside input: entries land only inside their
    folder, symbolic links are refused, sizes are capped. Message thread.
*/

/** "QORV Quellar_PACK_": the mark a pack's file name carries. */
juce::String presetPackMark();

/** The pack name of a drag: for exactly one file, not a folder, whose name starts with
    "QORV Quellar_PACK_" and ends with ".zip" (case matters), the text between the two; empty
    otherwise. The editor accepts a pack only when the name has at least 2 characters. */
juce::String isPresetPackFileName (const juce::StringArray& files);

/** The update number of a drag: for exactly one file, not a folder, named "QORV Quellar_UPDATE_"
    + number + anything + ".zip" (case matters) with the number from 101 to 199; else -1. */
int isUpdateFileName (const juce::StringArray& files);

/** What importing a pack did, and the message box the preset bar shows for it. */
struct PresetPackImport
{
    enum class Outcome
    {
        nothingToImport, ///< empty path or no such file: nothing is shown
        notAPack,        ///< the file name lacks the pack mark; the file was never opened
        failed,          ///< refused name or archive, or an entry failed to extract
        imported         ///< every entry extracted (also when there were none)
    };

    Outcome outcome = Outcome::nothingToImport;
    juce::String packName;
    juce::File folder;  ///< where the entries went
    int entryCount = 0; ///< every entry, folders included
    juce::String title;
    juce::String message;
};

/** Imports the pack at `path` into the Presets folder's sub-folder named after it (the file
    name without extension, with every pack mark removed). Pack names "." and ".." and names
    holding a separator are refused; a file that is not a zip archive fails; a pack whose entries
    would land outside its folder is refused before anything is written. Entries extracted before
    a failing one stay. */
PresetPackImport importPresetPack (const juce::String& path);

/** What installing an update did, and the message box the editor shows for it. */
struct UpdateInstall
{
    bool installed = false;
    juce::String title;
    juce::String message;
};

/** Installs the update archive at `path`: its entries are extracted into a fresh work folder
    beside Updates and moved into Updates only when all of them extracted. A read-me named after
    the archive ("<archive name>_ReadMe.txt") becomes the success message and is not installed.
    A file that is not a zip archive, an archive without entries, an entry that would land outside
    the folder, an update document (directly in the archive, numbered 101 to 199) that the rack
    would not take (`StructureDocument::readUpdate`), and any write failure leave Updates as it
    was. */
UpdateInstall installUpdate (const juce::String& path);
