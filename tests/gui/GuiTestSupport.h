#pragma once

#include "base/CommandRecord.h"
#include "processor/PresetFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace juce
{
// JUCE's own step of the message loop (juce_events); the tests run it until nothing is left.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

/** Delivers every message posted so far (GUI commands travel through the message queue). */
inline void drainMessages()
{
    for (int guard = 0; guard < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++guard)
    {
    }
}

/** A parent that keeps the GUI commands its children post to it. */
struct CommandRecorder : juce::Component
{
    void handleCommandMessage (int code) override { codes.push_back (code); }

    std::vector<int> take()
    {
        drainMessages();
        auto result = codes;
        codes.clear();
        return result;
    }

    std::vector<int> codes;
};

/** The codes of the records in a list, in order. */
inline std::vector<int32_t> codesOf (const CommandList& records)
{
    std::vector<int32_t> codes;
    for (const auto& record : records)
        codes.push_back (record != nullptr ? record->code : 0);
    return codes;
}

/** Writes a preset file holding a small chunk, with header and trailer as given. */
inline void writeTestPreset (const juce::File& file, const juce::String& header,
                             const juce::String& trailer)
{
    file.getParentDirectory().createDirectory();
    juce::MemoryBlock chunk ("chunk-bytes", 11);
    const auto result = writePresetText (file, chunk, header, trailer);
    jassert (result.wasOk());
    juce::ignoreUnused (result);
}
