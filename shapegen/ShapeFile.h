#pragma once

#include "base/OutsideXml.h"
#include "shapegen/Shape.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

/** Shape files: a JUCE binary XML chunk ("VC2!", 32-bit length, UTF-8 text, terminating zero) of
    a "OneShape" root holding one shape element. The clipboard is such a file, "Clipboard.xml",
    directly in the maker-level Shapes folder. Message thread. */

/** Parses a binary XML chunk from outside (state, preset, shape file). Null when the chunk is
    short, not ours, not UTF-8, declares a document type or entities, does not parse, or nests
    deeper than any document of ours; a numeric reference to a value above U+10FFFF refuses it
    too, or reads as U+FFFD as `references` says (see `OutsideXml::parse`). Never reads past
    `size`. */
std::unique_ptr<juce::XmlElement> readBinaryXmlChunk (
    const void* data, size_t size,
    OutsideXml::OutOfRangeReferences references = OutsideXml::OutOfRangeReferences::refuse);

/** Writes `xml` as a binary XML chunk to `file` through a unique temporary file beside it, which
    replaces the old file only once it is complete. */
[[nodiscard]] juce::Result writeBinaryXmlFile (const juce::XmlElement& xml, const juce::File& file);

/** Writes `shape` as a shape file (a shape without segments writes an empty root, which loads as
    null). */
[[nodiscard]] juce::Result writeShapeFile (const Shape& shape, const juce::File& file);

/** Reads a shape file: null when the file is missing, too large, not a chunk, has a root other
    than "OneShape", or its first child does not read as a shape. */
std::unique_ptr<Shape> loadShapeFile (const juce::File& file);

/** "Clipboard.xml" in the Shapes folder (the folder is created when missing). */
juce::File getClipboardShapeFile();

/** `loadShapeFile` of the clipboard file. */
std::unique_ptr<Shape> loadClipboardShape();

/** The library folder the shape editor saves a generator's shapes into, by its `SG_MODE`: "SEQ"
    for mode 2, "ENV" for mode 3, "LFO" otherwise; created when missing. */
juce::File getShapeLibraryFolder (int generatorMode);

/** Largest shape file we read, far above any real one. */
constexpr juce::int64 maxShapeFileBytes = 16 * 1024 * 1024;
