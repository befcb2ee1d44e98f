#pragma once

#include "shapegen/Shape.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class ShapeGenerator;

/** The shape library on disk: saved morph sets ("Curve " + date-time + "_" + index + ".xml" in
    the generator mode's folder) and the listing that groups them again. Message thread. */

/** The date-time text of saved shape files, in local time: day, month name, four-digit year,
    hour, minutes and seconds ("13 Dec 2026 3_06_01"), with every ":" turned into "_". */
juce::String makeShapeFileTimeText (juce::Time time);

/** The common start of the names of a morph set saved at `time` into folder: "Curve " + the
    date-time text + "_". A set saved earlier in the same second is never overwritten: the name
    then takes " 2", " 3", ... after the date-time text, so it still ends in "_" + index. */
juce::String makeMorphSetPrefix (const juce::File& folder, juce::Time time);

/** Writes every shape of the generator's morph set as prefix + i + ".xml" into folder; files that
    cannot be written are skipped. Returns the files written. */
juce::Array<juce::File> saveMorphSetFiles (const ShapeGenerator& generator,
                                           const juce::File& folder, juce::Time time);

/** One shape file of a library folder. */
struct ShapeFileEntry
{
    juce::File file;
    juce::String name;            ///< file name without folder and extension
    std::unique_ptr<Shape> shape; ///< null when the file does not read
};

/** The "*.xml" files of folder (not recursive, directories skipped), in listing order. */
std::vector<ShapeFileEntry> scanShapeFiles (const juce::File& folder);

/** Stable sort by segment count, ascending (an unreadable file counts as 0). */
void sortByPointCount (std::vector<ShapeFileEntry>& entries);

/** The morph sets of sorted entries: each starts at a free entry named "..._0" and takes, in the
    order 1 to 9, the free entries named with the same base and that digit. Entry indices. */
std::vector<std::vector<int>> groupMorphSets (const std::vector<ShapeFileEntry>& entries);

/** Built-in library shape i (0 to 11), null outside. */
std::unique_ptr<Shape> makeBuiltInShape (int index);
constexpr int builtInShapeCount = 12;
