#pragma once

#include <cstdint>
#include <memory>

/** The built-in Delay (effect type 0): a stereo delay of up to `maxSeconds` per channel with
    feedback, a stereo spread ("L/R"), a send level, a dry/wet mix and a click-free on/off switch.
    Each channel's line is read with 4-point cubic interpolation. Delay time, feedback and mix glide
    towards their targets with per-sample steps whose size is limited, so knob moves do not click.
    Switched off and faded out, the lines are cleared 8192 samples per slice.

    Built and re-rated on the thread that prepares the processor (both allocate the lines and may
    throw std::bad_alloc); `process` and `clear` run on the audio thread and allocate nothing. */
class Cycler_FX_Delay
{
public:
    static constexpr int maxCount = 64;
    static constexpr int clearChunk = 8192;

    /** Lines of rate x maxSeconds + 10 samples; `setSampleRate` sizes them again. */
    Cycler_FX_Delay (double sampleRate, double maxSeconds, float timeStepFactor);

    Cycler_FX_Delay (const Cycler_FX_Delay&) = delete;
    Cycler_FX_Delay& operator= (const Cycler_FX_Delay&) = delete;

    /** New lines of rate x maxSeconds samples, zeroed; the ramps restart from the next slice's
        targets. The fade stays. */
    void setSampleRate (double rate);

    /** Empties both lines at once (a transport jump); ramps, write position and fade stay. */
    void clear() noexcept;

    /** One slice (0 to 64 samples) in place. Each knob block holds one value, or one per sample
        when its varies flag is 1; "L/R" is read from its first value. */
    void process (float* left, float* right, const float* time, int timeVaries,
                  const float* feedback, int feedbackVaries, const float* dryWet, int dryWetVaries,
                  const float* send, int sendVaries, const float* lr, bool on, int count) noexcept;

    /** Zeroes samples [first, end) of both lines. */
    void clearRange (int first, int end) noexcept;

    /** Write position 0, every ramp unset: the next slice starts at its targets. */
    void resetRamps() noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    int getLineLength() const noexcept { return lineLength; }
    float getFadeGain() const noexcept { return fadeGain; }
    float getTimeLeft() const noexcept { return timeLeft; }
    float getTimeRight() const noexcept { return timeRight; }
    float getFeedbackLeft() const noexcept { return feedbackLeft; }
    float getFeedbackRight() const noexcept { return feedbackRight; }
    float getMix() const noexcept { return mix; }
    bool isClearPending() const noexcept { return clearPending; }
    int getClearPosition() const noexcept { return clearPosition; }

    /** Sample i of a line (0 left, 1 right), for inspection. */
    float lineSample (int channel, int i) const noexcept
    {
        return (channel == 0 ? lineLeft : lineRight)[i];
    }

private:
    void computeSteps() noexcept;
    void allocateLines();
    void tick (float& left, float& right, float sendGain, double delayLeft, double delayRight,
               float wet, float dry) noexcept;
    void startChunkedClear() noexcept;
    void clearNextChunk() noexcept;

    double sampleRate;
    float mixStepLimit = 0.0f;   // largest change per sample of feedback and mix
    float timeLimitLeft = 0.0f;  // largest change per sample of the left delay time
    float timeLimitRight = 0.0f; // the same for the right one
    std::unique_ptr<float[]> lineLeft;
    std::unique_ptr<float[]> lineRight;

    float timeLeft = -1.0f, timeRight = -1.0f; // samples; -1: unset
    float feedbackLeft = -1.0f, feedbackRight = -1.0f;
    float mix = -1.0f;
    float targetTimeLeft = 0.0f, targetTimeRight = 0.0f;
    float targetFeedbackLeft = 0.0f, targetFeedbackRight = 0.0f;
    float targetMix = 0.0f;
    float timeStepLeft = 0.0f, timeStepRight = 0.0f;
    float feedbackStepLeft = 0.0f, feedbackStepRight = 0.0f;
    float mixStep = 0.0f;

    int32_t writePosition = 0;
    float fadeGain = 0.0f;
    int32_t lineLength = 0;
    float lineLengthValue = 0.0f;
    float timeStepFactor;
    double maxSeconds;
    int32_t clearPosition = 0;
    bool clearPending = false;

    float bypassLeft[maxCount] = {};
    float bypassRight[maxCount] = {};
};
