#pragma once

#include "fxchain/DryWet.h"
#include "fxchain/OnOffFade.h"
#include "mfx/PluginPoolHostMini.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

template <class Effect>
FxSlotMfxMoogLpf<Effect>::FxSlotMfxMoogLpf (double rate)
    : inLeft (channelLength, 0.0f), inRight (channelLength, 0.0f), outLeft (channelLength, 0.0f),
      outRight (channelLength, 0.0f)
{
    {
        // The filter keeps the host reference but never calls it; it ends with this scope.
        mfx::PluginPoolHostMini host;
        effect = std::make_unique<Effect> (host);
    }
    mode = -1;
    fadeInPending = true;
    fadeOutPending = false;

    // Library effects add nothing to the plug-in's latency: the figure is not used.
    int latency = 0;
    effect->reset (rate, maxBlockLength, latency);

    sampleRate = rate;
    level = 0.0f;
    lastCutoff = 0.0f;
    dryLeft = std::make_unique<float[]> (maxBlockLength);
    dryRight = std::make_unique<float[]> (maxBlockLength);
    std::fill (std::begin (lastValues), std::end (lastValues), -1.0f);
}

template <class Effect> FxSlotMfxMoogLpf<Effect>::~FxSlotMfxMoogLpf() = default;

template <class Effect> int FxSlotMfxMoogLpf<Effect>::resetEffect (double rate)
{
    int latency = 0;
    return effect->reset (rate, maxBlockLength, latency);
}

template <class Effect>
void FxSlotMfxMoogLpf<Effect>::process (float* left, float* right, int a, const ParameterRun* knobs,
                                        ParameterRun mix, bool on, int count) noexcept
{
    if (count < 1)
        return;
    assert (count <= maxBlockLength);
    count = std::min (count, static_cast<int> (maxBlockLength));

    const bool fullyDry = mix.values[0] == 0.0f && mix.varies == 0;

    // A mode change fades the old mode out in this slice and the new one in at the next. A
    // further change before that fade-in switches at once over a silent slice, unless the
    // module is silent anyway: off and faded out, or fully dry. Those slices pass untouched.
    if (mode < 0)
    {
        mode = a;
    }
    else if (a != mode)
    {
        if (fadeInPending)
        {
            mode = a;
            if ((! on && level == 0.0f) || fullyDry)
                return;
            std::fill_n (left, count, 0.0f);
            std::fill_n (right, count, 0.0f);
            return;
        }
        fadeOutPending = true;
        requestedMode = a;
    }

    // Cutoff jumps are judged on the slice-end values. Without modulation a run holds only its
    // first value, which is then its value at the end too.
    const ParameterRun& cutoff = knobs[cutoffParam - 1];
    const float cutoffEnd = cutoff.varies != 0 ? cutoff.values[count - 1] : cutoff.values[0];
    const bool jump = cutoff.varies != 0 && std::abs (lastCutoff - cutoffEnd) > cutoffJump;
    lastCutoff = cutoffEnd;

    if (! OnOffFade::begin (level, on))
        return;
    if (fullyDry)
        return;

    const auto bytes = sizeof (float) * static_cast<size_t> (count);
    std::memcpy (dryLeft.get(), left, bytes);
    std::memcpy (dryRight.get(), right, bytes);
    if (! (level > 0.0f))
        return;

    if (mode == gainMode)
    {
        applyGainStage (left, right, cutoff, count);
    }
    else
    {
        const int eventCount = buildEvents (knobs, jump, cutoffEnd, count);
        runFilter (left, right, eventCount, count);
    }

    // Mode fades act on the mode's own output, before the mix.
    const float t = 1.0f / static_cast<float> (count);
    if (fadeInPending)
    {
        float g = t;
        for (int i = 0; i < count; ++i)
        {
            left[i] *= g;
            right[i] *= g;
            g = std::min (1.0f, g + t);
        }
        fadeInPending = false;
    }
    if (fadeOutPending)
    {
        float g = 1.0f - t;
        for (int i = 0; i < count; ++i)
        {
            left[i] *= g;
            right[i] *= g;
            g = std::max (0.0f, g - t);
        }
        mode = requestedMode;
        fadeInPending = true;
        fadeOutPending = false;
    }

    DryWet::mix (left, right, dryLeft.get(), dryRight.get(), mix.values, mix.varies, count);
    if (OnOffFade::isFading (level, on))
        OnOffFade::crossfade (level, on, left, right, dryLeft.get(), dryRight.get(), count);
}

template <class Effect>
void FxSlotMfxMoogLpf<Effect>::applyGainStage (float* left, float* right,
                                               const ParameterRun& cutoff, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const float v = cutoff.varies != 0 ? cutoff.values[i] : cutoff.values[0];
        const float g = v * v;
        left[i] *= g;
        right[i] *= g;
    }
}

template <class Effect>
int FxSlotMfxMoogLpf<Effect>::buildEvents (const ParameterRun* knobs, bool jump, float jumpValue,
                                           int count) noexcept
{
    int n = 0;
    auto send = [this, &n] (int index, float value, int timestamp) noexcept
    {
        setParamEvent (events[n], index, value, timestamp);
        eventPointers[n] = &events[n];
        ++n;
    };

    for (int p = 0; p < paramCount; ++p)
    {
        float value;
        bool modulated;
        if (p == 0)
        {
            // The filter runs the mode this slice plays (the old one while it fades out).
            value = static_cast<float> (mode) / 9.0f;
            modulated = false;
        }
        else if (p == sideChainParam)
        {
            // Side-chain FM stays off whatever its knob says; the knob's values are left alone.
            value = 0.0f;
            modulated = false;
        }
        else
        {
            value = knobs[p - 1].values[0];
            modulated = knobs[p - 1].varies != 0;
        }

        if (p == cutoffParam && jump)
        {
            send (p, value, 0);
            lastValues[p] = value;
            continue;
        }
        if (! modulated && value == lastValues[p])
            continue;
        send (p, value, 0);
        lastValues[p] = value;
    }

    // The jump's second event comes last: every other event sits at timestamp 0, so the list
    // is sorted by timestamp as it stands (the library's sort may allocate).
    if (jump)
        send (cutoffParam, jumpValue, count - 1);
    return n;
}

template <class Effect>
void FxSlotMfxMoogLpf<Effect>::runFilter (float* left, float* right, int eventCount,
                                          int count) noexcept
{
    // The filter is driven at a tenth of the level and its output raised to match.
    for (int i = 0; i < count; ++i)
    {
        inLeft[static_cast<size_t> (i)] = left[i] * 0.1f;
        inRight[static_cast<size_t> (i)] = right[i] * 0.1f;
    }

    const float* sources[2] = {inLeft.data(), inRight.data()};
    float* destinations[2] = {outLeft.data(), outRight.data()};
    mfx::piapi::ProcInfo proc;
    proc.src_arr = sources;
    proc.dst_arr = destinations;
    proc.nbr_chn_in = 2;
    proc.nbr_chn_out = 2;
    proc.nbr_spl = count;
    proc.evt_arr = eventPointers;
    proc.nbr_evt = eventCount;
    effect->process_block (proc);

    for (int i = 0; i < count; ++i)
    {
        left[i] = outLeft[static_cast<size_t> (i)] * 10.0f;
        right[i] = outRight[static_cast<size_t> (i)] * 10.0f;
    }
}
