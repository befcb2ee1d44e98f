/*
 * Turns two keyboard keys into looper and transport commands. The keys are read through a
 * KeyStateSource and sorted into gestures per slice by two detectors. Commands go out as MIDI
 * controller pulses and note pairs, and each is announced by a short voice mixed into the audio.
 * Events whose delay reaches past the current slice wait in pending, and later slices write them
 * with their remaining delay. This is why process drains them on every slice, even when the effect
 * is off. While startupCountdown is positive, slices only copy the song, marker, record and level
 * settings. Song select mode and level mode decide which command a gesture runs.
 */
#include "fxchain/Cycler_FX_LiveControl.h"

#include "base/KeyStateSource.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Rates below this are treated as this rate for timing.
constexpr double lowestRate = 11025.0;
constexpr double announcementPeriod = 2.7; // seconds between song announcements
constexpr float voiceGain = 0.27f;
constexpr int lastIndex = 15; // songs and markers run 0..15

// Controller numbers the looper and transport listen to.
constexpr int ccRecord = 25;
constexpr int ccUndo = 26;
constexpr int ccClear = 27;
constexpr int ccLevel = 28;
constexpr int ccStop = 29;
constexpr int ccPlay = 30;
constexpr int ccLocate = 31;
constexpr int ccOverdub = 32;

// Voices announcing each action.
constexpr int voiceRecord = 0;
constexpr int voiceRecordAgain = 2;
constexpr int voiceFirstSong = 4;
constexpr int voiceNextMarker = 6;
constexpr int voiceUndo = 7;
constexpr int voiceClear = 8;
constexpr int voiceLevelDown = 9;
constexpr int voiceLevelUp = 10;
constexpr int voiceNextSong = 12;
constexpr int voiceStartSong = 13;
constexpr int voiceSongBase = 14; // song n > 0 announces voice n + 14
constexpr int voiceLevelMode = 30;
constexpr int voiceLevelModeOff = 31;
} // namespace

// The detectors are built from the rate as given.
Cycler_FX_LiveControl::Cycler_FX_LiveControl (double rate, const KeyStateSource& keys) noexcept
    : sampleRate (std::max (lowestRate, rate)), keySource (&keys), pageUpDetector (rate),
      pageDownDetector (rate), secondsPerSample (1.0 / sampleRate)
{
}

Cycler_FX_LiveControl::Cycler_FX_LiveControl (double rate) noexcept
    : Cycler_FX_LiveControl (rate, KeyStateSource::standard())
{
}

void Cycler_FX_LiveControl::setSampleRate (double rate) noexcept
{
    // A rate below 11025 counts as 11025, so a change from one low rate to another is ignored.
    const double r = std::max (lowestRate, rate);
    if (r == sampleRate)
        return;
    sampleRate = r;
    secondsPerSample = 1.0 / r;
}

int Cycler_FX_LiveControl::levelControllerValue (double value) noexcept
{
    // Rounds to the nearest step. For example, 0.5 gives floor(64.0) = 64, 1 gives 127, and 0.49
    // gives floor(62.73) = 62.
    const double v = std::floor ((value + 0.5 / 127.0) * 127.0);
    return v > 0.0 ? static_cast<int> (std::min (v, 127.0)) : 0; // NaN gives 0 too
}

void Cycler_FX_LiveControl::selectVoice (int index) noexcept
{
    selectedVoice = index;
    // The new voice always starts from its beginning.
    playPosition = 0;
}

//==================================================================================================
// MIDI

void Cycler_FX_LiveControl::write (juce::MidiBuffer* midi, int slicePosition, uint8_t b0,
                                   uint8_t b1, uint8_t b2, int delay) noexcept
{
    if (midi == nullptr)
        return;

    // A delay is counted in samples from slicePosition; one that falls within this slice is
    // written at once.
    if (delay < sliceCount)
    {
        const uint8_t bytes[3] = {b0, b1, b2};
        midi->addEvent (bytes, 3, slicePosition + delay);
        return;
    }

    // Past this slice, and perhaps past the host block: the next slices write it in its time.
    if (pendingCount < pendingCapacity)
    {
        // Stored relative to the next slice's start. For example, sliceCount 8 with delay 10
        // stores 2, and the next slice writes it at its position + 2.
        pending[pendingCount++] = PendingEvent{{b0, b1, b2}, delay - sliceCount};
        return;
    }

    // Never expected (a command writes at most nine events): late rather than outside the block.
    const uint8_t bytes[3] = {b0, b1, b2};
    midi->addEvent (bytes, 3, slicePosition + sliceCount - 1);
}

void Cycler_FX_LiveControl::writePending (juce::MidiBuffer* midi, int slicePosition,
                                          int count) noexcept
{
    // Compacts the queue in place and keeps order. Each survivor's delay drops by this slice's
    // length.
    int kept = 0;
    for (int k = 0; k < pendingCount; ++k)
    {
        auto e = pending[k];
        if (e.delay < count)
        {
            // Without a buffer, a due event is dropped rather than kept.
            if (midi != nullptr)
                midi->addEvent (e.bytes, 3, slicePosition + e.delay);
            continue;
        }
        e.delay -= count;
        pending[kept++] = e;
    }
    pendingCount = kept;
}

void Cycler_FX_LiveControl::controllerPulse (juce::MidiBuffer* midi, int pos, int number, int d1,
                                             int d2) noexcept
{
    // A control change to 0x7F and then back to 0x00: a press and release at offsets d1 and d2.
    write (midi, pos, 0xB0, static_cast<uint8_t> (number), 0x7F, d1);
    write (midi, pos, 0xB0, static_cast<uint8_t> (number), 0x00, d2);
}

void Cycler_FX_LiveControl::levelController (juce::MidiBuffer* midi, int pos, double value) noexcept
{
    write (midi, pos, 0xB0, ccLevel, static_cast<uint8_t> (levelControllerValue (value)), 0);
}

void Cycler_FX_LiveControl::notePair (juce::MidiBuffer* midi, int pos, int song, int marker, int d1,
                                      int d2) noexcept
{
    // The song picks the MIDI channel (0..15) and the marker picks the note. Note-on and note-off
    // are written at offsets d1 and d2.
    const auto channel = static_cast<uint8_t> (std::clamp (song, 0, 15));
    const auto note = static_cast<uint8_t> (marker & 0x7F);
    write (midi, pos, static_cast<uint8_t> (0x90 | channel), note, 0x40, d1);
    write (midi, pos, static_cast<uint8_t> (0x80 | channel), note, 0x40, d2);
}

//==================================================================================================
// Commands

void Cycler_FX_LiveControl::runCommand (juce::MidiBuffer* midi, int pos, int code) noexcept
{
    // Set before the switch, so only an undo leaves it true; case 1 clears it again when it starts
    // a song.
    lastCommandWasUndo = code == 4;

    switch (code)
    {
    case 0: // next song
        if (songIndex < lastIndex)
        {
            songSelectMode = true;
            ++songIndex;
            markerIndex = 0;
            selectVoice (voiceNextSong);
            // Set to 0.9 so the periodic song announcement comes 1.8 s later rather than the full
            // 2.7 s.
            announcementTimer = 0.9;
        }
        break;

    case 1:
        // Staggered offsets keep the order: clear at 0/2, note at 4/6, play at 8/10 (only from
        // song 0, marker 0), locate at 12/14, then the level.
        if (songSelectMode) // start the song
        {
            controllerPulse (midi, pos, ccClear, 0, 2);
            notePair (midi, pos, songIndex, markerIndex, 4, 6);
            if (songIndex == 0 && markerIndex == 0)
                controllerPulse (midi, pos, ccPlay, 8, 10);
            controllerPulse (midi, pos, ccLocate, 12, 14);
            levelController (midi, pos, startLevel);
            selectVoice (voiceStartSong);
            level = startLevel;
            recordToggle = false;
            lastCommandWasUndo = false;
            levelMode = false;
        }
        else if (markerIndex < lastIndex) // next marker
        {
            ++markerIndex;
            notePair (midi, pos, songIndex, markerIndex, 0, 2);
            selectVoice (voiceNextMarker);
        }
        // Any run of this command leaves song select mode.
        songSelectMode = false;
        break;

    case 2: // record
        controllerPulse (midi, pos, ccRecord, 0, 2);
        controllerPulse (midi, pos, ccOverdub, 0, 2);
        selectVoice (voiceRecord);
        break;

    case 3: // record, second press
        controllerPulse (midi, pos, ccRecord, 0, 2);
        selectVoice (voiceRecordAgain);
        break;

    case 4: // undo
        controllerPulse (midi, pos, ccUndo, 0, 2);
        selectVoice (voiceUndo);
        break;

    case 5: // clear
        controllerPulse (midi, pos, ccClear, 0, 2);
        selectVoice (voiceClear);
        recordToggle = false;
        break;

    case 6: // level down
        // Steps of 0.01 in either direction, clamped to 0..1, and sent at once.
        level = std::clamp (level - 0.01, 0.0, 1.0);
        levelController (midi, pos, level);
        selectVoice (voiceLevelDown);
        break;

    case 7: // level up
        level = std::clamp (level + 0.01, 0.0, 1.0);
        levelController (midi, pos, level);
        selectVoice (voiceLevelUp);
        break;

    case 8: // reset everything and stop
        songSelectMode = true;
        songIndex = 0;
        markerIndex = 0;
        controllerPulse (midi, pos, ccStop, 0, 2);
        notePair (midi, pos, 0, 0, 4, 6);
        controllerPulse (midi, pos, ccClear, 8, 10);
        // This locate press and release share offset 12.
        controllerPulse (midi, pos, ccLocate, 12, 12);
        break;

    case 9: // send the level
        levelController (midi, pos, level);
        break;

    default:
        break;
    }
}

//==================================================================================================
// Slices

void Cycler_FX_LiveControl::playVoice (float* left, float* right, int count) noexcept
{
    // An index outside 0..voiceCount-1 falls back to a default-constructed Voice.
    const Voice empty;
    const auto& voice =
        selectedVoice >= 0 && selectedVoice < voiceCount ? voices[selectedVoice] : empty;

    // An empty slot has nothing to say: leave the audio alone rather than fold it to mono for a
    // slice, which is an audible glitch on stereo material.
    if (voice.length <= 0)
    {
        selectedVoice = -1;
        return;
    }

    // The voice is added to the left channel only, and left is then copied to right, so the slice
    // is mono while a voice plays.
    for (int i = 0; i < count && playPosition < voice.length; ++i)
        left[i] += voice.samples[playPosition++] * voiceGain;
    // A finished voice deselects itself, which lets the next announcement start.
    if (playPosition >= voice.length)
        selectedVoice = -1;

    std::memcpy (right, left, sizeof (float) * static_cast<size_t> (count));
}

void Cycler_FX_LiveControl::process (float* left, float* right, juce::MidiBuffer* midi,
                                     int slicePosition, int songStep, int markerStep, bool rec,
                                     float levelKnob, bool on, int count) noexcept
{
    if (count < 1)
        return;

    // Events still owed from earlier slices complete pulses and notes already started: they go
    // out even when the effect has just been switched off, or a controller would stay held.
    writePending (midi, slicePosition, count);

    // Off: beyond the owed events, keys, voices and commands are all ignored.
    if (! on)
        return;

    // write compares delays with this to decide what waits for later slices, so it must be set
    // before any command runs.
    sliceCount = count;

    // Startup slices only take over the knob settings and send nothing.
    if (startupCountdown > 0)
    {
        songIndex = std::clamp (songStep, 0, lastIndex);
        markerIndex = std::clamp (markerStep, 0, lastIndex);
        recordToggle = rec;
        level = levelKnob;
        --startupCountdown;
        return;
    }

    if (songSelectMode && markerIndex == 0)
    {
        // Counts seconds only while song select is on at marker 0.
        announcementTimer += count / sampleRate;
        if (announcementTimer > announcementPeriod)
        {
            announcementTimer -= announcementPeriod;
            // A voice already playing is not interrupted, and that period's announcement is
            // skipped.
            if (selectedVoice < 0)
                selectVoice (songIndex == 0 ? voiceFirstSong : songIndex + voiceSongBase);
        }
    }

    if (selectedVoice >= 0)
        playVoice (left, right, count);

    const bool pageUpDown = keySource->isKeyDown (KeyStateSource::Key::pageUp);
    const bool pageDownDown = keySource->isKeyDown (KeyStateSource::Key::pageDown);
    // Both detectors are updated on every slice with the key state and slice length, even when no
    // command follows.
    const int gU = pageUpDetector.update (pageUpDown, count);
    const int gD = pageDownDetector.update (pageDownDown, count);

    // Releasing page up leaves level mode, which is announced, and forgets the undo, so the next
    // double press undoes again.
    if (! pageUpDown)
    {
        if (levelMode)
            selectVoice (voiceLevelModeOff);
        levelMode = false;
        lastCommandWasUndo = false;
    }

    if (gU == SwitchGestureDetector::none && gD == SwitchGestureDetector::none)
        return;

    // Page down alone: hold moves to the next song, a long hold resets everything, and a single
    // press starts the song or moves to the next marker. A double press falls through to the
    // checks below.
    if (! pageUpDown && gU == SwitchGestureDetector::none)
    {
        if (gD == SwitchGestureDetector::hold)
            runCommand (midi, slicePosition, 0);
        else if (gD == SwitchGestureDetector::longHold)
            runCommand (midi, slicePosition, 8);
        else if (gD == SwitchGestureDetector::singlePress)
            runCommand (midi, slicePosition, 1);
        if (gD != SwitchGestureDetector::doublePress)
            return;
    }

    // A double press of page up alone goes back one song, with no MIDI and no voice.
    if (songSelectMode && songIndex > 0 && ! pageDownDown && gD == SwitchGestureDetector::none &&
        gU == SwitchGestureDetector::doublePress)
    {
        --songIndex;
        return;
    }

    // Everything below needs page up held as a modifier.
    if (! pageUpDown)
        return;

    if (! levelMode)
    {
        if (gD == SwitchGestureDetector::singlePress)
        {
            // Record alternates between the first-press and second-press commands.
            runCommand (midi, slicePosition, recordToggle ? 3 : 2);
            recordToggle = ! recordToggle;
        }
        else if (gD == SwitchGestureDetector::doublePress)
        {
            // A first double press undoes; another while page up stays held clears instead.
            runCommand (midi, slicePosition, lastCommandWasUndo ? 5 : 4);
        }
        else if (gD == SwitchGestureDetector::hold)
        {
            levelMode = true;
            selectVoice (voiceLevelMode);
        }
    }
    else
    {
        // In level mode, a single press lowers the level and a double press raises it. A hold
        // restores startLevel and sends it.
        if (gD == SwitchGestureDetector::singlePress)
            runCommand (midi, slicePosition, 6);
        else if (gD == SwitchGestureDetector::doublePress)
            runCommand (midi, slicePosition, 7);
        else if (gD == SwitchGestureDetector::hold)
        {
            level = startLevel;
            runCommand (midi, slicePosition, 9);
            selectVoice (voiceLevelMode);
        }
    }
}
