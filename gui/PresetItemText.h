#pragma once

#include <juce_core/juce_core.h>

/** How the preset selector reads its item texts: "folder/name(tag)", where the folder part is
    everything up to the last "/" and the tag three characters in parentheses (a category letter
    "A" to "G", "1" for a user preset, "1" for a favourite). Message thread. */
namespace PresetItemText
{
/** The sort key of a preset name or path: the part after the last "/", cut before its last
    ".txt", with " 0" appended when it ends in no number or in a number worth 0, so "Pad" sorts
    as "Pad 0", before "Pad 1". */
juce::String sortKey (const juce::String& text);

/** True when a sorts before b: their keys compared ignoring case. */
bool comparePresetKeys (const juce::String& a, const juce::String& b);

/** Strips the tag and the folder part from text in place and tells whether the item belongs to
    the category: 0 all, 1 user presets, 2 favourites, 3..9 the letters "A".."G". */
bool isInPresetCategory (juce::String& text, int category);

/** As `isInPresetCategory`, for an item made of a preset's name and the tag that the list put
    after it: only `tag` is read as one, a "(" of the name is the name's own. */
bool isTagInPresetCategory (const juce::String& tag, int category);

/** The item cut before its last "(" (the whole item without one). */
juce::String withoutTag (const juce::String& item);

/** The text after the last "/" (the whole text without one). */
juce::String afterLastSlash (const juce::String& text);

/** The name, as the menus show it, of an item made of a preset's name (its folders joined by
    "/") and the tag that the list put after it: no tag, no folder. Only `tag` is read as one. */
juce::String shownName (const juce::String& name, const juce::String& tag);

/** The tag `tag` (from its "(" on; empty for none) with the favourite mark set or cleared: a tag
    of three characters in parentheses gets its third set to "1" (or "0"), no tag gives "(A01)"
    (or "(A00)"). A tag of any other form can take no mark: the result is empty. */
juce::String withFavouriteMark (const juce::String& tag, bool favourite);

/** What a menu shows for presets of the given names, in order: each name, unless another of them
    has that name too (ignoring case); then its path in `nearPaths`, and where that still reads the
    same as another's, its path in `wholePaths`. The three arrays are of one size. */
juce::StringArray namesToldApart (const juce::StringArray& names,
                                  const juce::StringArray& nearPaths,
                                  const juce::StringArray& wholePaths);
} // namespace PresetItemText
