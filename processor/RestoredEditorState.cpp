#include "processor/RestoredEditorState.h"

void RestoredEditorState::replace (const juce::String& newName, int newHeight)
{
    if (newName.length() > 2 && newHeight > 0)
    {
        name = newName;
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
