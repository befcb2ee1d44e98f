#include "processor/RestoredEditorState.h"

namespace
{
/** `text` up to its last character that ends within `maxBytes` bytes of UTF-8, the bytes as they
    were: a field of `maxBytes` and a terminator keeps the same. A character starts at any byte
    that is not a continuation byte (10xxxxxx), which holds for everything a juce::String writes. */
juce::String withinBytes (const juce::String& text, size_t maxBytes)
{
    const auto* bytes = text.toRawUTF8();
    size_t length = 0;
    while (length <= maxBytes && bytes[length] != 0)
        ++length;
    if (length <= maxBytes)
        return text;

    length = maxBytes;
    while (length > 0 && (static_cast<unsigned char> (bytes[length]) & 0xC0) == 0x80)
        --length;
    // Between two pointers of its own kind a juce::String copies the bytes as they are.
    const auto start = text.getCharPointer();
    return juce::String (start, juce::CharPointer_UTF8 (bytes + length));
}
} // namespace

void RestoredEditorState::replace (const juce::String& newName, int newHeight)
{
    if (newName.length() > 2 && newHeight > 0)
    {
        // Cut here, once: the editor that opens next and every save then hold the same name, and
        // a name of any length opens the editor as quickly as a short one.
        name = withinBytes (newName, maxNameBytes);
        height = juce::jmin (newHeight, (int)maxHeight);
    }
    else
    {
        end();
    }
}

void RestoredEditorState::end()
{
    name = {};
    height = 0;
}
