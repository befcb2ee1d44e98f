#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>
#include <vector>

/** One host parameter and the structure-generator copy behind it. The processor owns the entries
    (and frees them with its list); JUCE owns the parameter objects once they are registered.

    Threads: built on the message thread before any block; afterwards the audio thread reads the
    entries every block. The poll's fields (the cached and the preset value) are written only by
    whoever owns the rack: the audio thread, or the message thread while blocks are held off (a
    restore). The view, on the message thread, writes only the force flag.
*/
struct HostParameterEntry
{
    bool isChoice = false;                                 ///< choice parameter, else float
    int32_t hostIndex = -1;                                ///< also the parameter id in decimal
    char name[128] = {};                                   ///< UTF-8, zero-terminated
    juce::AudioParameterChoice* choiceParameter = nullptr; ///< set for a choice parameter
    juce::AudioParameterFloat* floatParameter = nullptr;   ///< set for a float parameter
    float cachedValue = 0.0f;                              ///< normalised value of the last poll
    std::atomic<bool> forceFlag{false};                    ///< a change gesture is open in the view
    bool followerFlag = false;                             ///< label contains ":HASFOL:"
    int32_t structureIndex = -1;                           ///< position in the structure list
    int32_t stepCount = 0;                                 ///< choices; 0 for a float parameter
    /** The value the rack itself last gave the parameter (a restore, a preset load, a learned
        threshold), as the poll reads it, while `presetUnpolled` says no poll has run since. */
    float presetValue = 0.0f;
    bool presetUnpolled = false;

    /** The registered JUCE parameter, whichever kind it is. */
    juce::AudioProcessorParameter* parameter() const noexcept
    {
        return isChoice ? static_cast<juce::AudioProcessorParameter*> (choiceParameter)
                        : static_cast<juce::AudioProcessorParameter*> (floatParameter);
    }
};

/** The host-parameter list, sorted by host index. */
using HostParameterList = std::vector<std::unique_ptr<HostParameterEntry>>;
