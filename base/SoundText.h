#pragma once

#include <juce_core/juce_core.h>

/** Text that enters the plug-in from outside as a name (a file name, a name typed or pasted)
    made fit to be written. JUCE's string holds any value its decoders make, and they make values
    above U+10FFFF: from a Linux file name's bytes F4 to FF followed by continuation bytes, from a
    Windows name's second surrogate followed by a unit at or above DC00. Such a value is written
    as a numeric reference that every reader of outside XML refuses, so the whole document holding
    it would never load again. Surrogate halves pass as they are: JUCE's string holds them and the
    readers take them back. Any thread; allocates only for a name that changes. */
namespace SoundText
{
/** True when no character of `text` lies above U+10FFFF. */
bool isSound (const juce::String& text) noexcept;

/** `text` with every character above U+10FFFF replaced by U+FFFD, its other bytes as they
    are; `text` itself (the same string, not a copy) when it holds none. */
juce::String of (const juce::String& text);
} // namespace SoundText
