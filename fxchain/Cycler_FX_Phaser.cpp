/*
 * Runs a stereo phaser in place. Per sample, `process` derives a left and a right sweep position
 * from the "Position" and stereo knobs and steps the smoothed wet share toward its knob. `tick`
 * turns each position into an all-pass coefficient, runs the channel's six stages with feedback
 * and blends the result with the input. Stage states and feedback samples are clamped to
 * ±stateLimit, and denormals are flushed along the way. OnOffFade handles switching on and off
 * using the dry copies kept in the object.
 */
#include "fxchain/Cycler_FX_Phaser.h"

#include "fxchain/Denormal.h"
#include "fxchain/OnOffFade.h"

#include <algorithm>

namespace
{
inline float limit (float x) noexcept
{
    return std::clamp (x, -Cycler_FX_Phaser::stateLimit, Cycler_FX_Phaser::stateLimit);
}

inline double phaserRate (double rate) noexcept
{
    // Any rate below 2000 Hz is treated as 44100 Hz.
    return rate < 2000.0 ? 44100.0 : rate;
}
} // namespace

Cycler_FX_Phaser::Cycler_FX_Phaser (double rate, float minimumHz, float maximumHz) noexcept
    : sampleRate (phaserRate (rate))
{
    const auto halfRate = static_cast<float> (sampleRate / 2.0);
    // The sweep bounds are stored as fractions of half the rate. Example at 44100 Hz: 50 Hz
    // becomes 0.00227 and 5000 Hz becomes 0.2268.
    minimumSweep = minimumHz / halfRate;
    maximumSweep = maximumHz / halfRate;
}

void Cycler_FX_Phaser::setSampleRate (double rate) noexcept
{
    sampleRate = phaserRate (rate);
}

// Every stage in the chain receives the same coefficient. Each stage computes y = z − a·x, stores
// z = a·y + x (clamped), and passes y on to the next stage.
float Cycler_FX_Phaser::runChain (Stage* chain, float a, float x) noexcept
{
    for (int k = 0; k < stagesPerChannel; ++k)
    {
        auto& stage = chain[k];
        stage.a = a;
        const float y = stage.z - a * x;
        stage.z = limit (flushDenormal (a * y + x));
        x = y;
    }
    return x;
}

void Cycler_FX_Phaser::tick (float* left, float* right, float positionLeft, float positionRight,
                             float feedbackKnob, float mix) noexcept
{
    // Clamped to 0..maxFeedback so the loop gain stays below 1.
    feedback = std::min (maxFeedback, std::max (0.0f, feedbackKnob));

    const float span = maximumSweep - minimumSweep;
    const float dL = minimumSweep + span * positionLeft;
    const float dR = minimumSweep + span * positionRight;
    // First-order all-pass coefficient. Example: d 0.2268 gives a = 0.7732 / 1.2268 ≈ 0.630.
    const float aL = (1.0f - dL) / (1.0f + dL);
    const float aR = (1.0f - dR) / (1.0f + dR);

    // The stored feedback sample is flushed and clamped before it is fed back.
    leftFeedbackSample = limit (flushDenormal (leftFeedbackSample));
    rightFeedbackSample = limit (flushDenormal (rightFeedbackSample));

    const float inL = *left;
    leftFeedbackSample = runChain (stages, aL, flushDenormal (feedback * leftFeedbackSample + inL));
    *left = flushDenormal (leftFeedbackSample * depth + inL) * mix + (1.0f - mix) * inL;

    const float inR = *right;
    rightFeedbackSample = runChain (stages + stagesPerChannel, aR,
                                    flushDenormal (feedback * rightFeedbackSample + inR));
    *right = flushDenormal (rightFeedbackSample * depth + inR) * mix + (1.0f - mix) * inR;
}

void Cycler_FX_Phaser::process (float* left, float* right, const float* position,
                                int positionStride, const float* feedbackKnob, int feedbackStride,
                                const float* lr, int lrStride, const float* dryWet,
                                int dryWetStride, float newDepth, bool on, int count) noexcept
{
    if (count < 1)
        return;
    count = std::min (count, maxCount);

    if (! OnOffFade::begin (fadeGain, on))
        return;

    const bool fading =
        OnOffFade::keepDryWhileFading (fadeGain, on, left, right, dryLeft, dryRight, count);

    depth = newDepth;

    for (int i = 0; i < count; ++i)
    {
        const float p = position[i * positionStride];
        // With the stereo knob at 0.5, h is 0 and both channels follow p. At 0 the left channel is
        // p + 0.5 and the right p − 0.5, both clamped to 0..1.
        const float h = 0.5f - lr[i * lrStride];
        const float positionLeft = std::clamp (h + p, 0.0f, 1.0f);
        const float positionRight = std::clamp (p - h, 0.0f, 1.0f);
        const float knob = std::clamp (feedbackKnob[i * feedbackStride], 0.0f, 1.0f);
        const float target = std::clamp (dryWet[i * dryWetStride], 0.0f, 1.0f);

        // The two comparisons run in turn, so the share moves by at most mixStep per sample toward
        // its target.
        if (target > smoothedMix)
            smoothedMix += mixStep;
        if (target < smoothedMix)
            smoothedMix -= mixStep;

        tick (left + i, right + i, positionLeft, positionRight, knob, smoothedMix);
        left[i] = flushDenormal (left[i]);
        right[i] = flushDenormal (right[i]);
    }

    // Only while a fade is running is the output blended with the dry copy saved before
    // processing.
    if (fading)
        OnOffFade::crossfade (fadeGain, on, left, right, dryLeft, dryRight, count);
}
