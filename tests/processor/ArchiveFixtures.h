#pragma once

#include "processor/PresetFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

/** Small builders for preset texts and zip archives, including the crafted ones a careful
    reader must refuse. */
namespace fixtures
{
struct Entry
{
    juce::String name;
    juce::MemoryBlock data;
};

inline juce::MemoryBlock bytesOf (const juce::String& text)
{
    return {text.toRawUTF8(), text.getNumBytesAsUTF8()};
}

/** A zip archive in memory with the given entries, deflated at level 9 (0 stores them). */
inline juce::MemoryBlock zipOf (const std::vector<Entry>& entries, int compression = 9)
{
    juce::ZipFile::Builder builder;
    for (const auto& e : entries)
        builder.addEntry (new juce::MemoryInputStream (e.data, false), compression, e.name,
                          juce::Time::getCurrentTime());
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

/** A binary XML chunk of a small "PRESET" element. */
inline juce::MemoryBlock presetChunk (const juce::String& marker = "A")
{
    juce::XmlElement root ("PRESET");
    auto* data = root.createNewChildElement ("Preset_Data");
    data->setAttribute ("SHO", "1");
    data->createNewChildElement ("PR1")->setAttribute ("PA", marker);
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (root, chunk);
    return chunk;
}

inline juce::String header()
{
    return presetFileHeader (quellarProductName);
}

inline juce::String presetText (const juce::MemoryBlock& archive, const juce::String& trailer,
                                const juce::String& head = header())
{
    return head + ":" + juce::Base64::toBase64 (archive.getData(), archive.getSize()) + ":END" +
           trailer;
}

inline juce::MemoryBlock decodeBase64 (const juce::String& text)
{
    juce::MemoryOutputStream out;
    juce::Base64::convertFromBase64 (out, text);
    return out.getMemoryBlock();
}

/** Offset of the first central directory header ("PK\1\2") of an archive. */
inline size_t directoryHeaderOffset (const juce::MemoryBlock& zip)
{
    const auto* b = static_cast<const juce::uint8*> (zip.getData());
    for (size_t i = 0; i + 4 <= zip.getSize(); ++i)
        if (juce::ByteOrder::littleEndianInt (b + i) == 0x02014b50)
            return i;
    return 0;
}

/** The archive with its first entry's declared size changed by `delta`: the data no longer
    matches, as in a damaged or bomb-like entry. */
inline juce::MemoryBlock withDeclaredSizeChanged (juce::MemoryBlock zip, int delta)
{
    auto* b = static_cast<juce::uint8*> (zip.getData());
    const auto at = directoryHeaderOffset (zip) + 24;
    const auto size = juce::ByteOrder::littleEndianInt (b + at) + (juce::uint32)delta;
    for (int i = 0; i < 4; ++i)
        b[at + (size_t)i] = (juce::uint8) (size >> (8 * i));
    return zip;
}

/** A zip archive whose only entry is a symbolic link named `name`, pointing at `linkTarget`:
    the target as the entry's data, marked as a link in its Unix attributes as zip tools write it.
    Built by hand rather than from a real link, which Windows does not let every user make. */
inline juce::MemoryBlock symlinkZip (const juce::File& scratch, const juce::String& name,
                                     const juce::String& linkTarget)
{
    juce::ignoreUnused (scratch);
    juce::ZipFile::Builder builder;
    builder.addEntry (
        new juce::MemoryInputStream (linkTarget.toRawUTF8(), linkTarget.getNumBytesAsUTF8(), true),
        0, name, juce::Time::getCurrentTime());
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    auto zip = out.getMemoryBlock();

    // External attributes (offset 38 of the central directory header): file type 0xA, a link.
    auto* b = static_cast<juce::uint8*> (zip.getData());
    const auto at = directoryHeaderOffset (zip) + 38;
    const juce::uint32 attributes = 0xA1FF0000u;
    for (int i = 0; i < 4; ++i)
        b[at + (size_t)i] = (juce::uint8) (attributes >> (8 * i));
    return zip;
}

inline void writeBytes (const juce::File& file, const juce::MemoryBlock& data)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (data.getData(), data.getSize());
}

/** `relative` ("/" between names) below `folder`, joined as text: getChildFile would read a
    leading "~name" as a user's home folder on Linux. */
inline juce::File plainChild (const juce::File& folder, const juce::String& relative)
{
    const auto separator = juce::File::getSeparatorString();
    return juce::File (folder.getFullPathName() + separator + relative.replace ("/", separator));
}

/** The path of `f` relative to `root`, with "/" between the names on every platform (Windows
    paths have backslashes; on Linux a backslash is part of a name and stays). */
inline std::string relativeName (const juce::File& f, const juce::File& root)
{
    auto name = f.getRelativePathFrom (root);
    if (juce::File::getSeparatorChar() != '/')
        name = name.replaceCharacter (juce::File::getSeparatorChar(), '/');
    return name.toStdString();
}

/** Every file and folder below `root`, as paths relative to it. */
inline std::set<std::string> listTree (const juce::File& root)
{
    std::set<std::string> names;
    for (const auto& f : root.findChildFiles (juce::File::findFilesAndDirectories, true))
        names.insert (relativeName (f, root));
    return names;
}

/** Every file below `root` with its content, to prove nothing else was touched. */
inline std::vector<std::pair<std::string, juce::MemoryBlock>> snapshot (const juce::File& root)
{
    std::vector<std::pair<std::string, juce::MemoryBlock>> files;
    for (const auto& f : root.findChildFiles (juce::File::findFiles, true))
    {
        juce::MemoryBlock data;
        f.loadFileAsData (data);
        files.emplace_back (relativeName (f, root), data);
    }
    std::sort (files.begin(), files.end(),
               [] (const auto& a, const auto& b) { return a.first < b.first; });
    return files;
}

/** True when a name is one of our work files (unique temporary names). */
inline bool isWorkFile (const std::string& name)
{
    return name.find (".quellar-") != std::string::npos;
}
} // namespace fixtures
