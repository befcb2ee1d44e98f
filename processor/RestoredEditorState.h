#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

/** The editor state a restored host state handed over ("LP" and "GUIH" of its preset element):
    the preset name a new editor shows and every host state saves until the user loads or saves a
    preset, and the height they take until the editor is resized. Name and height end apart: a
    resize changes only the height that is saved, never the name.

    Threads: changed on the audio thread (the preset and height commands) or on the host's thread
    while a restore holds blocks off; read on the audio thread or with blocks held off. */
class RestoredEditorState
{
public:
    /** Tallest editor a stored state may ask for; anything above is no height any screen has. */
    static constexpr int32_t maxHeight = 16384;

    /** Longest restored name a host state saves, in UTF-8 bytes (the state's copy keeps it in a
        field of this many bytes and a terminator). */
    static constexpr size_t maxNameBytes = 2047;

    /** What a preset element holds replaces what was restored before: a name of more than two
        characters with a height above 0 (limited to maxHeight) is taken, anything else leaves
        nothing restored. A longer name than maxNameBytes is cut to its longest start of whole
        characters within them, byte for byte as it came, which is all of it a save keeps. */
    void replace (const juce::String& name, int height);

    /** A preset was loaded or saved (or the built-in one read): the current name and height are
        the ones shown and saved from now on. */
    void end();

    /** The editor was resized: the saved height is its own from now on; the name stays. */
    void endHeight() noexcept { height = 0; }

    /** True while the restored name is the one shown and saved. */
    bool hasName() const noexcept { return name.isNotEmpty(); }
    /** The restored name; empty when none is. */
    const juce::String& getName() const noexcept { return name; }
    /** The restored height; 0 when none is (never restored, or ended). */
    int32_t getHeight() const noexcept { return height; }

private:
    juce::String name;
    int32_t height = 0;
};
