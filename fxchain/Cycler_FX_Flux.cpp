/*
 * Replaces the incoming slice with a pitched loop. The slice's note, pitch and first selected
 * trigger give a target frequency, which is held between sixteenths when a scale is set. The input
 * is written into the pitch engine, which is asked to capture at that frequency and then renders
 * the loop in place. Noise, a one-time fade-in on the first slice and the dry/wet mix follow.
 * While switching on or off, the result is crossfaded with a copy of the input. heldFrequency,
 * firstSlice and fadeGain carry state from slice to slice.
 */
#include "fxchain/Cycler_FX_Flux.h"

#include "fxchain/DryWet.h"
#include "fxchain/OnOffFade.h"

#include <algorithm>
#include <cstring>

Cycler_FX_Flux::Cycler_FX_Flux (double rate, CurveBank* bank)
    : sampleRate (rate), secondsPerSample (float (1.0 / rate)),
      engine (std::make_unique<PitchEngine>()), curveBank (bank)
{
    engine->reset (sampleRate, 1.0 / sampleRate);
}

// Unlike the other effects, an equal rate also resets the engine.
void Cycler_FX_Flux::setSampleRate (double rate) noexcept
{
    sampleRate = rate;
    secondsPerSample = float (1.0 / rate);
    engine->reset (sampleRate, 1.0 / sampleRate);
}

void Cycler_FX_Flux::process (float* left, float* right, const SliceScratchRecord& triggers,
                              const float* note, int noteStride, const float* pitch,
                              int pitchStride, const float* noise, int noiseStride, const float* lr,
                              int lrStride, const float* flux, const float* volume, int trigsStep,
                              int /*oscStep*/, int scaleStep, const float* dryWet, int dryWetStride,
                              bool on, int count) noexcept
{
    if (count < 1)
        return;
    count = std::min (count, maxCount);
    if (dryWet[0] == 0.0f && dryWetStride == 0)
        return;
    if (! OnOffFade::begin (fadeGain, on))
        return;

    // The dry copies feed the dry/wet mix; the in copies are made only while fading, for the
    // on/off crossfade.
    const size_t bytes = size_t (count) * sizeof (float);
    std::memcpy (dryLeft, left, bytes);
    std::memcpy (dryRight, right, bytes);
    const bool fading = OnOffFade::isFading (fadeGain, on);
    if (fading)
    {
        std::memcpy (inLeft, left, bytes);
        std::memcpy (inRight, right, bytes);
    }

    // True only for the very first processed slice; a rate change does not set it again.
    const bool rampIn = firstSlice;
    firstSlice = false;

    const int last = count - 1;
    const int n = PitchControls::noteIndex (note[noteStride != 0 ? last : 0]);

    // The step is clamped to 0..13; step 0 selects no bits, so it never triggers.
    const int32_t mask = trigsMasks[std::clamp (trigsStep, 0, trigsSteps - 1)];
    // The combined bits let the per-sample scan be skipped when no selected trigger occurs in the
    // slice.
    const int32_t all = triggers[size_t (sliceScratchAllTriggerBits)];
    int triggerAt = -1;
    if ((all & mask) != 0)
    {
        for (int i = 0; i < count; ++i)
            if ((triggers[size_t (i)] & mask) != 0)
            {
                triggerAt = i;
                break;
            }
    }

    // A moving pitch counts where the slice's trigger fires, else at the slice's end.
    float x = pitch[0];
    if (pitchStride != 0)
        x = pitch[(triggerAt >= 0) ? triggerAt : last];

    // For example, pitch 0.5 is 48 semitones before snapping, so the -48 offset puts the knob's
    // midpoint on note n itself.
    const double v = PitchControls::snapToScale (96.0 * double (x), scaleStep, tables);
    frequency = PitchControls::frequencyOf (double (n) + v - 48.0, tables);

    const double p = lr[lrStride != 0 ? last : 0];
    // The left channel uses 1 - p and the right uses p, so a centred 0.5 gives both the same
    // multiplier.
    leftMultiplier = PitchControls::channelMultiplier (1.0 - p);
    rightMultiplier = PitchControls::channelMultiplier (p);

    // With a scale the held note changes only on sixteenths, so the loop steps in time.
    if (scaleStep == 0 || heldFrequency < 0.0 || (all & TRIGGER_SIXTEENTH) != 0)
        heldFrequency = frequency;
    const double F = heldFrequency;

    engine->write (left, right, count);
    // Below 1 Hz nothing is captured, and the engine keeps its earlier loop.
    if (F >= 1.0)
    {
        if (triggerAt < 0)
        {
            // Flux is raised to the fourth power: 0.5 gives 0.0625 × 0.25 = 0.015625 per slice. A
            // trigger instead captures fully at its sample.
            const float a = flux[0];
            engine->capture (F, 0, a * a * a * a * 0.25f);
        }
        else
        {
            engine->capture (F, triggerAt, 1.0f);
        }
    }
    engine->render (left, right, count, F, leftMultiplier, rightMultiplier,
                    50.0f * secondsPerSample, volume[0]);

    PitchControls::addNoise (left, right, noise, noiseStride, count);

    if (rampIn)
    {
        for (int i = 0; i < count; ++i)
        {
            // A linear ramp from 1/count to 1; with 64 samples, the first gets 1/64.
            const float g = float (i + 1) / float (count);
            left[i] *= g;
            right[i] *= g;
        }
    }

    // Mixed against the copies taken before the engine overwrote the slice.
    DryWet::mix (left, right, dryLeft, dryRight, dryWet, dryWetStride, count);

    // While switching, the crossfade is against the untouched input, not the dry/wet result.
    if (fading)
        OnOffFade::crossfade (fadeGain, on, left, right, inLeft, inRight, count);
}
