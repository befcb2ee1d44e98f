/*
 * Builds a transport either from the host's play-head snapshot, copying only the fields the host
 * supplies, or from the processor's own sample count.
 */
#include "shapegen/TransportPosition.h"

#include "shapegen/Rates.h"

TransportPosition
TransportPosition::fromPositionInfo (const juce::AudioPlayHead::PositionInfo& info) noexcept
{
    TransportPosition p;

    if (const auto bpm = info.getBpm())
        p.bpm = effectiveTempo (*bpm);

    if (const auto sig = info.getTimeSignature())
    {
        p.timeSigNumerator = effectiveNumerator (sig->numerator);
        p.timeSigDenominator = sig->denominator;
    }

    if (const auto samples = info.getTimeInSamples())
        p.timeInSamples = *samples;
    if (const auto seconds = info.getTimeInSeconds())
        p.timeInSeconds = *seconds;
    if (const auto ppq = info.getPpqPosition())
        p.ppqPosition = *ppq;

    p.isPlaying = info.getIsPlaying();
    return p;
}

TransportPosition TransportPosition::fromOwnClock (int64_t samples, double sampleRate) noexcept
{
    TransportPosition p;
    p.timeInSamples = samples;
    // A rate of zero or below gives time 0 instead of a division by zero.
    p.timeInSeconds = sampleRate > 0.0 ? static_cast<double> (samples) / sampleRate : 0.0;
    // Two quarter notes a second is 120 bpm: 3 s gives ppq 6.
    p.ppqPosition = p.timeInSeconds * 2.0;
    p.isPlaying = true;
    return p;
}
