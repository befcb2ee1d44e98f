#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** `quellar-host editor`: opens a plug-in's editor in a window on the X display, feeds it audio
    blocks from a thread of its own, plays a script of mouse actions as real X input and writes
    screenshots read back from the X server. It acts on what the screen shows, not on time: the
    first input or picture waits until the window is shown and drawn, each input until the
    editor has handled the one before, each picture until every window of the editor has drawn
    since, and `until` until the pixels show what the script expects. */
namespace editorsession
{
struct Options
{
    juce::File plugin;
    double sampleRate = 48000.0;
    int blockSize = 512;
    bool audio = true;
    juce::File script;      // optional
    juce::File screenshot;  // optional: written at the end
    double seconds = 1.0;   // run time after the script
    juce::String stateFile; // optional: restored before the editor opens
    /** Optional: the size the host gives the editor's window right after opening it, before the
        plug-in has handled anything (as Ardour does with its VST3 window while it embeds the
        editor). */
    int hostWidth = 0, hostHeight = 0;
};

/** Runs the session; prints the editor's size as it opens and at the end. Returns the exit
    code: 1 with the reason on the error output when anything fails, the display missing
    included (checked before the plug-in is loaded). Message thread. */
int run (const Options& options);

/** `quellar-host editors`: several instances of one plug-in in the one process, as a DAW with the
    plug-in on several tracks has them, each fed audio blocks from a thread of its own. Opens every
    instance's editor, each in a window of its own, then for each cycle closes and reopens each
    editor in turn while the others stay open (a different one first in each cycle), each one
    shown and drawn again before the next is closed; at the end closes them one by one, and after
    each the editors still open must go on handling what reaches them. */
struct ManyOptions
{
    juce::File plugin;
    int instances = 2;
    int cycles = 10;
    double sampleRate = 48000.0;
    int blockSize = 512;
    bool audio = true;
};

/** Runs the editors session; prints each opening and closing. Returns the exit code. Message
    thread. */
int runMany (const ManyOptions& options);
} // namespace editorsession
