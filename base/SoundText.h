#pragma once

#include <juce_core/juce_core.h>

/** Text that enters the plug-in from outside as a name (a file name, a name typed or pasted, a
    restored name) made fit to be shown and written. A Linux file name is bytes, and JUCE's string
    keeps them as they are: a name from an older collection can hold Latin-1 or Windows-1252 bytes,
    which are no UTF-8. JUCE's strings read each such byte as a value of its own above U+10FFFF,
    and the 4-byte forms from F4 90 80 80 up as values above U+10FFFF too; shown, they are no
    character, and written into XML they are numeric references that every reader of outside XML
    refuses. A Windows name's second surrogate followed by a unit at or above DC00 also decodes
    above U+10FFFF.
    Each byte sequence that does not decode to a character becomes one U+FFFD: a lead byte with
    the continuation bytes it announces (one for C0 to DF, two for E0 to EF, three for F0 to FF, as
    JUCE reads them) whose value is overlong or above U+10FFFF; a lead byte with fewer of them than
    it announces, with those it has; a continuation byte that no lead byte claims, on its own.
    Surrogate halves pass as they are: JUCE's string holds them for a Windows name's lone
    surrogate, and the readers take them back. Well-formed UTF-8 stays byte for byte. Any thread;
    allocates only for a name that changes. */
namespace SoundText
{
/** True when every byte of `text` belongs to a character that decodes (see above). */
bool isSound (const juce::String& text) noexcept;

/** `text` with each sequence that does not decode replaced by U+FFFD, its other bytes as they
    are; `text` itself (the same string, not a copy) when it holds none. */
juce::String of (const juce::String& text);
} // namespace SoundText
