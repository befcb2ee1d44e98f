#pragma once

#include "fxchain/SwitchGestureDetector.h"

#include <cstdint>

class KeyStateSource;

namespace juce
{
class MidiBuffer;
}

/** The built-in Live Control (effect type 9): a hands-free remote for a host's transport and
    looper. It watches the Page Up and Page Down keys (a foot switch that types them serves as a
    two-button pedal), turns presses into gestures and answers each gesture with short MIDI
    messages (controller pulses and notes on channels 1 to 16) in the host block's MIDI buffer.
    A song index and a marker index travel in the notes, an output level in controller 28.

    The voice player mixes a selected announcement into the audio; no voice is loaded, so a
    selected voice ends at once (the slice's right channel then becomes a copy of its left).

    Every event lands inside the slice that writes it: an event whose delay reaches past the
    slice waits in the object and is written by the following slices at its place in time, so no
    event ever lies past the end of the host block.

    Audio thread, no allocation. Knob values are read during the first ten slices only. */
class Cycler_FX_LiveControl
{
public:
    static constexpr int voiceCount = 32;
    static constexpr double startLevel = 0.8538;
    static constexpr int pendingCapacity = 32;

    /** Keys come from `keys`, which must outlive the object. */
    Cycler_FX_LiveControl (double sampleRate, const KeyStateSource& keys) noexcept;

    /** Keys come from the program's standard key-state source. */
    explicit Cycler_FX_LiveControl (double sampleRate) noexcept;

    Cycler_FX_LiveControl (const Cycler_FX_LiveControl&) = delete;
    Cycler_FX_LiveControl& operator= (const Cycler_FX_LiveControl&) = delete;

    /** Stores max (11025, rate). The gesture detectors keep the rate they were built with. */
    void setSampleRate (double rate) noexcept;
    double getSampleRate() const noexcept { return sampleRate; }

    /** Where the key states come from from now on; `keys` must outlive the object. */
    void setKeyStateSource (const KeyStateSource& keys) noexcept { keySource = &keys; }

    /** One slice of `count` samples starting at `slicePosition` in the host block. `songStep` and
        `markerStep` are 0..15; `rec` and `level` are the knobs. MIDI goes into `midi` (none when
        null). With `on` off nothing is tracked, the audio stays as it is and no new MIDI is
        written. */
    void process (float* left, float* right, juce::MidiBuffer* midi, int slicePosition,
                  int songStep, int markerStep, bool rec, float level, bool on, int count) noexcept;

    /** Carries out command `code` (0 to 9), writing its MIDI relative to the current slice. */
    void runCommand (juce::MidiBuffer* midi, int slicePosition, int code) noexcept;

    /** Starts voice `index` (0..31) from its beginning; -1 for none. */
    void selectVoice (int index) noexcept;

    /** The level controller's value for a level 0..1: 128 steps, rounded. */
    static int levelControllerValue (double level) noexcept;

    int getSongIndex() const noexcept { return songIndex; }
    int getMarkerIndex() const noexcept { return markerIndex; }
    bool isSongSelectMode() const noexcept { return songSelectMode; }
    double getLevel() const noexcept { return level; }
    bool getRecordToggle() const noexcept { return recordToggle; }
    bool isLevelMode() const noexcept { return levelMode; }
    int getSelectedVoice() const noexcept { return selectedVoice; }
    int getStartupCountdown() const noexcept { return startupCountdown; }
    int getPendingEventCount() const noexcept { return pendingCount; }

private:
    struct PendingEvent
    {
        uint8_t bytes[3];
        int delay; // samples after the start of the next slice
    };

    struct Voice
    {
        const float* samples = nullptr; // not owned
        int32_t length = 0;
    };

    void write (juce::MidiBuffer* midi, int slicePosition, uint8_t b0, uint8_t b1, uint8_t b2,
                int delay) noexcept;
    void writePending (juce::MidiBuffer* midi, int slicePosition, int count) noexcept;
    void controllerPulse (juce::MidiBuffer* midi, int pos, int number, int d1, int d2) noexcept;
    void levelController (juce::MidiBuffer* midi, int pos, double value) noexcept;
    void notePair (juce::MidiBuffer* midi, int pos, int song, int marker, int d1, int d2) noexcept;
    void playVoice (float* left, float* right, int count) noexcept;

    double sampleRate;
    const KeyStateSource* keySource;
    SwitchGestureDetector pageUpDetector, pageDownDetector;
    int32_t songIndex = 0;
    bool songSelectMode = true;
    int32_t markerIndex = 0;
    double level = startLevel;
    double secondsPerSample;
    bool recordToggle = false;
    bool lastCommandWasUndo = false;
    bool levelMode = false;
    int32_t startupCountdown = 10;
    double announcementTimer = 2.7;
    Voice voices[voiceCount];
    int32_t selectedVoice = -1;
    int32_t playPosition = 0;

    int sliceCount = 64; // length of the slice being processed
    PendingEvent pending[pendingCapacity] = {};
    int pendingCount = 0;
};
