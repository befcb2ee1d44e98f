#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

/** The host transport of one block as the rack and the generators read it. A tempo that is not
    above 0 (NaN too) reads as 120 bpm and a time-signature numerator not above 0 as 4, each on its
    own. Plain data; filled on the audio thread. */
struct TransportPosition
{
    double bpm = 120.0;
    int timeSigNumerator = 4;
    int timeSigDenominator = 4;
    int64_t timeInSamples = 0;
    double timeInSeconds = 0.0;
    double ppqPosition = 0.0;
    bool isPlaying = false;

    /** From the host's play-head position; a field the host leaves out takes the value above
        (not playing, position 0, 120 bpm in 4/4). */
    static TransportPosition
    fromPositionInfo (const juce::AudioPlayHead::PositionInfo& info) noexcept;

    /** The transport without a play head: 120 bpm in 4/4, playing, at `samples` of the
        processor's own clock (`ppqPosition` = seconds x 2). */
    static TransportPosition fromOwnClock (int64_t samples, double sampleRate) noexcept;
};
