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
    predefined entities work as always, and so do numeric character references to characters
    and to UTF-16 surrogates (JUCE's writer writes each half a keyboard handed over as a
    reference of its own, and JUCE's string holds it as it was). A numeric reference that the
    parser turns into a value above U+10FFFF, as it reads its digits and cuts them to 32 bits,
    refuses the document like such bytes would: JUCE's string writes such a value as bytes that
    read back as another character, and then copies them past the end of the buffers it sizes by
    that character; a reader that asks for it gets U+FFFD in its place instead, and never that
    value. (A reference the parser turns into zero it drops, as always.) JUCE's parser
    also recurses once per element level, and so does deleting the tree it builds: every
    document is followed through the parser's own steps first and refused when it would nest
    deeper than its reader allows. Any thread; `isDecodableUtf8` and `holdsDeclaration` allocate
    nothing, the nesting check and parsing do. */
namespace OutsideXml
{
/** True when `text` (up to `size` bytes or its first zero byte) is a sequence of complete UTF-8
    characters in their shortest form, up to U+10FFFF and none of them a surrogate (U+D800 to
    U+DFFF): text that JUCE's string holds byte for byte as it was written, so the markup the
    parser meets is the markup the checks here saw. Never reads past `size`. */
bool isDecodableUtf8 (const char* text, size_t size) noexcept;

/** True when `text` (up to `size` bytes or its first zero byte) holds a document type or entity
    declaration: "<!DOCTYPE" or "<!ENTITY" (in any case) anywhere outside a closed comment or
    CDATA section, processing instructions and attribute values included. */
bool holdsDeclaration (const char* text, size_t size) noexcept;

/** True when JUCE's parser, reading the XML `text` (up to `size` bytes or its first zero byte),
    makes no element deeper than `maxDepth` levels (the root is level 1), whether the document
    then parses or not, and comes to an end. The text is followed through the parser's own steps,
    its leniencies included: a comment or processing instruction inside a tag, "/>" or ">" inside
    attribute values, CDATA sections and comments in content, and an entity reference whose
    unknown name starts with "<" (the parser reads that name as elements). False as well for
    what cannot be followed that far: text that is not decodable UTF-8, a document type
    declaration, text the parser would read past its end or go round in forever. The check
    recurses once per level: keep `maxDepth` small. */
bool nestsWithin (const char* text, size_t size, int maxDepth);

/** What `parse` does with a numeric character reference that the parser decodes to a value above
    U+10FFFF. */
enum class OutOfRangeReferences
{
    /** The document is refused. */
    refuse,
    /** Each such reference reads as U+FFFD, the rest of the document as it is. A name that a
        file system handed over may hold such a character, and earlier saves wrote it: the state
        or preset around it still loads. Refused as before where the parser makes up the text
        that holds the reference (an unknown entity's name, which it reads as elements). */
    replace
};

/** The root element of the XML `text` (up to `size` bytes or its first zero byte); null when it
    is not decodable UTF-8, holds a declaration, does not nest within `maxDepth` levels (see
    `nestsWithin`), holds a numeric character reference the parser decodes to a value above
    U+10FFFF (in an attribute value or content, where the parser decodes references; not in a
    comment or CDATA section) unless `references` says to replace it, or does not parse. */
std::unique_ptr<juce::XmlElement>
parse (const char* text, size_t size, int maxDepth,
       OutOfRangeReferences references = OutOfRangeReferences::refuse);

/** `parse` of a whole string. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text, int maxDepth);

/** The root element of a binary XML chunk ("VC2!", a 32-bit little-endian text length, the
    text): the text as JUCE's chunk reader takes it (its declared length, cut to the data), through
    `parse`. Null when the data is no such chunk or `parse` refuses it. Never reads past `size`. */
std::unique_ptr<juce::XmlElement>
parseBinaryChunk (const void* data, size_t size, int maxDepth,
                  OutOfRangeReferences references = OutOfRangeReferences::refuse);
} // namespace OutsideXml
