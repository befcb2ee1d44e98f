#pragma once

/** The pitch knobs shared by the Flux and the Ring/Amp Mod: a MIDI note plus an offset of up to
    96 semitones, optionally snapped to a scale, turned into a frequency and two slightly detuned
    channel multipliers; and the white noise both blend into their output. Audio thread, except
    the table set-up. */
namespace PitchControls
{
constexpr int noteCount = 128;
constexpr int scaleRows = 38;
constexpr int scaleColumns = 13;
constexpr int nearestSemitoneScale = 37; // the "Scale" step that snaps to whole semitones

/** The frequencies of the MIDI notes and the scale rows, built once by their owner. */
struct Tables
{
    double note[noteCount];                // Hz; entry 69 = 440
    double scale[scaleRows][scaleColumns]; // entry k: k when semitone k belongs, else -1

    /** Fills both tables. */
    Tables() noexcept;
};

/** A normalised "Note" value as one of 128 notes. */
int noteIndex (float value) noexcept;

/** Semitone offset `v` snapped by "Scale" step `scaleStep`: 0 keeps it, 1..36 move it to the
    nearest member of that scale (or the octave above), 37 to the nearest whole semitone. */
double snapToScale (double v, int scaleStep, const Tables& tables) noexcept;

/** Frequency (Hz) of fractional note `s`, interpolated between the notes around it and
    clamped to notes 0..127. */
double frequencyOf (double s, const Tables& tables) noexcept;

/** The detune of one channel from its share `q` of the "L/R" knob: 1 at 0.5, up to 1.125 at 1,
    down to 1 / 1.125 at 0. */
double channelMultiplier (double q) noexcept;

/** Blends white noise in -1..1 into both channels: `noise` (one value, or one per sample when
    `noiseStride` is 1) from 0 (signal only) over 0.5 (both in full) to 1 (noise only); the
    result is clamped to -1..1. A constant 0 leaves the slice alone. Uses the C library's `rand`. */
void addNoise (float* left, float* right, const float* noise, int noiseStride, int count) noexcept;
} // namespace PitchControls
