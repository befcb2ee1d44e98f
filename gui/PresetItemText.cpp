/*
 * Reads and builds preset item texts. The folder part ends at the last slash, and the tag is the
 * first parenthesised text, whose three characters decide the category and the favourite mark.
 * None of these helpers keep state.
 */
#include "gui/PresetItemText.h"

#include <map>

namespace PresetItemText
{
juce::String afterLastSlash (const juce::String& text)
{
    return text.containsChar ('/') ? text.fromLastOccurrenceOf ("/", false, false) : text;
}

juce::String withoutTag (const juce::String& item)
{
    return item.containsChar ('(') ? item.upToLastOccurrenceOf ("(", false, false) : item;
}

juce::String sortKey (const juce::String& text)
{
    auto key = afterLastSlash (text);
    if (key.contains (".txt"))
        key = key.upToLastOccurrenceOf (".txt", false, false);
    if (key.getTrailingIntValue() == 0)
        key << " 0";
    return key;
}

bool comparePresetKeys (const juce::String& a, const juce::String& b)
{
    // Keys are compared as text, not by number, so "Pad 10" sorts before "Pad 2".
    return sortKey (a).compareIgnoreCase (sortKey (b)) < 0;
}

namespace
{
/** The content of the text's first "(...)" (to its end when no ")" follows), with every copy of
    that "(...)" removed from the text. */
juce::String takeTag (juce::String& text)
{
    juce::String tag;
    const int open = text.indexOfChar ('(');
    if (open >= 0)
    {
        // The ")" is searched for only after the "(": "Pad(A01)" gives open 3, close 7 and tag
        // "A01".
        const int close = text.indexOfChar (open + 1, ')');
        tag = close >= 0 ? text.substring (open + 1, close) : text.substring (open + 1);
        text = text.replace ("(" + tag + ")", "", true);
    }
    return tag;
}

bool isTagContentInCategory (const juce::String& tag, int category)
{
    if (category == 0)
        return true;
    // A tag that is not exactly three characters long, an empty one included, belongs only to
    // category 0.
    if (tag.length() != 3)
        return false;
    if (category == 1)
        return tag[1] == '1';
    if (category == 2)
        return tag[2] == '1';
    // Categories 3 to 9 map to the letters A to G, so category 5 needs 'C' as the first character.
    if (category >= 3 && category <= 9)
        return tag[0] == (juce::juce_wchar) ('A' + category - 3);
    return false;
}
} // namespace

bool isInPresetCategory (juce::String& text, int category)
{
    const auto tag = takeTag (text);
    // The folder part is cut only after the tag is removed, so a "/" inside the tag cannot cut the
    // name.
    text = afterLastSlash (text);
    return isTagContentInCategory (tag, category);
}

bool isTagInPresetCategory (const juce::String& tag, int category)
{
    auto text = tag;
    return isTagContentInCategory (takeTag (text), category);
}

juce::String shownName (const juce::String& name, const juce::String& tag)
{
    // Read on the tag alone, the first "(" is the tag's; what the tag holds besides "(...)"
    // stays, as on a whole item whose name holds none.
    auto rest = tag;
    takeTag (rest);
    return afterLastSlash (name + rest);
}

juce::String withFavouriteMark (const juce::String& tag, bool favourite)
{
    if (tag.isEmpty())
        return favourite ? "(A01)" : "(A00)";
    // In a tag such as "(A01)" the ")" sits at index 4. The first three characters "(A0" are kept,
    // and the mark takes the place of the fourth.
    const int close = tag.lastIndexOfChar (')');
    if (close != 4)
        return {};
    return tag.substring (0, 3) + (favourite ? "1" : "0") + ")";
}

juce::StringArray namesToldApart (const juce::StringArray& names,
                                  const juce::StringArray& nearPaths,
                                  const juce::StringArray& wholePaths)
{
    struct IgnoringCase
    {
        bool operator() (const juce::String& a, const juce::String& b) const
        {
            return a.compareIgnoreCase (b) < 0;
        }
    };
    // Counts ignore case, so "Pad" and "pad" count as one shared name.
    std::map<juce::String, int, IgnoringCase> namesUsed;
    for (const auto& name : names)
        ++namesUsed[name];

    juce::StringArray texts;
    std::map<juce::String, int> textsUsed;
    for (int p = 0; p < names.size(); ++p)
    {
        // A name that several files share tells them apart by where they lie.
        const auto text = namesUsed[names[p]] > 1 ? nearPaths[p] : names[p];
        texts.add (text);
        ++textsUsed[text];
    }
    for (int p = 0; p < names.size(); ++p)
        if (namesUsed[names[p]] > 1 && textsUsed[texts[p]] > 1)
            texts.set (p, wholePaths[p]);
    return texts;
}
} // namespace PresetItemText
