/*
 * Drives each stereo sample into a hard clipper, then filters it through four Butterworth objects,
 * a plain and a mirrored one per channel, each run three times per sample. `process` reads the
 * knobs per sample and blends the two filtered paths by colour. It then scales the blend by level
 * and mixes it with the dry input. The shared fade helpers keep a bypass copy and crossfade it
 * during on/off changes, and a finished fade to off resets all four filters.
 */
#include "fxchain/Cycler_FX_Distortion.h"

#include "fxchain/OnOffFade.h"

#include <algorithm>

Cycler_FX_Distortion::Cycler_FX_Distortion (double rate, double corner)
    : sampleRate (rate), cornerHz (corner)
{
    makeFilters();
}

void Cycler_FX_Distortion::makeFilters()
{
    // Each assignment frees the previous filter. `make_unique` may throw std::bad_alloc.
    for (auto& f : filters)
        f = std::make_unique<ButterworthLowpass> (cornerHz, sampleRate);
}

void Cycler_FX_Distortion::setSampleRate (double rate)
{
    // An exact match keeps the existing filters and their history.
    if (rate == sampleRate)
        return;
    sampleRate = rate;
    makeFilters();
}

void Cycler_FX_Distortion::clear() noexcept
{
    for (auto& f : filters)
        f->reset();
}

void Cycler_FX_Distortion::process (float* left, float* right, const float* gain, int gainVaries,
                                    const float* level, int levelVaries, const float* colour,
                                    int colourVaries, const float* dryWet, int dryWetVaries,
                                    bool on, int count) noexcept
{
    if (! OnOffFade::begin (fadeGain, on))
        return;
    if (count <= 0)
        return;
    count = std::min (count, maxCount);

    const bool fading =
        OnOffFade::keepDryWhileFading (fadeGain, on, left, right, bypassLeft, bypassRight, count);

    // Three passes through each path: each filter's history advances three times per sample.
    const auto drive = [] (ButterworthLowpass& plain, ButterworthLowpass& mirrored, double s,
                           double& lp, double& hp) noexcept
    {
        lp = s;
        hp = s;
        for (int pass = 0; pass < passes; ++pass)
        {
            hp = mirrored.processMirrored (hp);
            lp = plain.process (lp);
        }
    };

    for (int i = 0; i < count; ++i)
    {
        // The gain knob is scaled by 200. For example, gain 0.05 gives 10, so an input of 0.2
        // reaches 2 and clips to 1.
        const double g =
            flushDenormal (200.0 * static_cast<double> (gain[gainVaries != 0 ? i : 0]));
        const float inL = left[i], inR = right[i];
        const double sL = std::clamp (g * flushDenormal (static_cast<double> (inL)), -1.0, 1.0);
        const double sR = std::clamp (g * flushDenormal (static_cast<double> (inR)), -1.0, 1.0);

        double lpL, hpL, lpR, hpR;
        drive (*filters[0], *filters[1], sL, lpL, hpL);
        drive (*filters[2], *filters[3], sR, lpR, hpR);

        const float c = colour[colourVaries != 0 ? i : 0];
        const float lv = level[levelVaries != 0 ? i : 0];
        const float m = dryWet[dryWetVaries != 0 ? i : 0];
        // Colour 0 takes only the low-pass path and 1 only the mirrored path; both are scaled by
        // 0.75.
        const float wetL =
            (1.0f - c) * static_cast<float> (0.75 * lpL) + c * static_cast<float> (0.75 * hpL);
        const float wetR =
            (1.0f - c) * static_cast<float> (0.75 * lpR) + c * static_cast<float> (0.75 * hpR);
        // Level scales only the wet part; dry/wet is a linear blend with the untouched input.
        left[i] = m * wetL * lv + (1.0f - m) * inL;
        right[i] = m * wetR * lv + (1.0f - m) * inR;
    }

    if (! fading)
        return;

    OnOffFade::crossfade (fadeGain, on, left, right, bypassLeft, bypassRight, count);
    // Clearing after the fade to off means switching on again starts from zero history.
    if (! on && fadeGain == 0.0f)
        clear();
}
