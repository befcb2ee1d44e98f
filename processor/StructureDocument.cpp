#include "processor/StructureDocument.h"

#include "base/BoundedFile.h"
#include "base/OutsideXml.h"
#include "processor/PresetFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <climits>

// Made at build time from resources/DefaultStructure.xml.
extern const char* const builtInStructurePieces[];
extern const std::size_t builtInStructurePieceCount;

namespace
{
bool isCSpace (juce::juce_wchar c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/** C `atoi` without its undefined overflow: blanks, a sign, digits; saturates. */
int leadingInt (const juce::String& text) noexcept
{
    auto p = text.getCharPointer();
    while (isCSpace (*p))
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = *p == '-';
        ++p;
    }

    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        value = value * 10 + (*p - '0');
        if (value > (long long)INT_MAX + 1)
            value = (long long)INT_MAX + 1;
    }
    if (negative)
        return (int)-value;
    return (int)juce::jmin (value, (long long)INT_MAX);
}

} // namespace

namespace StructureDocument
{
int updateNumber (const juce::File& file)
{
    const auto name = file.getFileNameWithoutExtension();
    const auto prefix = juce::String (quellarProductName) + juce::translate ("_UPDATE_");
    if (! name.startsWith (prefix) || name.containsIgnoreCase ("ReadMe"))
        return -1;
    return leadingInt (name.substring (prefix.length()));
}

juce::File chooseUpdate (const juce::File& updatesFolder)
{
    int best = 0;
    juce::File bestFile;
    for (const auto& file : updatesFolder.findChildFiles (juce::File::findFiles, false, "*.txt"))
    {
        const int number = updateNumber (file);
        if (number > best)
        {
            best = number;
            bestFile = file;
        }
    }

    if (best >= firstUpdateNumber && best <= lastUpdateNumber && bestFile.existsAsFile())
        return bestFile;
    return {};
}

juce::String builtInText()
{
    juce::String text;
    text.preallocateBytes (builtInStructurePieceCount * 512 + 1);
    for (std::size_t i = 0; i < builtInStructurePieceCount; ++i)
        text += builtInStructurePieces[i];
    return text;
}

std::unique_ptr<juce::XmlElement> decode (const juce::String& storedText)
{
    juce::MemoryOutputStream binary;
    if (! juce::Base64::convertFromBase64 (binary, storedText))
        return nullptr;

    const size_t size = binary.getDataSize();
    if (size <= 8 || size > (size_t)INT_MAX)
        return nullptr;

    // Text that is not UTF-8, declares a document type or entities, or nests deeper than the
    // limit is refused there.
    return OutsideXml::parseBinaryChunk (binary.getData(), size, maxNestingDepth);
}

std::unique_ptr<juce::XmlElement> readUpdate (const juce::File& file)
{
    juce::String text;
    if (BoundedFile::readText (file, maxUpdateFileSize, text).failed())
        return nullptr;
    auto root = decode (text);
    if (root == nullptr || ! root->hasTagName ("DFX"))
        return nullptr;
    return root;
}

std::unique_ptr<juce::XmlElement> load (const juce::File& updatesFolder)
{
    if (auto root = readUpdate (chooseUpdate (updatesFolder)))
        return root;

    // The built-in document stands in for an update that cannot be used: without it the rack
    // would stay empty and the plug-in would pass everything ungated.
    return decode (builtInText());
}
} // namespace StructureDocument
