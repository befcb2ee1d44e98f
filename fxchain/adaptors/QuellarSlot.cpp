#include "fxchain/adaptors/QuellarSlot.h"

#include "fxchain/DryWet.h"
#include "fxchain/OnOffFade.h"
#include "fxchain/adaptors/ParamEvent.h"
#include "mfx/PluginPoolHostMini.h"
#include "mfx/pi/qllr/BandChannel.h"
#include "mfx/pi/qllr/Quellar.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace
{
using mfx::pi::qllr::BandChannel;
using mfx::pi::qllr::Quellar;

constexpr int bandCount = QuellarSlot::bandCount;

// Gain steps of the second output pair, per sample.
constexpr float secondGainStep = 0.001f;

// Display histories start out marked as empty.
constexpr float historyEmpty = -1.0f;

// What each learn button makes of a band's measured levels: a per-band factor, the statistic
// it scales (the band's highest level or its mean level) and an overall scale.
struct LearnRule
{
    float factor[bandCount];
    bool fromMean;
    float scale;
};

constexpr LearnRule quellarRule{{2.26f, 1.8f, 1.6f, 1.4f, 1.24f, 1.15f, 1.11f, 0.9f}, false, 0.46f};
constexpr LearnRule cleanRule{{2.3f, 1.85f, 1.7f, 1.5f, 1.25f, 1.15f, 1.1f, 1.0f}, false, 0.33f};
constexpr LearnRule gateRule{{2.0f, 1.8f, 1.6f, 1.4f, 1.3f, 1.2f, 1.1f, 1.0f}, true, 0.4f};

// Values from the effect's side array as display data: a band that produced nothing readable
// shows as 0, so nothing non-finite reaches the editor or the learned levels.
float displayValue (float v) noexcept
{
    return std::isfinite (v) ? v : 0.0f;
}
} // namespace

//==================================================================================================

QuellarSlot::QuellarSlot (double rate)
{
    std::fill (&historyMin[0][0], &historyMin[0][0] + bandCount * historyLength, historyEmpty);
    std::fill (&historyMax[0][0], &historyMax[0][0] + bandCount * historyLength, historyEmpty);
    std::fill (std::begin (lastValue), std::end (lastValue), -1.0f);
    std::fill (std::begin (linkSource), std::end (linkSource), -1);
    std::fill (std::begin (linkBlend), std::end (linkBlend), 1.0f);
    for (int j = 0; j < maxEventCount; ++j)
        eventPointers[j] = &events[j];

    sampleFreq = rate;
    invSampleFreq = static_cast<float> (1.0 / rate);

    {
        // The effect keeps the host without ever calling it.
        mfx::PluginPoolHostMini host;
        effect = std::make_unique<Quellar> (host);
    }
    int latency = 1; // lookahead on until the first set-up says otherwise
    effect->reset (rate, maxBlock, latency);

    delayLength = effect->get_lookahead_len();
    delayLeft.clear (delayLength);
    delayRight.clear (delayLength);
}

QuellarSlot::~QuellarSlot() = default;

void QuellarSlot::setSampleRate (double rate, int latencyRequest)
{
    sampleFreq = rate;
    invSampleFreq = static_cast<float> (1.0 / rate);

    int latency = latencyRequest;
    effect->reset (rate, maxBlock, latency);

    // The dry path waits exactly as long as the effect's bands: the lookahead it really runs
    // (0 when off). The crossover's figure is phase, not delay, and stays out of it.
    const int length = effect->get_lookahead_len();
    if (length != delayLength)
    {
        if (length > 0)
        {
            delayLeft.clear (length);
            delayRight.clear (length);
        }
        delayLength = length;
    }
}

//==================================================================================================
// Processing

void QuellarSlot::process (float* left, float* right, float* secondLeft, float* secondRight,
                           const SliceKnobs& knobs, int count) noexcept
{
    assert (count <= maxBlock);
    count = std::min (count, maxBlock);
    displayEnable = knobs.displayEnable;

    const bool hasSecond = secondLeft != nullptr && secondRight != nullptr;
    const float mix = knobs.dryWetValues[0];
    if (hasSecond)
        followSecondGain (secondLeft, secondRight, mix, count);

    if (count < 1)
    {
        resetBandDisplay();
        return;
    }

    // Fully dry, or off and faded out: the effect rests, and the audio keeps the delay it has
    // while the effect runs, so the host's latency compensation still holds.
    const bool fullyDry = mix == 0.0f && knobs.dryWetVaries == 0;
    if (fullyDry || (! knobs.on && onFade == 0.0f))
    {
        resetBandDisplay();
        delayDry (left, right, count);
        effectIdle = true;
        primeRemaining = 0;
        return;
    }

    std::memcpy (dryLeft, left, sizeof (float) * static_cast<size_t> (count));
    std::memcpy (dryRight, right, sizeof (float) * static_cast<size_t> (count));
    delayDry (dryLeft, dryRight, count);

    if (effectIdle)
    {
        // The lookahead lines and the crossover still hold audio from before the pause: the
        // effect starts afresh, and the fade waits until the lines carry this input.
        effectIdle = false;
        const int lookahead = effect->get_lookahead_len();
        if (lookahead > 0)
        {
            effect->clear_lookahead (lookahead);
            clearRequested = true;
            primeRemaining = lookahead;
            onFade = 0.0f;
        }
    }
    if (knobs.on && onFade == 0.0f && primeRemaining == 0)
        onFade = OnOffFade::step;

    const int eventCount = prepareEvents (knobs);
    fillSide (knobs, hasSecond);

    const bool gateRise = knobs.gate && ! gatePrev;
    const bool cleanRise = knobs.clean && ! cleanPrev;
    const bool quellarRise = knobs.quellar && ! quellarPrev;
    gatePrev = knobs.gate;
    cleanPrev = knobs.clean;
    quellarPrev = knobs.quellar;

    runEffect (left, right, secondLeft, secondRight, eventCount, count);

    updateBandDisplay (count);
    if (gateRise || cleanRise || quellarRise)
        learn (quellarRise, cleanRise, knobs);

    mixDryWet (left, right, knobs, count);
    fadeOnOff (left, right, knobs.on, count);
}

void QuellarSlot::delayDry (float* left, float* right, int count) noexcept
{
    if (delayLength <= 0)
        return;
    delayLeft.process (left, count);
    delayRight.process (right, count);
}

void QuellarSlot::followSecondGain (float* secondLeft, float* secondRight, float target,
                                    int count) noexcept
{
    float g = secondGain;
    if (g > target)
    {
        for (int n = 0; n < count; ++n)
        {
            secondLeft[n] *= g;
            secondRight[n] *= g;
            g = std::max (target, g - secondGainStep);
        }
    }
    else if (g < target)
    {
        for (int n = 0; n < count; ++n)
        {
            secondLeft[n] *= g;
            secondRight[n] *= g;
            g = std::min (target, g + secondGainStep);
        }
    }
    else if (g > 0.0f)
    {
        for (int n = 0; n < count; ++n)
        {
            secondLeft[n] *= g;
            secondRight[n] *= g;
        }
    }
    else
    {
        std::fill (secondLeft, secondLeft + count, 0.0f);
        std::fill (secondRight, secondRight + count, 0.0f);
    }
    secondGain = g;
}

int QuellarSlot::prepareEvents (const SliceKnobs& knobs) noexcept
{
    // Parameter 0, the global level, stays at 1: each band's threshold is its band level.
    // Unchanged, unmodulated values send nothing.
    int n = 0;
    if (clearRequested)
    {
        auto& e = events[n];
        e.timestamp = 0;
        e.type = mfx::piapi::EventType_RESET;
        e.reset.reset = false;
        e.reset.clear = true;
        eventPointers[n] = &e;
        ++n;
        clearRequested = false;
    }

    auto send = [this, &n] (int index, float value) noexcept
    {
        setParamEvent (events[n], index, value, 0);
        eventPointers[n] = &events[n];
        lastValue[index] = value;
        ++n;
    };

    if (lastValue[0] != 1.0f)
        send (0, 1.0f);
    for (int band = 0; band < bandCount; ++band)
    {
        const auto& b = knobs.bands[band];
        const float value = b.subValues[0];
        if (b.subVaries != 0 || value != lastValue[band + 1])
            send (band + 1, value);
    }
    // Every event sits at timestamp 0 and they go out in index order: already sorted.
    return n;
}

void QuellarSlot::fillSide (const SliceKnobs& knobs, bool hasSecond) noexcept
{
    QuellarRecord::Settings settings{};
    for (int k = 0; k < bandCount; ++k)
    {
        settings.linkSource[k] = linkSource[k];
        settings.linkBlend[k] = linkBlend[k];
        settings.bypass[k] = bypass[k];
        settings.solo[k] = knobs.bands[k].solo;
    }
    settings.invert = knobs.invert;
    settings.amount = knobs.general;
    settings.secondOut = hasSecond;
    settings.displayBand = displayBand;
    settings.displayEnable = displayEnable;
    record.writeSide (settings);
}

void QuellarSlot::runEffect (float* left, float* right, float* secondLeft, float* secondRight,
                             int eventCount, int count) noexcept
{
    const auto bytes = sizeof (float) * static_cast<size_t> (count);
    std::memcpy (workInLeft, left, bytes);
    std::memcpy (workInRight, right, bytes);

    // Only the display band is read back; it stays silent unless the effect copies into it.
    std::fill_n (record.getDisplay (displayBand), maxBlock, 0.0f);
    std::fill_n (record.getDisplay (bandCount + displayBand), maxBlock, 0.0f);

    const bool hasSecond = secondLeft != nullptr && secondRight != nullptr;
    const float* sources[2] = {workInLeft, workInRight};

    mfx::piapi::ProcInfo proc;
    record.bind (proc, sources, workOutLeft, workOutRight, hasSecond ? workSecondLeft : nullptr,
                 hasSecond ? workSecondRight : nullptr);
    proc.nbr_spl = count;
    proc.evt_arr = eventPointers;
    proc.nbr_evt = eventCount;
    effect->process_block (proc);

    std::memcpy (left, workOutLeft, bytes);
    std::memcpy (right, workOutRight, bytes);
    if (hasSecond)
    {
        std::memcpy (secondLeft, workSecondLeft, bytes);
        std::memcpy (secondRight, workSecondRight, bytes);
    }
}

void QuellarSlot::mixDryWet (float* left, float* right, const SliceKnobs& knobs, int count) noexcept
{
    DryWet::mix (left, right, dryLeft, dryRight, knobs.dryWetValues, knobs.dryWetVaries, count);
}

void QuellarSlot::fadeOnOff (float* left, float* right, bool on, int count) noexcept
{
    if (! OnOffFade::isFading (onFade, on))
        return;

    int start = 0;
    if (primeRemaining > 0)
    {
        // The lookahead lines are still filling: the delayed input stands in for the effect.
        start = std::min (primeRemaining, count);
        std::memcpy (left, dryLeft, sizeof (float) * static_cast<size_t> (start));
        std::memcpy (right, dryRight, sizeof (float) * static_cast<size_t> (start));
        primeRemaining -= start;
        if (primeRemaining == 0 && on)
            onFade = OnOffFade::step;
    }
    OnOffFade::crossfade (onFade, on, left + start, right + start, dryLeft + start,
                          dryRight + start, count - start);
}

//==================================================================================================
// Band display and learning

void QuellarSlot::resetBandDisplay() noexcept
{
    for (auto& s : snapshot)
    {
        s.newData = true;
        s.rawGain = 0.0f;
        s.finalGain = 0.0f;
        s.level = 0.0f;
        s.peak = 0.0f;
        std::fill (std::begin (s.wave), std::end (s.wave), 0.0f);
    }
}

const float* QuellarSlot::takeBandSnapshot (int band, float& finalGain, float& rawGain,
                                            float& peak) noexcept
{
    if (band < 0 || band >= bandCount || ! snapshot[band].newData)
        return nullptr;

    auto& s = snapshot[band];
    s.newData = false;
    finalGain = s.finalGain;
    rawGain = s.rawGain;
    peak = s.peak;
    return s.wave;
}

float QuellarSlot::takeBandValue (int band) noexcept
{
    learnReady = false;
    if (band < 0 || band >= bandCount)
        return -1.0f;
    return learned[band];
}

const QuellarBandSnapshot& QuellarSlot::getBandSnapshot (int band) const noexcept
{
    return snapshot[std::clamp (band, 0, bandCount - 1)];
}

void QuellarSlot::updateBandDisplay (int count) noexcept
{
    const int b = displayBand;
    auto& s = snapshot[b];

    // The display buffers hold the band only while the display copy is on; silence otherwise.
    const float* l = record.getDisplay (b);
    const float* r = record.getDisplay (bandCount + b);
    for (int n = 0; n < count; ++n)
    {
        const float v = (l[n] + r[n]) * 0.5f;
        s.wave[n] = std::isfinite (v) ? std::clamp (v, -1.0f, 1.0f) : 0.0f;
    }

    const float* side = record.getSide();
    const float level = displayValue (side[BandChannel::Side_LEVEL + b]);
    historyMin[b][historyPos] = std::min (level, 10.0f);
    historyMax[b][historyPos] = std::max (level, 0.0f);

    s.rawGain = displayValue (side[BandChannel::Side_GATE_GAIN + b]);
    s.finalGain = displayValue (side[BandChannel::Side_FINAL_GAIN + b]);
    s.level = level;
    s.newData = true;

    // One band per slice: a history column covers eight slices, the histories 2048.
    displayBand = (b + 1) % bandCount;
    if (displayBand == 0)
        historyPos = (historyPos + 1) % historyLength;

    const float fall = static_cast<float> (count) * invSampleFreq;
    for (auto& band : snapshot)
    {
        if (band.level > band.peak)
            band.peak = band.level;
        else
            band.peak = std::max (0.0f, band.peak - fall);
    }
}

bool QuellarSlot::historiesFilled() const noexcept
{
    for (int k = 0; k < bandCount; ++k)
        for (int i = 0; i < historyLength; ++i)
            if (historyMin[k][i] == historyEmpty || historyMax[k][i] == historyEmpty)
                return false;
    return true;
}

void QuellarSlot::learn (bool quellarRise, bool cleanRise, const SliceKnobs& knobs) noexcept
{
    // Before the histories have seen 2048 slices there is nothing to learn from, and the
    // press is forgotten.
    if (! historiesFilled())
        return;

    // The first button that rose, in this order, decides; otherwise "GATE" rose.
    const LearnRule& rule = quellarRise ? quellarRule : (cleanRise ? cleanRule : gateRule);

    bool anySolo = false;
    for (const auto& b : knobs.bands)
        anySolo = anySolo || b.solo;

    for (int k = 0; k < bandCount; ++k)
    {
        learned[k] = 0.0f;

        float mn = 100.0f;
        float mx = 0.0f;
        float sum = 0.0f;
        for (int i = 0; i < historyLength; ++i)
        {
            mn = std::min (mn, historyMin[k][i]);
            mx = std::max (mx, historyMax[k][i]);
            sum += historyMax[k][i];
        }
        const float mean = sum * (1.0f / historyLength);

        if (! (mx > mn && mean > 0.001f))
            continue;

        // While something is soloed, the bands that are not keep their levels.
        if (anySolo && ! knobs.bands[k].solo)
        {
            learned[k] = -1.0f;
            continue;
        }

        const float base = rule.fromMean ? mean : mx;
        const float v = rule.factor[k] * base * rule.scale;
        learned[k] = v < 0.0f ? 0.0f : std::min (1.0f, v);
    }
    learnReady = true;
}
