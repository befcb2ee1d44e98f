#pragma once

#include "fxchain/DryWet.h"
#include "fxchain/OnOffFade.h"
#include "mfx/PluginPoolHostMini.h"

#include <algorithm>
#include <cassert>
#include <cstring>

template <class Effect, int N, class Record, bool hasMixGate>
FxSlotMfx<Effect, N, Record, hasMixGate>::FxSlotMfx (double rate)
    : inLeft (channelLength, 0.0f), inRight (channelLength, 0.0f), outLeft (channelLength, 0.0f),
      outRight (channelLength, 0.0f)
{
    {
        // Effects keep the host reference but never call it; it ends with this scope.
        mfx::PluginPoolHostMini host;
        effect = std::make_unique<Effect> (host);
    }

    // Library effects add nothing to the plug-in's latency: the figure is not used.
    int latency = 0;
    effect->reset (rate, maxBlockLength, latency);

    sampleRate = rate;
    fade = 0.0f;
    dryLeft = std::make_unique<float[]> (maxBlockLength);
    dryRight = std::make_unique<float[]> (maxBlockLength);

    // Knob values are 0..1: the first slice sends every parameter that has a knob.
    std::fill (std::begin (lastValues), std::end (lastValues), -1.0f);
    sources[0] = inLeft.data();
    sources[1] = inRight.data();
}

template <class Effect, int N, class Record, bool hasMixGate>
FxSlotMfx<Effect, N, Record, hasMixGate>::~FxSlotMfx() = default;

template <class Effect, int N, class Record, bool hasMixGate>
int FxSlotMfx<Effect, N, Record, hasMixGate>::resetEffect (double rate)
{
    int latency = 0;
    return effect->reset (rate, maxBlockLength, latency);
}

template <class Effect, int N, class Record, bool hasMixGate>
int FxSlotMfx<Effect, N, Record, hasMixGate>::buildEvents (const ParameterRun* params) noexcept
{
    int n = 0;
    for (int i = 0; i < N; ++i)
    {
        const ParameterRun& p = params[i];
        if (p.values == nullptr)
            continue;
        const float value = p.values[0];
        if (p.varies == 0 && value == lastValues[i])
            continue;

        setParamEvent (events[n], i, value, 0);
        eventPointers[n] = &events[n];
        lastValues[i] = value;
        ++n;
    }
    // Every event sits at timestamp 0 in index order: the list is sorted as it stands (the
    // library's sort may allocate, which the audio thread must not).
    return n;
}

template <class Effect, int N, class Record, bool hasMixGate>
void FxSlotMfx<Effect, N, Record, hasMixGate>::process (float* left, float* right,
                                                        const ParameterRun* params,
                                                        ParameterRun mix, bool on,
                                                        int count) noexcept
{
    if (count < 1)
        return;
    assert (count <= maxBlockLength);
    count = std::min (count, static_cast<int> (maxBlockLength));

    if (! OnOffFade::begin (fade, on))
        return;

    if constexpr (hasMixGate)
    {
        // Fully dry: the effect rests and its state does not advance.
        if (mix.values[0] == 0.0f && mix.varies == 0)
            return;
    }

    const auto bytes = sizeof (float) * static_cast<size_t> (count);
    std::memcpy (dryLeft.get(), left, bytes);
    std::memcpy (dryRight.get(), right, bytes);

    const int eventCount = buildEvents (params);

    mfx::piapi::ProcInfo proc;
    record.bind (proc, sources, outLeft.data(), outRight.data());
    proc.nbr_spl = count;
    proc.evt_arr = eventPointers;
    proc.nbr_evt = eventCount;

    std::memcpy (inLeft.data(), left, bytes);
    std::memcpy (inRight.data(), right, bytes);
    effect->process_block (proc);
    std::memcpy (left, outLeft.data(), bytes);
    std::memcpy (right, outRight.data(), bytes);

    DryWet::mix (left, right, dryLeft.get(), dryRight.get(), mix.values, mix.varies, count);

    // The dry copies are the input before the effect: what a fading switch blends back to.
    if (OnOffFade::isFading (fade, on))
        OnOffFade::crossfade (fade, on, left, right, dryLeft.get(), dryRight.get(), count);
}
