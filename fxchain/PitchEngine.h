#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/** Turns the incoming stereo signal into a playable oscillator. The newest input lives in a ring
    per channel; a capture copies two periods of a target frequency from that ring into one of two
    cycle buffers, and playback loops the captured cycle at any frequency with a multiplier per
    channel. A full capture goes into the other buffer and playback crossfades to it; a capture
    with an amount below 1 blends the newest input into the buffer that plays. The end of every
    capture is crossfaded into the samples before its start, so the loop joins without a click.

    This base holds what both variants share; `PitchEngine` (peak tracking and normalisation) and
    `PitchEngineAligned` (capture starts at an upward zero crossing) are the ones to use.

    Everything is allocated at construction (zero-filled); the owner calls `reset` then and on
    every rate change. Audio thread afterwards, no allocation; a call carries at most 64 samples. */
class PitchEngineBase
{
public:
    static constexpr int maxCount = 64;
    static constexpr int bufferLength = 65536; // longest loop, samples
    static constexpr int minLength = 32;       // shortest loop, samples

    /** Samples kept per channel in the input rings. A capture reads from 2L + d + L/8 samples
        back (plus the zero-crossing search, at most 512 more), up to about 139400 for the
        longest loop, so the rings hold more than that: the window never reaches samples newer
        than the ones it means to read. */
    static constexpr int ringLength = 262144;

    PitchEngineBase();
    PitchEngineBase (const PitchEngineBase&) = delete;
    PitchEngineBase& operator= (const PitchEngineBase&) = delete;

    /** Stores the rate; both buffers become invalid (silent), positions restart at 0. The ring
        and buffer contents stay. */
    void reset (double sampleRate, double secondsPerSample) noexcept;

    /** Appends n samples (at most 64) to the rings. */
    void write (const float* left, const float* right, int n) noexcept;

    /** Plays buffer g at half-frequency H into n samples of left and right; zeros when the
        buffer is not valid. */
    void readCycle (float* left, float* right, int n, int buffer, double halfFrequency,
                    double leftMultiplier, double rightMultiplier) noexcept;

    bool isValid (int buffer) const noexcept { return valid[buffer]; }
    int getLength (int buffer) const noexcept { return length[buffer]; }
    double getLoopFrequency (int buffer) const noexcept { return loopFrequency[buffer]; }
    int getCurrentBuffer() const noexcept { return currentBuffer; }
    float getCrossfadePosition() const noexcept { return crossfadePosition; }
    int getWritePosition() const noexcept { return writePosition; }
    const float* getBuffer (int buffer, int channel) const noexcept
    {
        return cycle[size_t (buffer * 2 + channel)].data();
    }

protected:
    /** Captures at frequency f, d samples before the write position, with amount c. Returns the
        largest absolute value written, -1 when nothing was written; `written` tells whether the
        capture ran. */
    float captureInto (double frequency, int delay, float amount, bool alignToZeroCrossing,
                       bool skipNonPositiveAmount, bool& written) noexcept;

    /** Plays the current buffer, or both crossfaded, into left and right. */
    void renderLoop (float* left, float* right, int n, double frequency, double leftMultiplier,
                     double rightMultiplier, float crossfadeStep) noexcept;

    int ringIndex (int64_t i) const noexcept { return int (i & (ringLength - 1)); }

    /** Index of the start after moving s back to a nearby upward zero crossing of the left
        channel. */
    int alignedStart (int s) const noexcept;

    std::vector<float> cycle[4]; // buffer g, channel c at 2g + c
    bool valid[2] = {false, false};
    int32_t length[2] = {0, 0};
    double captureHalfFrequency[2] = {0.0, 0.0};
    double loopFrequency[2] = {0.0, 0.0};
    double phase[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
    int32_t currentBuffer = 0;
    float crossfadePosition = 0.0f;
    std::vector<float> ringLeft, ringRight;
    int32_t writePosition = 0;
    std::vector<float> fadeWeights; // weight of each faded sample for a fade of the length below
    int32_t fadeWeightsLength = -1;
    float scratch[4][maxCount] = {};
    double sampleRate = 44100.0;
    double secondsPerSample = 1.0 / 44100.0;
};

/** The variant of the Flux: captures at a fixed distance behind the write position, measures the
    peak of each capture and can normalise the output to it. */
class PitchEngine : public PitchEngineBase
{
public:
    void reset (double sampleRate, double secondsPerSample) noexcept;

    /** Captures two periods of `frequency` ending `delay` samples before the newest input.
        `amount` >= 1: a full capture into the other buffer (dropped while a crossfade runs);
        below 1: the newest input blends into the current buffer by that amount; <= 0: nothing.
        Frequencies below 2 Hz capture nothing. */
    void capture (double frequency, int delay, float amount) noexcept;

    /** Writes n samples of loop playback into left and right. A buffer switch crossfades by
        `crossfadeStep` per sample. `normaliseAmount` 1 scales the loop to a peak of 1, 0 leaves
        it as captured. */
    void render (float* left, float* right, int n, double frequency, double leftMultiplier,
                 double rightMultiplier, float crossfadeStep, float normaliseAmount) noexcept;

    float getPeak (int buffer) const noexcept { return peak[buffer]; }

private:
    float peak[2] = {0.0f, 0.0f};
    float normaliseAmount = 1.0f;
};

/** The variant of the Ring/Amp Mod: the capture start moves to a nearby upward zero crossing of
    the left channel; no peak measurement or normalisation. */
class PitchEngineAligned : public PitchEngineBase
{
public:
    /** As `PitchEngine::capture`, except that an amount of 0 or below still rewrites the current
        buffer (with its own content when the amount is 0). */
    void capture (double frequency, int delay, float amount) noexcept;

    void render (float* left, float* right, int n, double frequency, double leftMultiplier,
                 double rightMultiplier, float crossfadeStep) noexcept;
};
