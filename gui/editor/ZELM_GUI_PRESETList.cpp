// The preset bar's list of presets on disk and its pack import.

#include "gui/editor/ZELM_GUI_PRESET.h"

#include "base/BoundedFile.h"
#include "base/DataFolders.h"
#include "base/SoundText.h"
#include "gui/DialogLayer.h"
#include "gui/FileIdentity.h"
#include "gui/PresetItemText.h"
#include "processor/PresetFiles.h"
#include "processor/PresetPacks.h"

#include <algorithm>
#include <set>

namespace
{
/** The file's text, or empty when it is unreadable, no regular file or far larger than any
    preset. */
juce::String presetText (const juce::File& file)
{
    juce::String text;
    (void)BoundedFile::readText (file, maxPresetFileBytes, text);
    return text;
}

/** Adds every "*.txt" file below `folder` to `files`, depth first in the order the folders list
    their entries, skipping hidden files and folders, as JUCE's recursive directory iterator does.
    Links are followed, but a folder already walked (its identity is in `walked`) is not entered
    again: links back into the tree would otherwise make the walk endless. A folder is known by
    where the system resolves it, not by a path worked out from the links' texts: only that tells
    every spelling of one folder from another folder. A folder the system cannot resolve (a ring
    of links, say) has nothing to list.
    A folder that the system gives no identity for is entered all the same: the system may still
    let it be listed (a network share can refuse every form of a folder's name). Whether the walk
    was there before cannot be known, but only a link can lead back: of the links without an
    identity, the walk follows one at most on its way down (`throughUnknownLink` says whether it
    already has), so that one leading back up lists a folder once more instead of for ever. */
void findPresetFiles (const juce::File& folder, std::set<FileIdentity>& walked,
                      bool throughUnknownLink, juce::Array<juce::File>& files)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*",
                                                            juce::File::findFilesAndDirectories |
                                                                juce::File::ignoreHiddenFiles))
    {
        const auto file = entry.getFile();
        if (entry.isDirectory())
        {
            if (const auto identity = FileIdentity::of (file))
            {
                if (walked.insert (*identity).second)
                    findPresetFiles (file, walked, throughUnknownLink, files);
            }
            else if (! file.isSymbolicLink())
            {
                findPresetFiles (file, walked, throughUnknownLink, files);
            }
            else if (! throughUnknownLink)
            {
                findPresetFiles (file, walked, true, files);
            }
        }
        else if (file.getFileName().matchesWildcard ("*.txt",
                                                     ! juce::File::areFileNamesCaseSensitive()))
        {
            files.add (file);
        }
    }
}
} // namespace

juce::String presetFileTag (const juce::String& text, const juce::String& name)
{
    if (! text.containsChar ('(') || ! text.containsChar (')'))
        return {};
    if (name.containsChar ('(') && text.endsWith (name))
    {
        // The trailer repeats the name before any tag; where the name is the whole trailer, its
        // last "(" is the name's own. A name said more than once ends in a mark put after it.
        const int end = text.lastIndexOf (":END");
        const auto trailer = end >= 0 ? text.substring (end + 4) : juce::String();
        const int times = trailer.length() / name.length();
        if (times < 2 || trailer != juce::String::repeatedString (name, times))
            return {};
    }
    return text.substring (text.lastIndexOfChar ('('));
}

bool ZELM_GUI_PRESET::rebuildPresetList (const juce::String& nameToSelect)
{
    auto& selector = *presetSelector;
    selector.clearItems();

    const auto folder = getPresetsFolder();
    const auto mark = rackName + "_PRESET";

    juce::Array<juce::File> found;
    {
        std::set<FileIdentity> walked;
        if (const auto identity = FileIdentity::of (folder))
            walked.insert (*identity);
        findPresetFiles (folder, walked, false, found);
    }

    juce::File initFile;
    juce::Array<juce::File> paths;
    for (const auto& file : found)
    {
        if (file.getFileNameWithoutExtension().equalsIgnoreCase (initPresetName))
            initFile = file;
        else
            paths.add (file);
    }

    std::stable_sort (
        paths.begin(), paths.end(),
        [] (const juce::File& a, const juce::File& b)
        { return PresetItemText::comparePresetKeys (a.getFileName(), b.getFileName()); });
    if (initFile != juce::File())
        paths.insert (0, initFile);

    // The name is the path of the preset that was loaded: the item of that very path is the one
    // meant, whatever other presets share its name. A restored name was made sound before it was
    // saved: where no path is the name itself, the item whose path reads as the name once made
    // sound is meant. A name saved on another machine may match no path here; then what follows
    // its last "/" is a file name, and the last preset of that name is taken (a category, or the
    // folders of a preset that lies deeper, only says where it was).
    // Files whose names differ only in bytes that decode to nothing read alike once made sound:
    // a sound name that reads as several of them stands for none more than for another, and
    // taking one would show, and let the star mark, a file that may never have been loaded.
    const auto soundName = SoundText::of (nameToSelect);
    const auto target = PresetItemText::afterLastSlash (soundName);
    int index = 0;
    int exact = -1;
    int byPath = -1;
    bool pathsReadAlike = false;
    int byName = -1;
    juce::String byNameFile;
    bool namesReadAlike = false;
    for (const auto& file : paths)
    {
        const auto text = presetText (file);
        if (! text.startsWith (mark))
            continue; // not a preset of this rack

        const auto name = file.getFileNameWithoutExtension();
        // The path below the Presets folder, with "/" between folders: a preset deeper than one
        // folder keeps its whole relative path, so loading finds it where it is. Only the
        // system's separator stands between folders: outside Windows a "\" is part of a name.
        const auto relative =
            file.getRelativePathFrom (folder).replace (juce::File::getSeparatorString(), "/");
        juce::String itemText;
        if (relative.containsChar ('/'))
        {
            const auto category = relative.upToFirstOccurrenceOf ("/", false, false);
            itemText = relative.upToLastOccurrenceOf ("/", true, false);
            // The category's entry stands for this very file, not for its name.
            selector.addPresetToCategory (category,
                                          folder.getChildFile (category).getFullPathName() +
                                              juce::File::getSeparatorString(),
                                          name, itemText + name);
        }
        // The item keeps the path it stands for: its text alone cannot tell a "(" of the name
        // from the tag's.
        selector.addPresetItem (itemText + name, presetFileTag (text, name));

        if (nameToSelect.isNotEmpty())
        {
            if (exact < 0 && itemText + name == nameToSelect)
                exact = index;
            const auto soundFileName = SoundText::of (name);
            if (SoundText::of (itemText) + soundFileName == soundName)
            {
                if (byPath >= 0)
                    pathsReadAlike = true;
                else
                    byPath = index;
            }
            if (target == soundFileName)
            {
                if (byName >= 0 && name != byNameFile)
                    namesReadAlike = true;
                byName = index;
                byNameFile = name;
            }
        }
        ++index;
    }

    if (exact < 0 && (byPath >= 0 ? pathsReadAlike : namesReadAlike))
    {
        selector.showUnlistedName (PresetItemText::afterLastSlash (nameToSelect));
        return false;
    }
    const int selected = exact >= 0 ? exact : (byPath >= 0 ? byPath : byName);

    if (selected != -1)
        selector.setSelectedIndex (selected);
    selector.repaint();
    return selected != -1;
}

void ZELM_GUI_PRESET::showRackPreset()
{
    // New files shift the items: the index kept would select whatever file now sits there.
    if (rackPresetName.isEmpty())
    {
        rebuildPresetList();
        return;
    }
    selectListedOrShowName (rackPresetName);
    favourite = presetSelector->isItemInCategory (presetSelector->getSelectedIndex(), 2);
    repaint();
}

bool ZELM_GUI_PRESET::selectListedOrShowName (const juce::String& name)
{
    // The index kept by an unsuccessful search would point at whatever preset sits there now.
    if (rebuildPresetList (name))
        return true;
    presetSelector->showUnlistedName (PresetItemText::afterLastSlash (name));
    return false;
}

void ZELM_GUI_PRESET::showLoadedPreset (const juce::String& name, bool edited)
{
    rackPresetName = name;
    selectListedOrShowName (name);
    favourite = presetSelector->isItemInCategory (presetSelector->getSelectedIndex(), 2);
    setEditedMark (edited);
    repaint();
}

void ZELM_GUI_PRESET::showSavedPreset (const juce::String& name)
{
    // A listed preset keeps the star its save left; a saved file the list cannot find (a hidden
    // name, say) is shown by its name alone, and no file's mark is shown.
    rackPresetName = name;
    if (selectListedOrShowName (name))
        return;
    favourite = false;
    repaint();
}

void ZELM_GUI_PRESET::importPresetPack (const juce::String& path)
{
    const auto result = ::importPresetPack (path);
    switch (result.outcome)
    {
    case PresetPackImport::Outcome::nothingToImport:
        return;
    case PresetPackImport::Outcome::imported:
        showRackPreset();
        DialogLayer::current().showMessage (*this, result.title, result.message);
        showRackPreset();
        return;
    case PresetPackImport::Outcome::notAPack:
    case PresetPackImport::Outcome::failed:
        DialogLayer::current().showMessage (*this, result.title, result.message);
        return;
    }
}
