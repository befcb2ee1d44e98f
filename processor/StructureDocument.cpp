#include "processor/StructureDocument.h"

#include "base/BoundedFile.h"
#include "base/OutsideXml.h"
#include "processor/PresetFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <climits>
#include <cstring>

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

/** Position just past `end` searched from `from`, or `size` when it is missing. */
size_t skipPast (const char* text, size_t size, size_t from, const char* end) noexcept
{
    const size_t n = std::strlen (end);
    for (size_t i = from; i + n <= size; ++i)
        if (std::memcmp (text + i, end, n) == 0)
            return i + n;
    return size;
}

bool startsWithAt (const char* text, size_t size, size_t at, const char* prefix) noexcept
{
    const size_t n = std::strlen (prefix);
    return at + n <= size && std::memcmp (text + at, prefix, n) == 0;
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

bool nestingWithin (const char* text, size_t size, int maxDepth) noexcept
{
    int depth = 0;
    size_t i = 0;
    while (i < size)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }

        if (startsWithAt (text, size, i, "<!--"))
        {
            i = skipPast (text, size, i + 4, "-->");
        }
        else if (startsWithAt (text, size, i, "<![CDATA["))
        {
            i = skipPast (text, size, i + 9, "]]>");
        }
        else if (startsWithAt (text, size, i, "<?"))
        {
            i = skipPast (text, size, i + 2, "?>");
        }
        else if (startsWithAt (text, size, i, "<!"))
        {
            i = skipPast (text, size, i + 2, ">");
        }
        else if (startsWithAt (text, size, i, "</"))
        {
            depth = juce::jmax (0, depth - 1);
            i = skipPast (text, size, i + 2, ">");
        }
        else
        {
            // An opening tag: up to its '>' outside quoted attribute values.
            char quote = 0;
            size_t j = i + 1;
            for (; j < size; ++j)
            {
                const char c = text[j];
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    break;
                }
            }
            const bool selfClosing = j < size && j > i + 1 && text[j - 1] == '/';
            if (! selfClosing && ++depth > maxDepth)
                return false;
            i = j + 1;
        }
    }
    return true;
}

std::unique_ptr<juce::XmlElement> decode (const juce::String& storedText)
{
    juce::MemoryOutputStream binary;
    if (! juce::Base64::convertFromBase64 (binary, storedText))
        return nullptr;

    const auto* data = static_cast<const char*> (binary.getData());
    const size_t size = binary.getDataSize();
    if (size <= 8 || size > (size_t)INT_MAX)
        return nullptr;

    // Bound the nesting of exactly the text the chunk reader will parse: the parser and the
    // element tree recurse once per level.
    const auto declared = (uint32_t)juce::ByteOrder::littleEndianInt (data + 4);
    const size_t length = juce::jmin ((size_t)declared, size - 8);
    if (! nestingWithin (data + 8, length, maxNestingDepth))
        return nullptr;

    // Text that is not UTF-8, or that declares a document type or entities, is refused there.
    return OutsideXml::parseBinaryChunk (data, size);
}

std::unique_ptr<juce::XmlElement> load (const juce::File& updatesFolder)
{
    const auto update = chooseUpdate (updatesFolder);
    juce::String text;
    if (update != juce::File() && BoundedFile::readText (update, maxUpdateFileSize, text).wasOk())
    {
        auto root = decode (text);
        if (root != nullptr && root->hasTagName ("DFX"))
            return root;
    }

    // The built-in document stands in for an update that cannot be used: without it the rack
    // would stay empty and the plug-in would pass everything ungated.
    return decode (builtInText());
}
} // namespace StructureDocument
