// Every effect type of the catalogue as an FX module, fully wet and on, at every rate the rack
// runs at: each knob at its minimum and its maximum (the others at their defaults), a few random
// settings, and the defaults in single-sample and long host blocks. Each case plays full-scale
// noise and then silence. What comes out must be finite and below +24 dBFS, must not stay silent
// while the noise plays, and must fall below -60 dBFS once the input stops, within 10 s or the
// longest delay or reverb time the settings give. The module's output is checked before the
// processor's clipping, which would hide a blow-up. Under the address sanitizer the sweep keeps
// 44.1 and 192 kHz only and no long runs (see reducedSweep).

#include "FxSweepCases.h"

#include "fxchain/FxSlot.h"
#include "fxchain/FxTypeCatalogue.h"
#include "shapegen/CurveBank.h"
#include "shapegen/ShapeGenerator.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fx_sweep_test
{
namespace
{
using namespace fxsweep;

const CurveBank& curveBank()
{
    static const CurveBank bank = []
    {
        CurveBank b;
        b.build();
        return b;
    }();
    return bank;
}

/** What one case did. */
struct Outcome
{
    bool finite = true;
    long firstNonFinite = -1;   // sample index, counted from the start of the noise
    float peak = 0;             // largest magnitude, noise and silence
    float noiseTailPeak = 0;    // largest magnitude over the end of the noise
    double waited = 0;          // seconds of silence run after the noise
    double decaySeconds = -1;   // time to the quiet level after the noise; -1 when not reached
    float firstSilencePeak = 0; // largest magnitude over the first 0.1 s of silence
    float lastWindowPeak = 0;   // and over the last 0.1 s run
};

/** Seconds of silence to wait for the tail: at least 10 s, or the settings' own decay with
    some room, up to the longest wait. */
double waitFor (const Rules& rules)
{
    return std::min (longestWaitSeconds, std::max (10.0, 1.25 * rules.ringSeconds + 0.5));
}

/** Runs one case through a fresh module: noise, then silence until the output has been below
    the quiet level for two windows of 0.1 s, or for waitSeconds. */
Outcome runCase (int type, double rate, const Setting& setting, double noiseSeconds,
                 const Rules& rules, unsigned seed)
{
    juce::XmlElement element ("FX0");
    element.setAttribute ("ID_SG", type);
    CurveBank bank (curveBank());
    FxSlot slot (&element, rate, 0, false, &bank);
    slot.prepare (rate, 0, &bank);

    const int count = slot.getParameterCount();
    for (int k = 0; k < count; ++k)
        slot.getGenerator (k)->params->SG_GUI_POS_CURRENT_IN = slot.defaultParameterValue (k);
    for (int k : wetAndOnKnobs (type))
        slot.getGenerator (k)->params->SG_GUI_POS_CURRENT_IN = 1.0f;
    for (const auto& [k, v] : setting.knobs)
        slot.getGenerator (k)->params->SG_GUI_POS_CURRENT_IN = v;

    SliceScratchRecord scratch{};
    uint8_t follow = 0;
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    WaveformFeedList feeds;

    std::mt19937 gen (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    const long noiseLen = long (noiseSeconds * rate);
    const long tailStart = noiseLen - std::min (long (rate), noiseLen / 2);
    const long window = long (0.1 * rate);
    const long limit = noiseLen + long (waitFor (rules) * rate) + window;

    Outcome out;
    std::array<float, 64> left{};
    std::array<float, 64> right{};
    long pos = 0;
    long quietSince = -1; // start of the run of quiet windows after the noise
    float windowPeak = 0;
    long windowStart = noiseLen;
    while (pos < limit)
    {
        // One host block, cut into slices of at most 64 as the processor does.
        const long blockEnd = pos + setting.block;
        for (long slicePos = pos; slicePos < blockEnd && slicePos < limit; slicePos += 64)
        {
            const int n = int (std::min ({64L, blockEnd - slicePos, limit - slicePos}));
            for (int i = 0; i < n; ++i)
            {
                const bool playing = slicePos + i < noiseLen;
                left[size_t (i)] = playing ? noise (gen) : 0.0f;
                right[size_t (i)] = playing ? noise (gen) : 0.0f;
            }
            const auto dryLeft = left;
            const auto dryRight = right;
            scratch.fill (0);
            midi.clear();
            slot.process (left.data(), right.data(), nullptr, nullptr, dryLeft.data(),
                          dryRight.data(), &scratch, follow, &feeds, &midi, 0, 0, n);

            for (int i = 0; i < n; ++i)
            {
                const long t = slicePos + i;
                const float l = left[size_t (i)];
                const float r = right[size_t (i)];
                if (! std::isfinite (l) || ! std::isfinite (r))
                {
                    out.finite = false;
                    out.firstNonFinite = t;
                    return out;
                }
                const float m = std::max (std::abs (l), std::abs (r));
                out.peak = std::max (out.peak, m);
                if (t >= tailStart && t < noiseLen)
                    out.noiseTailPeak = std::max (out.noiseTailPeak, m);
                if (t < noiseLen)
                    continue;
                windowPeak = std::max (windowPeak, m);
                if (t + 1 - windowStart < window)
                    continue;
                // A window of silence is complete.
                if (windowStart == noiseLen)
                    out.firstSilencePeak = windowPeak;
                out.lastWindowPeak = windowPeak;
                out.waited = double (t + 1 - noiseLen) / rate;
                if (windowPeak < rules.quiet)
                {
                    if (quietSince >= 0)
                    {
                        // Quiet over this window and the one before.
                        out.decaySeconds = double (quietSince - noiseLen) / rate;
                        return out;
                    }
                    quietSince = windowStart;
                }
                else
                {
                    quietSince = -1;
                }
                windowPeak = 0;
                windowStart = t + 1;
            }
        }
        pos = blockEnd;
    }
    return out;
}

struct SweepParam
{
    int type;
    double rate;
};

std::ostream& operator<< (std::ostream& os, const SweepParam& p)
{
    return os << "type " << p.type << " at " << p.rate << " Hz";
}

std::string nameOf (const testing::TestParamInfo<SweepParam>& info)
{
    return "Type" + std::to_string (info.param.type) + "At" +
           std::to_string (int (info.param.rate));
}

class FxSweep : public testing::TestWithParam<SweepParam>
{
};

TEST_P (FxSweep, EverySettingStaysFiniteBoundedAliveAndDecays)
{
    const auto& p = GetParam();
    const auto settings = settingsFor (p.type, p.rate);
    unsigned seed = unsigned (p.type * 7919 + int (p.rate));
    for (const auto& s : settings)
    {
        const double noiseSeconds = s.longRun ? longNoiseSeconds : shortNoiseSeconds;
        const Rules rules = rulesFor (p.type, s, p.rate, noiseSeconds);
        const Outcome o = runCase (p.type, p.rate, s, noiseSeconds, rules, ++seed);

        std::ostringstream what;
        what << s.label << " at " << p.rate << " Hz";
        for (const auto& reason : rules.reasons)
            what << "\n  (" << reason << ")";
        SCOPED_TRACE (what.str());

        ASSERT_TRUE (o.finite) << "non-finite output at sample " << o.firstNonFinite;
        EXPECT_LE (o.peak, rules.maxPeak) << "peak " << 20 * std::log10 (o.peak) << " dBFS";
        if (! rules.maySilence)
            EXPECT_GT (o.noiseTailPeak, silenceLevel) << "silent while the noise plays";
        if (rules.mayHold || o.decaySeconds >= 0)
            continue;
        if (1.25 * rules.ringSeconds + 0.5 > longestWaitSeconds)
        {
            // A tail longer than the longest wait: after it, the output must not have grown.
            EXPECT_LE (o.lastWindowPeak, o.firstSilencePeak)
                << "grew over " << o.waited << " s of silence, to "
                << 20 * std::log10 (o.lastWindowPeak) << " dBFS";
            continue;
        }
        ADD_FAILURE() << "still above " << 20 * std::log10 (rules.quiet) << " dBFS " << o.waited
                      << " s after the input stopped (last 0.1 s: "
                      << 20 * std::log10 (o.lastWindowPeak) << " dBFS)";
    }
}

std::vector<SweepParam> allParams()
{
    std::vector<SweepParam> v;
    for (int type : sweptTypes())
        for (double rate : sweptRates())
            v.push_back ({type, rate});
    return v;
}

INSTANTIATE_TEST_SUITE_P (Catalogue, FxSweep, testing::ValuesIn (allParams()), nameOf);

} // namespace
} // namespace fx_sweep_test
