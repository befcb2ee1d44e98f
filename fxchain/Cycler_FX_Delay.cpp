/*
 * Implements a stereo delay built on two lines, one write position shared by both, and gliding
 * time, feedback and mix values. `process` first handles the on/off state, then fills unset ramps
 * and derives targets from the knob blocks and the L/R spread. It turns each distance to a target
 * into a clamped per-sample step and runs `tick` per sample while the ramps advance. `tick` reads
 * each line at a fractional distance behind the write position, writes input plus fed-back output,
 * and mixes wet with dry. After a fade to off, the lines are cleared one chunk per later slice.
 */
#include "fxchain/Cycler_FX_Delay.h"

#include "fxchain/ButterworthLowpass.h"
#include "fxchain/OnOffFade.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float minimumDelay = 10.0f; // samples; also marks the ramps as unset below it

/** The knob value at the slice's last sample when it varies, else its first value. */
float target (const float* values, int varies, int count) noexcept
{
    // count must be at least 1; `process` calls this only after returning on count <= 0.
    return varies != 0 ? values[count - 1] : values[0];
}

/** The spread's feedback for the narrowed channel: 2o - o^2 at v = 0, o at v = 1. */
float spreadFeedback (float v, float o) noexcept
{
    // With o = 0.5: v = 0 gives 0.75, v = 0.5 gives 0.625 and v = 1 gives 0.5, the plain feedback.
    return (2.0f - v) * o * (1.0f - o) + o * o;
}
} // namespace

Cycler_FX_Delay::Cycler_FX_Delay (double rate, double seconds, float stepFactor)
    : sampleRate (rate), timeStepFactor (stepFactor), maxSeconds (seconds)
{
    // For example, 48000 Hz and 2 s give a line length of 96010 samples.
    lineLengthValue = static_cast<float> (rate * seconds) + 10.0f;
    lineLength = static_cast<int32_t> (lineLengthValue);
    allocateLines();
    computeSteps();
}

void Cycler_FX_Delay::allocateLines()
{
    const auto size = static_cast<size_t> (lineLength) + 2;
    lineLeft.reset (new float[size]());
    lineRight.reset (new float[size]());
}

void Cycler_FX_Delay::computeSteps() noexcept
{
    // At 44100 Hz this gives a mix limit of 1e-4 and a time limit of 1e-5 per sample, the same
    // values the branch below uses under 1000 Hz.
    if (sampleRate > 1000.0)
    {
        mixStepLimit = static_cast<float> (4.41 / sampleRate);
        timeLimitLeft = timeLimitRight = static_cast<float> (0.441 / sampleRate);
    }
    else
    {
        mixStepLimit = 1e-4f;
        timeLimitLeft = timeLimitRight = 1e-5f;
    }
}

// The old lines are freed before the new ones are allocated, so the two pairs never coexist. A
// pending chunked clear is dropped because the new lines start zeroed.
void Cycler_FX_Delay::setSampleRate (double rate)
{
    sampleRate = rate;
    lineLengthValue = static_cast<float> (rate * maxSeconds);
    lineLength = static_cast<int32_t> (lineLengthValue);
    lineLeft.reset();
    lineRight.reset();
    allocateLines();
    resetRamps();
    clearPosition = 0;
    clearPending = false;
}

void Cycler_FX_Delay::clear() noexcept
{
    // Also restores the rate-based time limits, which `process` overwrites each slice.
    clearRange (0, lineLength);
    computeSteps();
}

void Cycler_FX_Delay::clearRange (int first, int end) noexcept
{
    first = std::max (first, 0);
    end = std::min (end, lineLength);
    if (end <= first)
        return;
    std::fill (lineLeft.get() + first, lineLeft.get() + end, 0.0f);
    std::fill (lineRight.get() + first, lineRight.get() + end, 0.0f);
}

void Cycler_FX_Delay::resetRamps() noexcept
{
    writePosition = 0;
    // The -1 values mark every ramp as unset, so the next `process` fills it from its knob and
    // snaps it to its target.
    timeLeft = timeRight = -1.0f;
    feedbackLeft = feedbackRight = -1.0f;
    mix = -1.0f;
}

void Cycler_FX_Delay::startChunkedClear() noexcept
{
    clearPosition = 0;
    clearPending = true;
    clearNextChunk();
}

void Cycler_FX_Delay::clearNextChunk() noexcept
{
    // Each call zeroes at most 8192 samples. A 96010-sample line takes 12 calls, and the 13th sees
    // clearPosition past the end and drops the flag.
    if (clearPosition < lineLength)
    {
        clearRange (clearPosition, std::min (clearPosition + clearChunk, lineLength));
        clearPosition += clearChunk;
    }
    else
    {
        clearPending = false;
    }
}

void Cycler_FX_Delay::tick (float& left, float& right, float sendGain, double delayLeft,
                            double delayRight, float wet, float dry) noexcept
{
    const int32_t L = lineLength;
    // Corrects by only one line length each way. That suffices for i0 - 1 to i0 + 2 while i0 lies
    // in [0, L).
    const auto wrap = [L] (int32_t i) noexcept
    {
        if (i < 0)
            return i + L;
        return i >= L ? i - L : i;
    };
    const auto read = [&] (const float* line, double delay) noexcept
    {
        // For example, write position 5 and delay 10.25 give r = L - 5.25, so i0 = L - 6 and f =
        // 0.75.
        double r = static_cast<double> (writePosition) - delay;
        if (r < 0.0)
            r += L;
        const auto i0 = static_cast<int32_t> (std::floor (r));
        const float xm1 = line[wrap (i0 - 1)];
        const float x0 = line[wrap (i0)];
        const float x1 = line[wrap (i0 + 1)];
        const float x2 = line[wrap (i0 + 2)];
        const auto f = static_cast<float> (r - i0);
        // A 4-point Catmull-Rom cubic: f = 0 returns x0, and at f = 1 the terms sum to exactly x1.
        const float c1 = 0.5f * (x1 - xm1);
        const float c2 = xm1 - 2.5f * x0 + 2.0f * x1 - 0.5f * x2;
        const float c3 = 0.5f * (x2 - xm1) + 1.5f * (x0 - x1);
        return ((c3 * f + c2) * f + c1) * f + x0;
    };

    const float yLeft = read (lineLeft.get(), delayLeft);
    lineLeft[writePosition] = flushDenormal (yLeft * feedbackLeft + sendGain * left);
    const float yRight = read (lineRight.get(), delayRight);
    lineRight[writePosition] = flushDenormal (yRight * feedbackRight + sendGain * right);

    // Both lines share this slot, which advances once after both writes.
    if (++writePosition >= L)
        writePosition = 0;

    left = wet * flushDenormal (yLeft) + dry * left;
    right = wet * flushDenormal (yRight) + dry * right;
}

void Cycler_FX_Delay::process (float* left, float* right, const float* time, int timeVaries,
                               const float* feedback, int feedbackVaries, const float* dryWet,
                               int dryWetVaries, const float* send, int sendVaries, const float* lr,
                               bool on, int count) noexcept
{
    // Switching on from silence finishes any pending clear in one go, then starts the fade at its
    // first step.
    if (on && fadeGain == 0.0f)
    {
        // A restarted delay never repeats what it held before it was switched off.
        while (clearPending)
            clearNextChunk();
        fadeGain = OnOffFade::step;
    }
    else if (! on && fadeGain == 0.0f)
    {
        if (clearPending)
            clearNextChunk();
        return;
    }

    // Placeholders; being below the shortest delay, they are replaced by the targets below.
    if (timeLeft < 0.0f)
        timeLeft = time[0];
    if (timeRight < 0.0f)
        timeRight = time[0];
    if (mix < 0.0f)
        mix = dryWet[0];
    if (feedbackLeft < 0.0f)
        feedbackLeft = feedback[0];
    if (feedbackRight < 0.0f)
        feedbackRight = feedback[0];

    if (count <= 0)
        return;
    count = std::min (count, maxCount);

    const float t = target (time, timeVaries, count);
    const float o = target (feedback, feedbackVaries, count);
    const float m = target (dryWet, dryWetVaries, count);
    float knobLeft = t, knobRight = t;
    targetFeedbackLeft = targetFeedbackRight = o;

    // u < 0.5 shortens the left time and u > 0.5 the right. u = 0 gives knobLeft = 0.5 t, which is
    // 1/16 of the delay in samples, and u = 0.25 gives 0.75 t.
    const float u = lr[0];
    if (u < 0.5f)
    {
        const float v = 2.0f * u;
        knobLeft = ((1.0f - v) * 0.5f + v) * t;
        targetFeedbackLeft = spreadFeedback (v, o);
    }
    else if (u > 0.5f)
    {
        const float w = 1.0f - 2.0f * (u - 0.5f);
        knobRight = ((1.0f - w) * 0.5f + w) * t;
        targetFeedbackRight = spreadFeedback (w, o);
    }

    const auto samplesOf = [this] (float knob) noexcept
    {
        const float k = std::clamp (knob, 1e-7f, 1.0f);
        // The knob is raised to the fourth power over the usable length. For example, knob 0.5 on
        // a 96010-sample line gives 0.0625 x 96000 = 6000 samples, and very small knobs floor at
        // 10.
        return std::max (minimumDelay, k * k * k * k * (lineLengthValue - 10.0f));
    };
    targetTimeLeft = samplesOf (knobLeft);
    targetTimeRight = samplesOf (knobRight);
    targetFeedbackLeft = std::clamp (targetFeedbackLeft, 0.0f, 1.0f);
    targetFeedbackRight = std::clamp (targetFeedbackRight, 0.0f, 1.0f);
    targetMix = std::clamp (m, 0.0f, 1.0f);

    // The first slice after a set-up starts at the targets, without a glide.
    if (timeLeft < minimumDelay)
    {
        timeLeft = targetTimeLeft;
        feedbackLeft = targetFeedbackLeft;
        feedbackRight = targetFeedbackRight;
        mix = targetMix;
    }
    if (timeRight < minimumDelay)
    {
        timeRight = targetTimeRight;
        feedbackLeft = targetFeedbackLeft;
        feedbackRight = targetFeedbackRight;
        mix = targetMix;
    }

    // An unclamped step lands on the target at the slice end. For example, 640 samples away over
    // 64 samples gives 10 per sample.
    const auto n = static_cast<float> (count);
    timeStepLeft = (targetTimeLeft - timeLeft) / n;
    timeStepRight = (targetTimeRight - timeRight) / n;
    feedbackStepLeft = (targetFeedbackLeft - feedbackLeft) / n;
    feedbackStepRight = (targetFeedbackRight - feedbackRight) / n;
    mixStep = (targetMix - mix) / n;

    // A time may move by a fraction of its ratio to the target per sample: long glides pitch
    // the echoes smoothly instead of jumping.
    timeLimitLeft = timeStepFactor *
                    (timeStepLeft > 0.0f ? targetTimeLeft / timeLeft : timeLeft / targetTimeLeft);
    timeLimitRight = timeStepFactor * (timeStepRight > 0.0f ? targetTimeRight / timeRight
                                                            : timeRight / targetTimeRight);
    timeStepLeft = std::clamp (timeStepLeft, -timeLimitLeft, timeLimitLeft);
    timeStepRight = std::clamp (timeStepRight, -timeLimitRight, timeLimitRight);
    feedbackStepLeft = std::clamp (feedbackStepLeft, -mixStepLimit, mixStepLimit);
    feedbackStepRight = std::clamp (feedbackStepRight, -mixStepLimit, mixStepLimit);
    mixStep = std::clamp (mixStep, -mixStepLimit, mixStepLimit);

    if (fadeGain <= 0.0f)
        return;

    const bool fading =
        OnOffFade::keepDryWhileFading (fadeGain, on, left, right, bypassLeft, bypassRight, count);

    // mix 0.25 gives wet 0.5 and dry 1, mix 0.5 gives both at 1, and mix 1 gives wet 1 and dry 0.
    float wet = std::max (0.0f, std::min (1.0f, 2.0f * mix));
    float dry = std::max (0.0f, std::min (1.0f, 2.0f - 2.0f * mix));
    for (int i = 0; i < count; ++i)
    {
        tick (left[i], right[i], send[sendVaries != 0 ? i : 0], timeLeft, timeRight, wet, dry);
        left[i] = flushDenormal (left[i]);
        right[i] = flushDenormal (right[i]);
        timeLeft += timeStepLeft;
        timeRight += timeStepRight;
        feedbackLeft += feedbackStepLeft;
        feedbackRight += feedbackStepRight;
        mix += mixStep;
        wet += 2.0f * mixStep;
        dry -= 2.0f * mixStep;
    }

    if (! fading)
        return;

    OnOffFade::crossfade (fadeGain, on, left, right, bypassLeft, bypassRight, count);
    // Once the fade reaches zero, the chunked clear starts at once and zeroes its first chunk in
    // this slice.
    if (fadeGain == 0.0f && ! clearPending)
        startChunkedClear();
}
