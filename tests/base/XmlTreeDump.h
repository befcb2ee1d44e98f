#pragma once

// What JUCE's XML parser makes of a document, as bytes that compare equal exactly when two parses
// gave the same tree and the same error: shared by the tests and by the program that parses with
// the system's JUCE as it is.

#include <juce_core/juce_core.h>

#include <cstring>
#include <string>
#include <vector>

namespace xmltreedump
{
/** `text`'s bytes after their length: no two different strings run together alike. */
inline void appendBytes (std::string& out, const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    const auto size = std::strlen (bytes);
    out += std::to_string (size) + ":";
    out.append (bytes, size);
}

inline void appendElement (std::string& out, const juce::XmlElement& e)
{
    // A text element is one with no tag name and its text as an attribute.
    out += "<";
    appendBytes (out, e.getTagName());
    for (int i = 0; i < e.getNumAttributes(); ++i)
    {
        out += " ";
        appendBytes (out, e.getAttributeName (i));
        appendBytes (out, e.getAttributeValue (i));
    }
    out += ">";
    for (const auto* child : e.getChildIterator())
        appendElement (out, *child);
    out += "/";
}

/** The tree JUCE's parser builds from `text` (or "no tree") and the error it reports. */
inline std::string dump (const juce::String& text)
{
    juce::XmlDocument document (text);
    const auto root = document.getDocumentElement();
    std::string out;
    if (root != nullptr)
        appendElement (out, *root);
    else
        out += "no tree";
    out += " error ";
    appendBytes (out, document.getLastParseError());
    return out;
}

} // namespace xmltreedump
