/*
 * Exercises the Quellar slot module through QuellarSlotRig. The areas covered are dry/wet mixing,
 * the 200-sample on/off fade, time alignment with the lookahead delay, the second output pair, the
 * band display, threshold learning and the audio-thread rules. Tests push whole buffers with run
 * or single blocks with slice, after setting knob and button fields on the rig. They then read
 * results back through the module's accessors. Many tests feed two rigs the same seeded noise and
 * use one as the reference, so each expectation is an exact or near-exact sample comparison.
 */
#include "QuellarSlotRig.h"

#include "../../mfx/support/AllocationCounter.h"
#include "mfx/pi/qllr/Quellar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

namespace quellar_slot_test
{
namespace
{
using quellar_test::Block;
using quellar_test::noise;
using quellar_test::QuellarSlotRig;
using quellar_test::reportedLatency;

// The band count sizes every per-band loop and array below; the factor tables further down give it
// eight entries.
constexpr int bands = QuellarSlot::bandCount;

// A unit sample at index 0 followed by zeros, so each output sample is the response at that delay;
// n must be at least 1.
std::vector<float> impulse (size_t n)
{
    std::vector<float> v (n, 0.0f);
    v[0] = 1.0f;
    return v;
}

// Rounds up to whole 64-sample slices, e.g. 837 + 2048 = 2885 becomes 2948 / 64 = 46 slices, 2944
// samples.
size_t wholeSlices (int n)
{
    return static_cast<size_t> ((n + 63) / 64 * 64);
}
} // namespace

//==================================================================================================
// Dry/wet

struct MixCase
{
    // The knob value and the gains it should give the wet and dry paths; the four cases below
    // follow wet = min(1, 2m) and dry = min(1, 2 - 2m).
    float dryWet, wet, dry;
};

std::ostream& operator<< (std::ostream& os, const MixCase& c)
{
    return os << "Dry/Wet " << c.dryWet;
}

class QuellarSlotMix : public testing::TestWithParam<MixCase>
{
};

// The rig that never has its knob set serves as the pure wet reference for the mixed one.
TEST_P (QuellarSlotMix, GainsOfWetAndDry)
{
    const auto c = GetParam();
    // Bands around their thresholds, so the wet signal is not the dry one.
    QuellarSlotRig mixed, wetOnly;
    mixed.setSub (0.45f);
    wetOnly.setSub (0.45f);
    mixed.setDryWet (c.dryWet);

    // Twelve slices of noise, with a different seed per channel so a left/right swap would show.
    const auto inL = noise (64 * 12, 1, 0.3f), inR = noise (64 * 12, 2, 0.3f);
    std::vector<float> outL, outR, wetL, wetR;
    mixed.run (inL, inR, outL, outR);
    wetOnly.run (inL, inR, wetL, wetR);

    // After the 200-sample fade-in the output is wet times the effect plus dry times the input.
    for (size_t i = 256; i < inL.size(); ++i)
    {
        ASSERT_NEAR (outL[i], c.wet * wetL[i] + c.dry * inL[i], 1e-6f) << i;
        ASSERT_NEAR (outR[i], c.wet * wetR[i] + c.dry * inR[i], 1e-6f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Knob, QuellarSlotMix,
                          testing::Values (MixCase{0.25f, 0.5f, 1.0f}, MixCase{0.5f, 1.0f, 1.0f},
                                           MixCase{0.75f, 1.0f, 0.5f}, MixCase{1.0f, 1.0f, 0.0f}));

// Checks that a per-sample knob is applied at each sample rather than once per slice.
TEST (QuellarSlot, ModulatedDryWetMixesSampleBySample)
{
    QuellarSlotRig mixed, wetOnly;
    mixed.setSub (0.45f);
    wetOnly.setSub (0.45f);
    const auto inL = noise (64 * 8, 3, 0.3f), inR = noise (64 * 8, 4, 0.3f);
    std::vector<float> outL, outR, wetL, wetR;
    wetOnly.run (inL, inR, wetL, wetR);

    // Warm up at full wet, then one slice whose knob sweeps from 0 to 1.
    const std::vector<float> headL (inL.begin(), inL.begin() + 448),
        headR (inR.begin(), inR.begin() + 448);
    mixed.run (headL, headR, outL, outR);
    for (int i = 0; i < 64; ++i)
        mixed.dryWet[static_cast<size_t> (i)] = static_cast<float> (i) / 63.0f;
    // Marks the knob as modulated, so the 64 per-sample values just written are the ones the
    // assertions below expect to take effect.
    mixed.dryWetVaries = 1;
    Block l, r;
    std::copy (inL.begin() + 448, inL.end(), l.begin());
    std::copy (inR.begin() + 448, inR.end(), r.begin());
    mixed.slice (l.data(), r.data(), 64);

    for (size_t i = 0; i < 64; ++i)
    {
        const float m = static_cast<float> (i) / 63.0f;
        // The same crossfade law as the fixed cases, e.g. m = 0.25 gives wet 0.5 and dry 1, and m
        // = 0.75 gives wet 1 and dry 0.5.
        const float wet = std::min (1.0f, 2 * m), dry = std::min (1.0f, 2 - 2 * m);
        ASSERT_NEAR (l[i], wet * wetL[448 + i] + dry * inL[448 + i], 1e-6f) << i;
        ASSERT_NEAR (r[i], wet * wetR[448 + i] + dry * inR[448 + i], 1e-6f) << i;
    }
}

class QuellarSlotFullyDry : public testing::TestWithParam<bool>
{
};

TEST_P (QuellarSlotFullyDry, EffectRestsAndTheInputKeepsTheLookaheadDelay)
{
    const bool lookahead = GetParam();
    // With the lookahead the module delays by the effect's reported latency (837 samples at 44100
    // Hz, as a later test asserts); without it, by nothing.
    const int latency = lookahead ? reportedLatency (44100) : 0;
    QuellarSlotRig rig (44100, latency);
    rig.setDryWet (0.0f);
    ASSERT_EQ (rig.module->getDelayLength(), latency);

    // At least 512 samples pass after the delay, rounded to whole slices.
    const auto inL = noise (wholeSlices (latency + 512), 5, 0.5f);
    const auto inR = noise (inL.size(), 6, 0.5f);
    std::vector<float> outL, outR;
    rig.run (inL, inR, outL, outR);
    for (size_t i = 0; i < inL.size(); ++i)
    {
        // The first latency samples come from the still-empty delay line and must be zero.
        const float expectL = i < static_cast<size_t> (latency) ? 0.0f : inL[i - latency];
        const float expectR = i < static_cast<size_t> (latency) ? 0.0f : inR[i - latency];
        // Exact equality: when fully dry the input is only delayed, with no gain or filtering.
        ASSERT_EQ (outL[i], expectL) << i;
        ASSERT_EQ (outR[i], expectR) << i;
    }

    // The band display is reset every slice.
    for (int b = 0; b < bands; ++b)
    {
        // Preset to 1 so the zeros checked below prove that takeBandSnapshot wrote them.
        float finalGain = 1, rawGain = 1, peak = 1;
        const float* wave = rig.module->takeBandSnapshot (b, finalGain, rawGain, peak);
        ASSERT_NE (wave, nullptr);
        EXPECT_EQ (finalGain, 0.0f);
        EXPECT_EQ (rawGain, 0.0f);
        EXPECT_EQ (peak, 0.0f);
        // The snapshot's wave holds 64 samples, all of which must be reset to zero.
        EXPECT_EQ (*std::max_element (wave, wave + 64), 0.0f);
        EXPECT_EQ (*std::min_element (wave, wave + 64), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (Lookahead, QuellarSlotFullyDry, testing::Bool());

//==================================================================================================
// On/off fade

TEST (QuellarSlot, OnOffFadeTakesTwoHundredSamples)
{
    // Open bands inverted: the effect's output is exact silence, so the output is the part of
    // the input that the fade lets through.
    QuellarSlotRig rig;
    // With inversion the effect contributes nothing, so what remains is only the faded bypass.
    rig.invert = true;
    const std::vector<float> dc (512, 0.5f);
    std::vector<float> outL, outR;
    rig.run (dc, dc, outL, outR);
    for (size_t n = 0; n < 198; ++n)
        ASSERT_NEAR (outL[n], 0.5f * (1.0f - 0.005f * static_cast<float> (n + 1)), 1e-5f) << n;
    for (size_t n = 200; n < dc.size(); ++n)
        ASSERT_EQ (outL[n], 0.0f) << n;
    EXPECT_EQ (rig.module->getOnFade(), 1.0f);

    // Fading out, the bypass share grows from 0 at the first sample by 0.005 per sample.
    rig.on = false;
    rig.run (dc, dc, outL, outR);
    for (size_t n = 0; n < 200; ++n)
        ASSERT_NEAR (outL[n], 0.5f * 0.005f * static_cast<float> (n), 1e-5f) << n;
    EXPECT_EQ (rig.module->getOnFade(), 0.0f);

    // Off and faded out: the input passes untouched.
    const auto in = noise (128, 7, 0.8f);
    // Once the fade has reached 0 the input must pass bit for bit.
    rig.run (in, in, outL, outR);
    EXPECT_EQ (outL, in);
    EXPECT_EQ (outR, in);
}

//==================================================================================================
// Time alignment of dry, wet, off and fade paths

struct AlignCase
{
    double rate;
    float dryWet;
};

std::ostream& operator<< (std::ostream& os, const AlignCase& c)
{
    return os << c.rate << " Hz, Dry/Wet " << c.dryWet;
}

class QuellarSlotAlignment : public testing::TestWithParam<AlignCase>
{
};

TEST_P (QuellarSlotAlignment, ImpulseComesOutOnceAtTheReportedLatency)
{
    const auto c = GetParam();
    const int latency = reportedLatency (c.rate);
    // One rig with the lookahead and one without; the one without is the reference response at
    // zero delay.
    QuellarSlotRig ahead (c.rate, latency), direct (c.rate, 0);
    ASSERT_EQ (ahead.module->getDelayLength(), latency);
    ASSERT_EQ (ahead.module->getEffect().get_lookahead_len(), latency);
    ASSERT_EQ (direct.module->getDelayLength(), 0);
    ahead.setDryWet (c.dryWet);
    direct.setDryWet (c.dryWet);
    // Enough idle slices to cover the delay line plus the fade-in, e.g. (837 + 300) / 64 + 2 = 19
    // slices at 44100 Hz.
    const int settle = (latency + 300) / 64 + 2;
    ahead.rest (settle);
    direct.rest (settle);

    const int tail = 4096;
    const auto in = impulse (wholeSlices (latency + tail));
    std::vector<float> aheadL, aheadR, directL, directR;
    ahead.run (in, in, aheadL, aheadR);
    direct.run (in, in, directL, directR);

    // Nothing before the latency, then exactly what comes out at once without the lookahead:
    // dry and wet meet, and no copy arrives early or late.
    for (int n = 0; n < latency; ++n)
        ASSERT_EQ (aheadL[static_cast<size_t> (n)], 0.0f) << n;
    // Offsetting by the latency compares the same response sample for sample; an extra or missing
    // copy on any path would break the match.
    for (int n = 0; n < tail; ++n)
        ASSERT_NEAR (aheadL[static_cast<size_t> (n + latency)], directL[static_cast<size_t> (n)],
                     1e-6f)
            << n;
    // Guards against the comparison passing only because both outputs are silent.
    EXPECT_NE (directL[0], 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Paths, QuellarSlotAlignment,
                          testing::Values (AlignCase{44100, 0.0f}, AlignCase{44100, 0.5f},
                                           AlignCase{44100, 1.0f}, AlignCase{44100, 0.25f},
                                           AlignCase{96000, 0.5f}, AlignCase{384000, 0.5f}));

TEST (QuellarSlot, RateChangeRewindsTheDryLineWithTheEffects)
{
    // Move the lines far past the length the next rate needs, then change the rate.
    QuellarSlotRig moved (384000, reportedLatency (384000)), fresh (44100, 0);
    moved.setDryWet (0.5f);
    fresh.setDryWet (0.5f);
    const auto busy = noise (64 * 110, 23, 0.5f);
    std::vector<float> l, r;
    moved.run (busy, busy, l, r);
    // Dropping to 44100 Hz must shrink the dry line to 837 and restart it together with the
    // effect's own lines.
    moved.module->setSampleRate (44100, reportedLatency (44100));
    ASSERT_EQ (moved.module->getDelayLength(), 837);
    // Twenty idle slices (1280 samples) cover the new delay and the fade.
    moved.rest (20);
    fresh.rest (20);

    const auto in = impulse (wholeSlices (837 + 2048));
    std::vector<float> movedL, movedR, freshL, freshR;
    moved.run (in, in, movedL, movedR);
    fresh.run (in, in, freshL, freshR);
    // No leftover noise from the old rate may appear in the first 837 samples.
    for (size_t n = 0; n < 837; ++n)
        ASSERT_EQ (movedL[n], 0.0f) << n;
    for (size_t n = 0; n < 2048; ++n)
        ASSERT_NEAR (movedL[n + 837], freshL[n], 1e-6f) << n;
}

TEST (QuellarSlot, SwitchingOffKeepsTheAudioInTime)
{
    const int latency = reportedLatency (44100);
    QuellarSlotRig rig (44100, latency);
    rig.rest (20);
    ASSERT_EQ (rig.module->getOnFade(), 1.0f);

    // The impulse arrives halfway through the fade-out; it leaves once, delayed like the rest.
    rig.on = false;
    // Sample 100 falls halfway through the 200-sample fade-out.
    const size_t at = 100;
    std::vector<float> in (wholeSlices (latency + 1024), 0.0f);
    in[at] = 1.0f;
    std::vector<float> outL, outR;
    rig.run (in, in, outL, outR);
    for (size_t n = 0; n < outL.size(); ++n)
        ASSERT_EQ (outL[n], n == at + static_cast<size_t> (latency) ? 1.0f : 0.0f) << n;
}

TEST (QuellarSlot, SwitchingOnWaitsUntilTheLookaheadHoldsTheInput)
{
    const int latency = reportedLatency (44100);
    QuellarSlotRig rig (44100, latency), always (44100, latency);
    rig.on = false;
    // Twenty slices are enough for the fade to reach 0 and for the lookahead line to fill with
    // silence.
    rig.rest (20);
    always.rest (20);
    ASSERT_EQ (rig.module->getOnFade(), 0.0f);

    rig.on = true;
    const auto in = impulse (wholeSlices (latency + 1024));
    std::vector<float> outL, outR, refL, refR;
    rig.run (in, in, outL, outR);
    always.run (in, in, refL, refR);

    for (int n = 0; n < latency; ++n)
        ASSERT_EQ (outL[static_cast<size_t> (n)], 0.0f) << n;
    // The fade starts with the impulse: almost all of it is the delayed input.
    EXPECT_NEAR (outL[static_cast<size_t> (latency)], 1.0f, 0.01f);
    // After the latency plus the 200-sample fade the output matches a rig that was never switched
    // off.
    for (size_t n = static_cast<size_t> (latency) + 200; n < outL.size(); ++n)
        ASSERT_NEAR (outL[n], refL[n], 1e-6f) << n;
}

class QuellarSlotRestart : public testing::TestWithParam<bool>
{
};

TEST_P (QuellarSlotRestart, ResumingNeverReplaysOldAudio)
{
    const bool viaOnSwitch = GetParam();
    QuellarSlotRig rig (44100, reportedLatency (44100));
    const auto loud = noise (64 * 40, 8, 0.9f);
    std::vector<float> outL, outR;
    rig.run (loud, loud, outL, outR);

    // Resting is reached either through the on switch or by turning the module fully dry.
    if (viaOnSwitch)
        rig.on = false;
    else
        rig.setDryWet (0.0f);
    rig.run (loud, loud, outL, outR);
    // Thirty idle slices (1920 samples) outlast the 837-sample delay and the fade.
    rig.rest (30);

    if (viaOnSwitch)
        rig.on = true;
    else
        rig.setDryWet (1.0f);
    const std::vector<float> silence (64 * 40, 0.0f);
    // Silent input after resuming must give exact zeros, so nothing of the loud noise may remain
    // in the delay lines or filters.
    rig.run (silence, silence, outL, outR);
    EXPECT_EQ (outL, silence);
    EXPECT_EQ (outR, silence);
}

INSTANTIATE_TEST_SUITE_P (OnSwitchOrDryWet, QuellarSlotRestart, testing::Bool());

TEST (QuellarSlot, LatencyChangesFollowTheEffect)
{
    QuellarSlot module (44100);
    // Built with a rate only, the module's delay equals the effect's own lookahead length.
    EXPECT_EQ (module.getDelayLength(), module.getEffect().get_lookahead_len());
    module.setSampleRate (48000, reportedLatency (48000));
    EXPECT_EQ (module.getDelayLength(), 912);
    // A latency of 0 removes the dry delay altogether.
    module.setSampleRate (48000, 0);
    EXPECT_EQ (module.getDelayLength(), 0);
    module.setSampleRate (384000, reportedLatency (384000));
    EXPECT_EQ (module.getDelayLength(), 7296);
}

//==================================================================================================
// Second output pair

TEST (QuellarSlot, SecondOutputsCarryWhatTheGateRemoved)
{
    // Thresholds far above the signal close every band: the main output falls silent and the
    // second pair carries everything an open module would pass.
    QuellarSlotRig closed, open;
    // Thresholds at 1.0 sit far above noise of amplitude 0.4, so every band stays closed.
    closed.setSub (1.0f);
    const auto in = noise (64 * 8, 9, 0.4f);
    std::vector<float> openL, openR;
    // The default rig is the open reference whose output the second pair should reproduce.
    open.run (in, in, openL, openR);

    for (size_t pos = 0; pos < in.size(); pos += 64)
    {
        Block l, r, sl, sr;
        std::copy (in.begin() + static_cast<long> (pos), in.begin() + static_cast<long> (pos) + 64,
                   l.begin());
        // The second-pair buffers are passed in holding the input, the same as the main pair.
        r = l;
        sl = l;
        sr = l;
        closed.slice (l.data(), r.data(), 64, sl.data(), sr.data());
        // The first four slices (256 samples) cover the 200-sample fade-in.
        if (pos < 256)
            continue; // fading in
        for (size_t i = 0; i < 64; ++i)
        {
            ASSERT_NEAR (l[i], 0.0f, 1e-6f) << pos + i;
            // Looser tolerance than the main output, since the second pair is derived from the
            // gated signal and the reference through separate arithmetic.
            ASSERT_NEAR (sl[i], openL[pos + i], 1e-5f) << pos + i;
            ASSERT_NEAR (sr[i], openR[pos + i], 1e-5f) << pos + i;
        }
    }
}

TEST (QuellarSlot, SecondPairFollowsTheMixWhileTheEffectRests)
{
    QuellarSlotRig rig;
    rig.on = false;
    // The main pair is silent and the second pair is all ones, so the second outputs show the gain
    // itself; sample 63 should read 0.063.
    Block l{}, r{}, sl, sr;
    sl.fill (1.0f);
    sr.fill (1.0f);
    rig.slice (l.data(), r.data(), 64, sl.data(), sr.data());
    // The gain climbs from 0 towards Dry/Wet (1) by 0.001 per sample.
    for (size_t i = 0; i < 64; ++i)
        ASSERT_NEAR (sl[i], 0.001f * static_cast<float> (i), 1e-6f) << i;
}

//==================================================================================================
// Band display

TEST (QuellarSlot, EachSliceRefreshesTheNextBand)
{
    // Before any slice no band has a new snapshot, so each read returns nullptr.
    QuellarSlotRig rig;
    float f, g, p;
    for (int b = 0; b < bands; ++b)
        EXPECT_EQ (rig.module->takeBandSnapshot (b, f, g, p), nullptr) << b;

    const auto in = noise (64, 10, 0.5f);
    for (int s = 0; s < 2 * bands; ++s)
    {
        std::vector<float> l = in, r = in;
        rig.slice (l.data(), r.data(), 64);
        for (int b = 0; b < bands; ++b)
        {
            // Reading a snapshot consumes it, so only the band that slice s refreshed (s % bands)
            // reads as new, and the pattern repeats over two rounds.
            const bool fresh = rig.module->takeBandSnapshot (b, f, g, p) != nullptr;
            EXPECT_EQ (fresh, b == s % bands) << "slice " << s << ", band " << b;
        }
    }
    // Indices below 0 or at bands and above are rejected with nullptr.
    EXPECT_EQ (rig.module->takeBandSnapshot (-1, f, g, p), nullptr);
    EXPECT_EQ (rig.module->takeBandSnapshot (bands, f, g, p), nullptr);
}

TEST (QuellarSlot, WaveIsTheBandSignalOnlyWhileTheDisplayIsOn)
{
    QuellarSlotRig shown, hidden;
    hidden.displayEnable = false;
    // One slice per band, so each band is refreshed once; an amplitude of 6 drives the band
    // signals past the ±1 clamp.
    const auto in = noise (64 * bands, 11, 6.0f); // loud enough to reach the clamp
    std::vector<float> l, r;
    shown.run (in, in, l, r);
    hidden.run (in, in, l, r);

    float largest = 0.0f;
    for (int b = 0; b < bands; ++b)
    {
        const auto& seen = shown.module->getBandSnapshot (b);
        for (float v : seen.wave)
        {
            ASSERT_GE (v, -1.0f);
            ASSERT_LE (v, 1.0f);
            largest = std::max (largest, std::fabs (v));
        }
        for (float v : hidden.module->getBandSnapshot (b).wave)
            ASSERT_EQ (v, 0.0f);
        // The gains and levels do not depend on the display copy.
        EXPECT_EQ (seen.level, hidden.module->getBandSnapshot (b).level);
        EXPECT_EQ (seen.rawGain, hidden.module->getBandSnapshot (b).rawGain);
    }
    // A peak exactly at 1 shows that the wave was clamped rather than scaled.
    EXPECT_EQ (largest, 1.0f);
}

TEST (QuellarSlot, SwitchedOffTheBandDisplayIsResetEverySlice)
{
    QuellarSlotRig rig;
    const auto in = noise (64 * 16, 12, 0.5f);
    std::vector<float> l, r;
    rig.run (in, in, l, r);
    // Sixteen slices of noise leave band 7 with a nonzero level, so the later zeros are a real
    // reset.
    ASSERT_GT (rig.module->getBandSnapshot (7).level, 0.0f);

    rig.on = false;
    rig.run (in, in, l, r); // fades out, then rests
    for (int b = 0; b < bands; ++b)
    {
        const auto& s = rig.module->getBandSnapshot (b);
        // Every band is marked new because all of them are reset on each slice, not one per slice
        // in turn.
        EXPECT_TRUE (s.newData);
        EXPECT_EQ (s.level, 0.0f);
        EXPECT_EQ (s.peak, 0.0f);
        EXPECT_EQ (s.finalGain, 0.0f);
        EXPECT_EQ (s.rawGain, 0.0f);
        for (float v : s.wave)
            ASSERT_EQ (v, 0.0f);
    }
}

TEST (QuellarSlot, PeakFallsByOnePerSecond)
{
    QuellarSlotRig rig;
    const auto loud = noise (64 * 64, 13, 0.9f);
    std::vector<float> l, r;
    rig.run (loud, loud, l, r);
    const float start = rig.module->getBandSnapshot (7).peak;
    ASSERT_GT (start, 0.2f);

    // The peak falls by 64/44100 per slice, which is one unit per second of audio at 44100 Hz.
    const float fall = 64.0f / 44100.0f;
    int slices = 0;
    int sinceHeld = 0;
    float held = start;
    float peak = start;
    // The 2000-slice limit stops the loop if the peak never reaches 0.
    while (peak > 0.0f && slices < 2000)
    {
        Block sl{}, sr{};
        rig.slice (sl.data(), sr.data(), 64);
        const auto& s = rig.module->getBandSnapshot (7);
        // A level at or below the held peak lets the peak decay by one step, clamped at 0.
        if (s.level <= peak)
        {
            ASSERT_NEAR (s.peak, std::max (0.0f, peak - fall), 1e-6f) << slices;
            ++sinceHeld;
        }
        else
        {
            // A higher level replaces the peak at once and restarts the decay count.
            ASSERT_EQ (s.peak, s.level);
            held = s.peak;
            sinceHeld = 0;
        }
        peak = s.peak;
        ++slices;
    }
    // From the last level it held down to 0 at one unit per second.
    EXPECT_EQ (peak, 0.0f);
    // The slices counted since the last hold, times the step, should equal the held value within
    // two steps, e.g. a held peak of 0.3 takes about 207 slices.
    EXPECT_NEAR (static_cast<float> (sinceHeld) * fall, held, 2 * fall);
}

//==================================================================================================
// Threshold learning

namespace
{
/** Feeds a module noise whose level jumps every 32 slices and keeps the levels each slice
    leaves in the band display, as the module's histories should hold them. */
struct LearningRun
{
    QuellarSlotRig rig;
    // Mirrors the module's per-band ring of levels; -1 marks entries that have not been written
    // yet.
    float history[bands][QuellarSlot::historyLength];
    int calls = 0;
    std::mt19937 gen{14};

    LearningRun()
    {
        for (auto& h : history)
            std::fill (std::begin (h), std::end (h), -1.0f);
    }

    void slices (int n, bool silent = false)
    {
        for (int i = 0; i < n; ++i)
        {
            // The level alternates every 32 slices between 0.3 and 0.03, so each band's maximum
            // and mean clearly differ.
            const float amplitude = silent ? 0.0f : ((calls / 32) % 2 == 0 ? 0.3f : 0.03f);
            std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
            Block l, r;
            for (size_t k = 0; k < 64; ++k)
            {
                l[k] = amplitude * dist (gen);
                r[k] = amplitude * dist (gen);
            }
            rig.slice (l.data(), r.data(), 64);
            // Slice number calls refreshes band calls % bands, so each band gains one history
            // entry every bands slices and wraps after historyLength entries.
            const int b = calls % bands;
            history[b][(calls / bands) % QuellarSlot::historyLength] =
                rig.module->getBandSnapshot (b).level;
            ++calls;
        }
    }

    /** One slice with the buttons held as given. */
    void press (bool quellar, bool clean, bool gate, bool silent = false)
    {
        rig.quellar = quellar;
        rig.clean = clean;
        rig.gate = gate;
        slices (1, silent);
        // Releasing the buttons straight after makes each call one press of a single slice.
        rig.quellar = rig.clean = rig.gate = false;
    }

    struct Stats
    {
        float mn, mx, mean;
    };

    // Min is capped at 10 and max, sum and mean ignore -1 entries; the mean divides by 256, the
    // ring length, so unwritten entries count as zero.
    Stats stats (int b) const
    {
        Stats s{100.0f, 0.0f, 0.0f};
        float sum = 0.0f;
        for (float v : history[b])
        {
            s.mn = std::min (s.mn, std::min (v, 10.0f));
            s.mx = std::max (s.mx, std::max (v, 0.0f));
            sum += std::max (v, 0.0f);
        }
        // 256 is historyLength, eight bands times 256 giving the 2048 slices of fullHistory.
        s.mean = sum * (1.0f / 256.0f);
        return s;
    }

    // Reading every band clears the module's new-values flag, as a later test asserts.
    std::array<float, bands> take()
    {
        std::array<float, bands> v{};
        for (int b = 0; b < bands; ++b)
            v[static_cast<size_t> (b)] = rig.module->takeBandValue (b);
        return v;
    }
};

constexpr int fullHistory = bands * QuellarSlot::historyLength; // 2048 slices
} // namespace

class QuellarSlotLearnTiming : public testing::TestWithParam<int>
{
};

TEST_P (QuellarSlotLearnTiming, NothingIsLearnedBeforeTheHistoriesAreFull)
{
    // The press happens on slice pressAt, after pressAt - 1 ordinary slices.
    const int pressAt = GetParam(); // number of the slice, counted from 1
    LearningRun run;
    run.slices (pressAt - 1);
    run.press (false, false, true);
    // The histories are full only once all 2048 slices have run, so a press on slice 2048 counts
    // and one on slice 2047 does not.
    const bool full = pressAt >= fullHistory;
    EXPECT_EQ (run.rig.module->hasNewBandValues(), full);

    if (! full)
    {
        // A press that came too early is not remembered, and holding the button is no press.
        run.rig.gate = true;
        run.slices (2 * bands);
        EXPECT_FALSE (run.rig.module->hasNewBandValues());
    }
}

INSTANTIATE_TEST_SUITE_P (SliceOfPress, QuellarSlotLearnTiming,
                          testing::Values (1, 100, fullHistory - 1, fullHistory));

struct LearnCase
{
    // fromMean picks the history mean instead of its maximum, and scale multiplies the per-band
    // factor; the learned value is min(1, factor x base x scale).
    const char* name;
    bool quellar, clean, gate;
    std::array<float, bands> factor;
    bool fromMean;
    float scale;
};

std::ostream& operator<< (std::ostream& os, const LearnCase& c)
{
    return os << c.name;
}

class QuellarSlotLearn : public testing::TestWithParam<LearnCase>
{
};

constexpr std::array<float, bands> quellarFactors{2.26f, 1.8f,  1.6f,  1.4f,
                                                  1.24f, 1.15f, 1.11f, 0.9f};
constexpr std::array<float, bands> cleanFactors{2.3f, 1.85f, 1.7f, 1.5f, 1.25f, 1.15f, 1.1f, 1.0f};
constexpr std::array<float, bands> gateFactors{2.0f, 1.8f, 1.6f, 1.4f, 1.3f, 1.2f, 1.1f, 1.0f};

TEST_P (QuellarSlotLearn, BandLevelsFromTheHistories)
{
    const auto c = GetParam();
    LearningRun run;
    // Thirty-seven slices past full, so the rings have wrapped partway; max and mean do not depend
    // on the order of entries.
    run.slices (fullHistory + 37);
    run.press (c.quellar, c.clean, c.gate);
    ASSERT_TRUE (run.rig.module->hasNewBandValues());

    const auto learned = run.take();
    EXPECT_FALSE (run.rig.module->hasNewBandValues());
    for (int b = 0; b < bands; ++b)
    {
        const auto s = run.stats (b);
        // These guards make sure the histories hold real, varying levels rather than only zeros.
        ASSERT_GT (s.mx, s.mn) << b;
        ASSERT_GT (s.mean, 0.001f) << b;
        const float base = c.fromMean ? s.mean : s.mx;
        const float expected = std::min (1.0f, c.factor[static_cast<size_t> (b)] * base * c.scale);
        EXPECT_FLOAT_EQ (learned[static_cast<size_t> (b)], expected) << "band " << b;
        EXPECT_GT (expected, 0.0f);
    }
}

// In the combined cases QUELLAR or CLEAN pressed together with GATE gives their own factors, so
// they take precedence over GATE.
INSTANTIATE_TEST_SUITE_P (
    Buttons, QuellarSlotLearn,
    testing::Values (
        LearnCase{"QUELLAR", true, false, false, quellarFactors, false, 0.46f},
        LearnCase{"CLEAN", false, true, false, cleanFactors, false, 0.33f},
        LearnCase{"GATE", false, false, true, gateFactors, true, 0.4f},
        LearnCase{"QUELLAR_before_GATE", true, false, true, quellarFactors, false, 0.46f},
        LearnCase{"CLEAN_before_GATE", false, true, true, cleanFactors, false, 0.33f}));

TEST (QuellarSlot, WhileABandIsSoloedTheOthersKeepTheirLevels)
{
    LearningRun run;
    run.slices (fullHistory);
    // With band 2 soloed, only band 2 should learn, using GATE's factor 1.6 and scale 0.4 on its
    // mean.
    run.rig.solo[2] = true;
    run.press (false, false, true);
    const auto learned = run.take();
    for (int b = 0; b < bands; ++b)
    {
        if (b == 2)
            EXPECT_FLOAT_EQ (learned[2], std::min (1.0f, 1.6f * run.stats (2).mean * 0.4f));
        else
            EXPECT_EQ (learned[static_cast<size_t> (b)], -1.0f) << b;
    }
}

TEST (QuellarSlot, BandsWithoutLevelsLearnZero)
{
    LearningRun run;
    // Silent input leaves every level at 0, so learning yields 0 rather than -1.
    run.slices (fullHistory, true);
    run.press (true, false, false, true);
    ASSERT_TRUE (run.rig.module->hasNewBandValues());
    for (float v : run.take())
        EXPECT_EQ (v, 0.0f);
}

//==================================================================================================
// Audio-thread rules

namespace
{
/** Every knob and path in turn: modulated levels, solo, inversion, learning, second outputs,
    the display on and off, switching, fully dry, odd slice lengths. */
void exerciseAllPaths (
    QuellarSlotRig& rig, int slices, std::mt19937& gen, float amplitude,
    const std::function<void (const Block&, const Block&, const Block&, const Block&)>& check)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (int s = 0; s < slices; ++s)
    {
        // A 97-slice cycle schedules the windows: off for phases 21 to 27, inverted 41 to 49, one
        // band soloed 61 to 69, fully dry 81 to 84, and a modulated knob below 30.
        const int phase = s % 97;
        for (int b = 0; b < bands; ++b)
        {
            rig.subVaries[b] = (s / 3 + b) % 2;
            for (auto& v : rig.sub[b])
                v = unit (gen);
            rig.solo[b] = phase > 60 && phase < 70 && b == s % bands;
        }
        rig.invert = phase > 40 && phase < 50;
        // Each button is pressed once in its own period of 50, 70 or 90 slices, so presses seldom
        // coincide.
        rig.gate = s % 50 == 49;
        rig.clean = s % 70 == 69;
        rig.quellar = s % 90 == 89;
        rig.general = unit (gen);
        rig.dryWetVaries = phase < 30 ? 1 : 0;
        for (auto& v : rig.dryWet)
            v = phase > 80 && phase < 85 ? 0.0f : unit (gen);
        rig.on = ! (phase > 20 && phase < 28);
        rig.displayEnable = phase % 5 != 0;

        Block l, r, sl, sr;
        for (size_t i = 0; i < 64; ++i)
        {
            l[i] = amplitude * (2 * unit (gen) - 1);
            r[i] = amplitude * (2 * unit (gen) - 1);
            sl[i] = l[i];
            sr[i] = r[i];
        }
        // Every eleventh slice has a short length between 1 and 64 samples.
        const int count = (s % 11 == 5) ? 1 + s % 64 : 64;
        // Every third slice passes no second outputs, as null pointers.
        const bool second = s % 3 != 0;
        rig.slice (l.data(), r.data(), count, second ? sl.data() : nullptr,
                   second ? sr.data() : nullptr);
        if (rig.module->hasNewBandValues())
            for (int b = 0; b < bands; ++b)
            {
                const float v = rig.module->takeBandValue (b);
                // A learned value is either -1 (nothing learned) or within 0 to 1.
                ASSERT_TRUE (v == -1.0f || (v >= 0.0f && v <= 1.0f)) << v;
            }
        check (l, r, sl, sr);
    }
}
} // namespace

TEST (QuellarSlot, ProcessingDoesNotAllocate)
{
    if (! mfx_test::AllocationCounter::is_available())
        GTEST_SKIP() << "allocations cannot be counted in this build";
    {
        // The counter sees what it should.
        const mfx_test::AllocationCounter counter;
        // A unique_ptr to a vector of ten ints needs at least two heap blocks, which proves the
        // counter sees allocations.
        auto probe = std::make_unique<std::vector<int>> (10);
        ASSERT_GE (counter.get_count(), 2);
    }

    // Run without a dry delay and with the 912-sample delay used at 48000 Hz.
    for (const int latency : {0, reportedLatency (48000)})
    {
        QuellarSlotRig rig (48000, latency);
        std::mt19937 gen (15);
        long allocations = 0;
        // An uncounted warm-up pass of 2500 slices; the counted pass then continues with the same
        // generator.
        exerciseAllPaths (rig, 2500, gen, 0.5f,
                          [&] (const Block&, const Block&, const Block&, const Block&) {});
        // Measured separately: the exercise itself builds nothing.
        {
            const mfx_test::AllocationCounter counter;
            exerciseAllPaths (rig, 600, gen, 0.5f,
                              [] (const Block&, const Block&, const Block&, const Block&) {});
            allocations = counter.get_count();
        }
        EXPECT_EQ (allocations, 0) << "latency " << latency;
    }
}

struct FiniteCase
{
    const char* name;
    double rate;
    bool lookahead;
    float amplitude;
};

std::ostream& operator<< (std::ostream& os, const FiniteCase& c)
{
    return os << c.name;
}

class QuellarSlotFinite : public testing::TestWithParam<FiniteCase>
{
};

TEST_P (QuellarSlotFinite, OutputAndDisplayStayFinite)
{
    const auto c = GetParam();
    QuellarSlotRig rig (c.rate, c.lookahead ? reportedLatency (c.rate) : 0);
    std::mt19937 gen (16);
    exerciseAllPaths (rig, 2300, gen, c.amplitude,
                      [] (const Block& l, const Block& r, const Block& sl, const Block& sr)
                      {
                          for (size_t i = 0; i < 64; ++i)
                              ASSERT_TRUE (std::isfinite (l[i]) && std::isfinite (r[i]) &&
                                           std::isfinite (sl[i]) && std::isfinite (sr[i]))
                                  << i;
                      });
    for (int b = 0; b < bands; ++b)
    {
        const auto& s = rig.module->getBandSnapshot (b);
        EXPECT_TRUE (std::isfinite (s.level) && std::isfinite (s.peak) &&
                     std::isfinite (s.rawGain) && std::isfinite (s.finalGain));
    }
}

INSTANTIATE_TEST_SUITE_P (Signals, QuellarSlotFinite,
                          testing::Values (FiniteCase{"Normal44k", 44100, false, 0.5f},
                                           FiniteCase{"Lookahead44k", 44100, true, 0.5f},
                                           FiniteCase{"Loud192k", 192000, true, 8.0f},
                                           FiniteCase{"Denormal48k", 48000, true, 1e-39f},
                                           FiniteCase{"Silence96k", 96000, false, 0.0f}));
} // namespace quellar_slot_test
