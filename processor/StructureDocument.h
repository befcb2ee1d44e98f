#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Structure documents: the rack's built-in document and the update documents of the Updates
    folder that replace it. A document is stored as the standard Base64 text of a binary XML
    chunk ("VC2!", the text length, the UTF-8 XML text, a zero byte). Update documents are outside
    input: their size and nesting are bounded and their text checked before they are parsed.
    Message thread. */
namespace StructureDocument
{
/** Update files larger than this count as unreadable. */
constexpr juce::int64 maxUpdateFileSize = 2 * 1024 * 1024;

/** Documents that nest elements deeper than this do not decode. */
constexpr int maxNestingDepth = 32;

/** Lowest and highest update number that replaces the built-in document. */
constexpr int firstUpdateNumber = 101;
constexpr int lastUpdateNumber = 199;

/** The number of an update file: the leading number (as C `atoi` reads it, 0 without digits)
    after "QORV Quellar_UPDATE_" in the name without extension; -1 when the name does not start
    with that prefix (case-sensitive) or contains "ReadMe" (any case). */
int updateNumber (const juce::File& file);

/** The update document that replaces the built-in one: among the folder's ".txt" files (not
    recursive) the one with the highest update number, the first found on a tie, provided that
    number lies in 101..199. Otherwise (none, or a highest number outside that range even when
    lower valid ones exist) a default `juce::File`: use the built-in document. */
juce::File chooseUpdate (const juce::File& updatesFolder);

/** The built-in document in its stored form. */
juce::String builtInText();

/** The root element of a stored document; null when the text is not Base64, the data is no
    binary XML chunk, the XML is not UTF-8, declares a document type or entities, does not parse
    or nests deeper than `maxNestingDepth`. */
std::unique_ptr<juce::XmlElement> decode (const juce::String& storedText);

/** The root element of an update file as the rack takes it: null when the file is larger than
    `maxUpdateFileSize`, cannot be read, does not decode or has a root other than "DFX". */
std::unique_ptr<juce::XmlElement> readUpdate (const juce::File& file);

/** The document the rack reads: the chosen update document when it can be read, decodes and
    has the root "DFX"; otherwise the built-in document. */
std::unique_ptr<juce::XmlElement> load (const juce::File& updatesFolder);
} // namespace StructureDocument
