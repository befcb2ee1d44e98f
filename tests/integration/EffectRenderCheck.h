#pragma once

// Shared by the effect render tests: the noise they render and the sample-by-sample look at what
// came out.

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace effectrender
{
/** Stereo white noise in [-1, 1) from juce::Random with `seed`. */
inline juce::AudioBuffer<float> whiteNoise (int samples, juce::int64 seed)
{
    juce::AudioBuffer<float> audio (2, samples);
    juce::Random random (seed);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < samples; ++i)
            audio.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
    return audio;
}

/** A rendered buffer against a reference of the same size. Peak and difference cover only the
    finite samples. */
struct OutputCheck
{
    int nonFinite = 0;
    int firstNonFiniteChannel = -1;
    int firstNonFiniteSample = -1;
    float peak = 0.0f;          // largest |y|
    double maxDifference = 0.0; // largest |y - reference|
};

inline OutputCheck checkOutput (const juce::AudioBuffer<float>& output,
                                const juce::AudioBuffer<float>& reference)
{
    OutputCheck c;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            const float y = output.getSample (ch, i);
            if (! std::isfinite (y))
            {
                if (c.nonFinite++ == 0)
                {
                    c.firstNonFiniteChannel = ch;
                    c.firstNonFiniteSample = i;
                }
                continue;
            }
            c.peak = std::max (c.peak, std::abs (y));
            c.maxDifference =
                std::max (c.maxDifference, (double)std::abs (y - reference.getSample (ch, i)));
        }
    return c;
}
} // namespace effectrender
