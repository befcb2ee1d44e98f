/*
 * Saves and loads single shapes as binary XML chunks and locates the shape folders. writeShapeFile
 * wraps a shape in a "OneShape" root. writeBinaryXmlFile writes the chunk to a temporary file that
 * replaces the target only after every write has succeeded. loadShapeFile reads a size-bounded
 * file, checks the chunk header and root tag, and parses the first child. The ShapeGenerator
 * methods check the index and delegate, and the clipboard ones write to Clipboard.xml in the
 * shapes folder.
 */
#include "shapegen/ShapeFile.h"

#include "base/BoundedFile.h"
#include "base/DataFolders.h"
#include "base/OutsideXml.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeXml.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <limits>

namespace
{
constexpr int maxXmlDepth = 64;

juce::Result failure (const juce::File& file, const juce::String& why)
{
    return juce::Result::fail ("Couldn't save \"" + file.getFileName() + "\": " + why);
}
} // namespace

std::unique_ptr<juce::XmlElement> readBinaryXmlChunk (const void* data, size_t size,
                                                      OutsideXml::OutOfRangeReferences references)
{
    // A chunk needs more than its 8 header bytes, and the upper bound keeps every size within int
    // range.
    if (data == nullptr || size <= 8 ||
        size > static_cast<size_t> (std::numeric_limits<int>::max() - 16))
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    // The payload length is read little-endian from the four bytes after the first four. A
    // negative value becomes huge as size_t and is refused too; for example, size 100 allows a
    // length of at most 92.
    const auto declared = juce::ByteOrder::littleEndianInt (bytes + 4);
    // A chunk cut short would load as part of a document: refuse it whole instead.
    if (static_cast<size_t> (declared) > size - 8)
        return nullptr;

    // Text that is not UTF-8, declares a document type or entities, or nests deeper than any
    // document of ours is refused there.
    return OutsideXml::parseBinaryChunk (data, size, maxXmlDepth, references);
}

juce::Result writeBinaryXmlFile (const juce::XmlElement& xml, const juce::File& file)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (xml, chunk);

    if (file.isDirectory())
        return failure (file, "a folder has that name.");
    if (! file.getParentDirectory().isDirectory())
        return failure (file, "its folder does not exist.");

    // Writing to a temporary beside the target leaves the old file untouched when any step fails.
    const juce::TemporaryFile temp (file);
    {
        // The inner scope closes the stream before the temporary replaces the target.
        juce::FileOutputStream out (temp.getFile(), 32768);
        if (out.failedToOpen())
            return failure (file, "the folder is not writable.");
        if (! out.write (chunk.getData(), chunk.getSize()))
            return failure (file, "writing failed.");
        out.flush();
        if (out.getStatus().failed())
            return failure (file, out.getStatus().getErrorMessage());
    }

    if (! temp.overwriteTargetFileWithTemporary())
        return failure (file, "the old file cannot be replaced.");
    return juce::Result::ok();
}

juce::Result writeShapeFile (const Shape& shape, const juce::File& file)
{
    // loadShapeFile expects this root tag and reads its first child.
    juce::XmlElement root ("OneShape");
    (void)writeShapeElement (root, shape, "Shape");
    return writeBinaryXmlFile (root, file);
}

std::unique_ptr<Shape> loadShapeFile (const juce::File& file)
{
    // Missing, too large, or no regular file: no shape.
    juce::MemoryBlock data;
    if (! BoundedFile::read (file, maxShapeFileBytes, data).wasOk())
        return nullptr;

    const auto root = readBinaryXmlChunk (data.getData(), data.getSize());
    if (root == nullptr || ! root->hasTagName ("OneShape"))
        return nullptr;
    return readShape (root->getFirstChildElement());
}

juce::File getClipboardShapeFile()
{
    return getShapesFolder().getChildFile ("Clipboard.xml");
}

std::unique_ptr<Shape> loadClipboardShape()
{
    return loadShapeFile (getClipboardShapeFile());
}

juce::File getShapeLibraryFolder (int generatorMode)
{
    // Modes 2 and 3 have their own folders, and every other mode uses LFO.
    const char* name = generatorMode == 2 ? "SEQ" : generatorMode == 3 ? "ENV" : "LFO";
    // A failure to create the folder is ignored, and the folder is returned either way.
    const auto folder = getShapesFolder().getChildFile (name);
    (void)folder.createDirectory();
    return folder;
}

//==================================================================================================

juce::Result ShapeGenerator::saveShapeFile (const juce::File& file, int index) const
{
    // The message counts shapes from 1.
    if (index < 0 || index >= shapeCount())
        return juce::Result::fail ("There is no shape " + juce::String (index + 1) + " to save.");
    return writeShapeFile (*shapes[static_cast<size_t> (index)], file);
}

juce::Result ShapeGenerator::saveCurrentShapeFile (const juce::File& file) const
{
    // This check comes first, so currentShapeIndex is never asked for when there are no shapes.
    if (shapes.empty())
        return juce::Result::fail ("There is no shape to save.");
    return saveShapeFile (file, currentShapeIndex());
}

juce::Result ShapeGenerator::copyShapeToClipboard (int index) const
{
    // Every copy overwrites the single clipboard file.
    return saveShapeFile (getClipboardShapeFile(), index);
}

juce::Result ShapeGenerator::copyCurrentShapeToClipboard() const
{
    return saveCurrentShapeFile (getClipboardShapeFile());
}
