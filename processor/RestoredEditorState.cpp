#include "processor/RestoredEditorState.h"

#include "processor/RackNodeInternal.h"

void RestoredEditorState::replace (const juce::String& newName, int newHeight)
{
    if (newName.length() > 2 && newHeight > 0)
    {
        // Cut here, once, as the state copy's field cuts it (the bytes kept as they came): the
        // editor that opens next and every save then hold the same name, and a name of any
        // length opens the editor as quickly as a short one.
        const auto* bytes = newName.toRawUTF8();
        const auto length = RackNodeInternal::fittingLength (bytes, maxNameBytes);
        name = bytes[length] == 0 ? newName
                                  : juce::String (newName.getCharPointer(),
                                                  juce::CharPointer_UTF8 (bytes + length));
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
