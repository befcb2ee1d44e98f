#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

/** The one way XML from outside (host state chunks, preset files, update documents, shape files)
    reaches JUCE's parser. JUCE's parser expands the entities of a document type declaration
    without any bound (an entity that names itself recurses until the stack is gone) and reads
    external entities from disk; and JUCE's string turns bytes that are not UTF-8 into other
    characters, "<" among them. None of our documents carries a declaration, and everything we
    write is UTF-8, so documents that do not fit are refused before they are parsed. The five
    predefined entities and numeric character references work as always. Any thread; the checks
    allocate nothing, parsing does. */
namespace OutsideXml
{
/** True when `text` (up to `size` bytes or its first zero byte) is a sequence of complete UTF-8
    characters in their shortest form, up to U+10FFFF: text that JUCE's string holds byte for byte
    as it was written, so the markup the parser meets is the markup the checks here saw. Never
    reads past `size`. */
bool isDecodableUtf8 (const char* text, size_t size) noexcept;

/** True when `text` (up to `size` bytes or its first zero byte) holds a document type or entity
    declaration: "<!DOCTYPE" or "<!ENTITY" (in any case) anywhere outside a closed comment or
    CDATA section, processing instructions and attribute values included. */
bool holdsDeclaration (const char* text, size_t size) noexcept;

/** The root element of the XML `text` (up to `size` bytes or its first zero byte); null when it
    is not decodable UTF-8, holds a declaration or does not parse. */
std::unique_ptr<juce::XmlElement> parse (const char* text, size_t size);

/** `parse` of a whole string. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

/** The root element of a binary XML chunk ("VC2!", a 32-bit little-endian text length, the
    text): the text as JUCE's chunk reader takes it (its declared length, cut to the data), through
    `parse`. Null when the data is no such chunk or `parse` refuses it. Never reads past `size`. */
std::unique_ptr<juce::XmlElement> parseBinaryChunk (const void* data, size_t size);
} // namespace OutsideXml
