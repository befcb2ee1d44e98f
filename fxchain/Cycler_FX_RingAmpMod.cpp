/*
 * Ring and amplitude modulation with a mode picked by the modulation step. Modes 1 and 2 multiply
 * the input by a wavetable oscillator bank; modes 5 and 6 replace the input with half that bank's
 * output; modes 3 and 4 feed the input through PitchEngineAligned, triggered by segment triggers
 * or by "Flux". The constructor builds a log-pitch table and one single-cycle wavetable per
 * waveform entry, then a mip-map table and a resampler per waveform and channel. The selected
 * oscillator fades in while the previous one fades out. A mode change spans two slices, and
 * volume, dry/wet and the on/off fade follow.
 */
#include "fxchain/Cycler_FX_RingAmpMod.h"

#include "fxchain/DryWet.h"
#include "fxchain/OnOffFade.h"
#include "rsplold/InterpPack.h"
#include "rsplold/MipMapFlt.h"
#include "rsplold/ResamplerFlt.h"
#include "shapegen/CurveBank.h"
#include "shapegen/Shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The curve waveforms: smooth single cycles drawn as shapes. Each segment is (x0 * 64,
// y0 * 100000, a * 100000, b * 100000, x1 * 64, y1 * 100000), a and b bending it as in the
// shape editor.
// Curve A (7 segments)
constexpr float curveA[][6] = {
    {0, 50000, 50000, 61365, 9.14286, 91023},       {9.14286, 91023, 50000, 0, 18.2857, 84658},
    {18.2857, 84658, 50000, 52284, 27.4286, 59537}, {27.4286, 59537, 50000, 50000, 36.5714, 40463},
    {36.5714, 40463, 50000, 47716, 45.7143, 15342}, {45.7143, 15342, 50000, 100000, 54.8571, 8977},
    {54.8571, 8977, 50000, 38635, 64, 50000},
};
// Curve B (8 segments)
constexpr float curveB[][6] = {
    {0, 50000, 50000, 79632, 8, 81820},   {8, 81820, 50000, 58524, 16, 65000},
    {16, 65000, 50000, 41476, 24, 81820}, {24, 81820, 50000, 20368, 32, 50000},
    {32, 50000, 50000, 79632, 40, 18180}, {40, 18180, 50000, 58524, 48, 35000},
    {48, 35000, 50000, 41476, 56, 18180}, {56, 18180, 50000, 20368, 64, 50000},
};
// Curve C (8 segments)
constexpr float curveC[][6] = {
    {0, 50000, 50000, 62311, 8, 92097},   {8, 92097, 50000, 0, 16, 87140},
    {16, 87140, 50000, 51109, 24, 65900}, {24, 65900, 50000, 54047, 32, 50000},
    {32, 50000, 50000, 45953, 40, 34100}, {40, 34100, 50000, 48891, 48, 12860},
    {48, 12860, 50000, 100000, 56, 7903}, {56, 7903, 50000, 37689, 64, 50000},
};
// Curve D (3 segments)
constexpr float curveD[][6] = {
    {0, 49832, 50000, 50000, 39.86179351806641, 1489},
    {39.86179351806641, 1489, 49842, 100000, 41.78614044189453, 76479},
    {41.78614044189453, 76479, 10431, 0, 64, 49832},
};
// Curve E (13 segments)
constexpr float curveE[][6] = {
    {0, 50000, 50000, 99207, 4.92308, 74881},
    {4.92308, 74881, 50000, 72835, 9.84615, 50720},
    {9.84615, 50720, 50000, 44058, 14.7692, 91277},
    {14.7692, 91277, 50000, 0, 19.6923, 68589},
    {19.6923, 68589, 50000, 100000, 24.6154, 57284},
    {24.6154, 57284, 50000, 100000, 29.5385, 74683},
    {29.5385, 74683, 50000, 50000, 34.4615, 25317},
    {34.4615, 25317, 50000, 0, 39.3846, 42716},
    {39.3846, 42716, 50000, 0, 44.3077, 31411},
    {44.3077, 31411, 50000, 100000, 49.2308, 8723},
    {49.2308, 8723, 50000, 55942, 54.1538, 49280},
    {54.1538, 49280, 50000, 27165, 59.0769, 25119},
    {59.0769, 25119, 50000, 793, 64, 50000},
};
// Curve F (11 segments)
constexpr float curveF[][6] = {
    {0, 50000, 50000, 71590, 5.81818, 76480},       {5.81818, 76480, 50000, 62673, 11.6364, 71939},
    {11.6364, 71939, 50000, 40298, 17.4545, 90050}, {17.4545, 90050, 50000, 0, 23.2727, 79269},
    {23.2727, 79269, 50000, 62810, 29.0909, 50764}, {29.0909, 50764, 50000, 50000, 34.9091, 49236},
    {34.9091, 49236, 50000, 37190, 40.7273, 20731}, {40.7273, 20731, 50000, 100000, 46.5455, 9950},
    {46.5455, 9950, 50000, 59702, 52.3636, 28061},  {52.3636, 28061, 50000, 37327, 58.1818, 23520},
    {58.1818, 23520, 50000, 28410, 64, 50000},
};
// Curve G (11 segments)
constexpr float curveG[][6] = {
    {0, 50000, 50000, 35509, 5.81818, 57712},       {5.81818, 57712, 50000, 47106, 11.6364, 71064},
    {11.6364, 71064, 50000, 51692, 17.4545, 85106}, {17.4545, 85106, 50000, 61248, 23.2727, 94164},
    {23.2727, 94164, 50000, 0, 29.0909, 92199},     {29.0909, 92199, 50000, 38970, 34.9091, 75795},
    {34.9091, 75795, 50000, 46622, 40.7273, 47840}, {40.7273, 47840, 50000, 52943, 46.5455, 19150},
    {46.5455, 19150, 50000, 69535, 52.3636, 5088},  {52.3636, 5088, 50000, 20424, 58.1818, 16581},
    {58.1818, 16581, 50000, 44665, 64, 50000},
};
// Curve H (6 segments)
constexpr float curveH[][6] = {
    {0, 50000, 50000, 65422, 10.6667, 98953},   {10.6667, 98953, 50000, 0, 21.3333, 88125},
    {21.3333, 88125, 50000, 49049, 32, 50000},  {32, 50000, 50000, 65422, 42.6667, 26876},
    {42.6667, 26876, 50000, 0, 53.3333, 31991}, {53.3333, 31991, 50000, 49049, 64, 50000},
};

// Pairs a segment array with its length, so curves[] can hold tables of different sizes.
struct CurveTable
{
    const float (*segments)[6];
    int count;
};

template <size_t N> constexpr CurveTable curveOf (const float (&segments)[N][6])
{
    return {segments, int (N)};
}

// Indexed by Waveform::e for the curve waveforms, 0 to 7.
constexpr CurveTable curves[] = {
    curveOf (curveA), curveOf (curveB), curveOf (curveC), curveOf (curveD),
    curveOf (curveE), curveOf (curveF), curveOf (curveG), curveOf (curveH),
};

// Chooses how buildWavetable generates one table cycle.
enum class Base
{
    sine,
    triangle,
    saw,
    quarterCircle,
    halfCircle,
    pulse,
    sineProduct,
    curve
};

// Applied to each table sample after the base shape; every shaped result is clamped to ±1.
enum class Shaping
{
    none,
    power,
    root,
    square,
    magnitudeRoot
};

/** One "OSC" step: a base shape, its parameters and a shaping. */
struct Waveform
{
    Base base;
    Shaping shaping;
    int e = 0, g = 0, f = 0; // sine product; pulse width in e; curve index in e
};

// Indexed by the "OSC" step, which process clamps into range before use.
constexpr Waveform waveforms[Cycler_FX_RingAmpMod::oscillatorCount] = {
    {Base::sine, Shaping::none},
    {Base::sine, Shaping::power},
    {Base::sine, Shaping::root},
    {Base::triangle, Shaping::none},
    {Base::triangle, Shaping::power},
    {Base::triangle, Shaping::root},
    {Base::sineProduct, Shaping::none, 1, 2, 1},
    {Base::sineProduct, Shaping::none, 1, 4, 2},
    {Base::sineProduct, Shaping::none, 1, 5, 1},
    {Base::sineProduct, Shaping::none, 0, 3, 2},
    {Base::sineProduct, Shaping::none, 0, 5, 2},
    {Base::sineProduct, Shaping::none, 0, 4, 3},
    {Base::sineProduct, Shaping::none, 1, 5, 3},
    {Base::sineProduct, Shaping::none, 1, 7, 3},
    {Base::sineProduct, Shaping::none, 1, 8, 3},
    {Base::quarterCircle, Shaping::none},
    {Base::quarterCircle, Shaping::power},
    {Base::quarterCircle, Shaping::magnitudeRoot},
    {Base::halfCircle, Shaping::none},
    {Base::halfCircle, Shaping::power},
    {Base::halfCircle, Shaping::square},
    {Base::saw, Shaping::none},
    {Base::saw, Shaping::square},
    {Base::saw, Shaping::root},
    {Base::curve, Shaping::none, 0},
    {Base::curve, Shaping::none, 1},
    {Base::curve, Shaping::none, 2},
    {Base::curve, Shaping::none, 3},
    {Base::pulse, Shaping::none, 512},
    {Base::pulse, Shaping::none, 256},
    {Base::pulse, Shaping::none, 128},
    {Base::curve, Shaping::none, 4},
    {Base::curve, Shaping::none, 5},
    {Base::curve, Shaping::none, 6},
    {Base::curve, Shaping::none, 7},
    {Base::pulse, Shaping::none, 64},
    {Base::pulse, Shaping::none, 32},
    {Base::pulse, Shaping::none, 16},
    {Base::pulse, Shaping::none, 4},
};

constexpr double twoPi = 6.2831853078;
constexpr double pi = twoPi / 2.0;

double shape (double v, Shaping shaping) noexcept
{
    switch (shaping)
    {
    case Shaping::none:
        return v;
    case Shaping::power:
    {
        // Raises the 0..1 position to the fourth power. Example: v 0 gives m 0.5, so 2 × 0.0625 −
        // 1 = −0.875.
        const double m = std::clamp ((v + 1.0) / 2.0, 0.0, 1.0);
        return std::clamp (2.0 * m * m * m * m - 1.0, -1.0, 1.0);
    }
    case Shaping::root:
    {
        // Fourth root instead. Example: v 0 gives 0.5^0.25 = 0.841, returned as 0.682.
        const double m = std::sqrt (std::sqrt (std::clamp ((v + 1.0) / 2.0, 0.0, 1.0)));
        return std::clamp (2.0 * m - 1.0, -1.0, 1.0);
    }
    case Shaping::square:
        // Example: v 0 gives −1, v ±1 gives 1, and v 0.5 gives −0.5.
        return std::clamp (2.0 * v * v - 1.0, -1.0, 1.0);
    case Shaping::magnitudeRoot:
        // Example: v 0 gives −1, |v| 0.25 gives 0, and |v| 1 gives 1.
        return std::clamp (2.0 * std::sqrt (std::fabs (v)) - 1.0, -1.0, 1.0);
    }
    return v;
}
} // namespace

// oscillatorStep is the per-sample gain change for oscillator fades: 50 / rate per sample, so a
// full fade takes rate / 50 samples.
Cycler_FX_RingAmpMod::Cycler_FX_RingAmpMod (double rate, int /*blockSize*/, CurveBank* bank)
    : sampleRate (rate), secondsPerSample (float (1.0 / rate)),
      oscillatorStep (50.0f * secondsPerSample), curveBank (bank),
      logPitch (size_t (logPitchEntries + 1)), engine (std::make_unique<PitchEngineAligned>()),
      interpPack (std::make_unique<rsplold::InterpPack>()),
      wavetables (size_t (oscillatorCount) * tableLength)
{
    // log2 of the ratios 0.025, 0.05, ... times 65536, the ratio summed the way it always was.
    logPitch[0] = -36000.0;
    // Entry i + 1 holds the rounded value for the ratio 0.025 × (i + 1), with floor(x + 0.5) doing
    // the rounding. The ratio is built by repeated addition. Example: i 39 reaches ratio 1, and
    // log(1) gives entry 40 = 0.
    double ratio = 0.025;
    for (int i = 0; i < logPitchEntries; ++i)
    {
        logPitch[size_t (i + 1)] =
            std::floor (std::log (ratio) * 17.31234059231 * 5461.333333333333 + 0.5);
        ratio += 0.025;
    }

    engine->reset (sampleRate, 1.0 / sampleRate);
    // Tables are stored back to back; waveform k starts at k × tableLength.
    for (int k = 0; k < oscillatorCount; ++k)
        buildWavetable (1.0f, wavetables.data() + size_t (k) * tableLength, k);
    // Must follow the tables, because fill_sample reads them.
    buildOscillators();
}

Cycler_FX_RingAmpMod::~Cycler_FX_RingAmpMod()
{
    releaseOscillators();
}

void Cycler_FX_RingAmpMod::setSampleRate (double rate) noexcept
{
    sampleRate = rate;
    secondsPerSample = float (1.0 / rate);
    oscillatorStep = 50.0f * secondsPerSample;
    engine->reset (sampleRate, 1.0 / sampleRate);
}

void Cycler_FX_RingAmpMod::buildWavetable (float cycles, float* table, int type)
{
    // An out-of-range type falls back to the nearest entry.
    const Waveform& w = waveforms[std::clamp (type, 0, oscillatorCount - 1)];
    const double c = double (cycles);
    double h = 0.0;
    double phase = 0.0;
    double m = 0.0, o = 0.0, r = 0.0;
    Shape curve;
    if (w.base == Base::curve)
    {
        // Segment coordinates are divided down to 0..1 in x and y before the shape uses them.
        const CurveTable& t = curves[w.e];
        for (int s = 0; s < t.count; ++s)
        {
            const float* q = t.segments[s];
            curve.segments.push_back (ShapeSegment{q[0] / 64.0f, q[1] / 100000.0f, q[2] / 100000.0f,
                                                   q[3] / 100000.0f, q[4] / 64.0f,
                                                   q[5] / 100000.0f});
        }
    }
    // Triangle, saw and half-circle start their ramp h at −1; quarter-circle starts it at 0.
    switch (w.base)
    {
    case Base::triangle:
    case Base::saw:
    case Base::halfCircle:
        h = -1.0;
        break;
    default:
        h = 0.0;
        break;
    }

    for (int i = 0; i < tableLength; ++i)
    {
        double v = 0.0;
        switch (w.base)
        {
        case Base::sine:
            v = std::sin (phase);
            phase += c * twoPi / double (tableLength);
            break;
        case Base::triangle:
            // With c 1, h climbs from −1 to 3 over the table, and values above 1 are reflected as
            // 2 − h. The result runs −1 → 1 → −1.
            v = h > 1.0 ? 2.0 - h : h;
            h += c * 4.0 / double (tableLength);
            break;
        case Base::saw:
            v = h;
            // With c 1 the saw rises from −1 to 1 across the table.
            h += c * 2.0 / double (tableLength);
            break;
        case Base::quarterCircle:
            // h runs from 0 to 1. v starts at −1 and curves up toward 1; an exact ±1 is forced to
            // −1.
            v = (h == 1.0 || h == -1.0) ? -1.0 : 1.0 - 2.0 * std::sqrt (1.0 - h * h);
            h += c * 1.0 / double (tableLength);
            break;
        case Base::halfCircle:
            // h runs from −1 to 1, giving −1 at both ends and 1 in the middle.
            v = (h == 1.0 || h == -1.0) ? -1.0 : 2.0 * std::sqrt (1.0 - h * h) - 1.0;
            h += c * 2.0 / double (tableLength);
            break;
        case Base::pulse:
            // The first e samples are −1 and the rest +1, so e sets the pulse width in samples.
            v = i < w.e ? -1.0 : 1.0;
            break;
        case Base::sineProduct:
        {
            const float sm = float (std::sin (m));
            const float so = float (std::sin (o));
            const float sr = float (std::sin (r));
            // With e = 1 the value is sin(m)·sin(r)·sin(o); otherwise sin(m)·sin²(o). Across the
            // table each phase covers its factor (f, g or e) in half cycles.
            v = w.e == 1 ? double (sm * sr * so) : double (sm * so * so);
            m += double (w.f) * pi / double (tableLength);
            o += double (w.g) * pi / double (tableLength);
            r += double (w.e) * pi / double (tableLength);
            break;
        }
        case Base::curve:
        {
            const float x = float (i) / float (tableLength);
            // Without a curve bank every value is 0.5, which maps to y 0 and gives a silent table.
            const float value = curveBank != nullptr ? curve.valueAt (x, *curveBank) : 0.5f;
            const float y = std::min (1.0f, 2.0f * value - 1.0f);
            // y·|y| squares the value but keeps its sign; anything below −1 becomes −1.
            v = y < -1.0f ? -1.0 : double (y * std::fabs (y));
            break;
        }
        }
        table[i] = float (shape (v, w.shaping));
    }
}

void Cycler_FX_RingAmpMod::releaseOscillators() noexcept
{
    // Players are destroyed before the tables they were attached to.
    resamplers.clear();
    for (auto& table : mipMaps)
        if (table != nullptr)
            table->clear();
    mipMaps.clear();
}

void Cycler_FX_RingAmpMod::buildOscillators()
{
    releaseOscillators();
    // Both vectors use the index layout ch × oscillatorCount + k.
    mipMaps.reserve (size_t (2 * oscillatorCount));
    resamplers.reserve (size_t (2 * oscillatorCount));
    for (int ch = 0; ch < 2; ++ch)
    {
        for (int k = 0; k < oscillatorCount; ++k)
        {
            auto table = std::make_unique<rsplold::MipMapFlt>();
            table->wrapAround = 1; // the table plays as an endless loop
            table->init (12, 12);
            table->fill_sample (getWavetable (k));
            auto player = std::make_unique<rsplold::ResamplerFlt>();
            player->set_interp_pack (*interpPack);
            player->attach_table (*table);
            // Every player starts at pitch 0; renderOscillators sets the real pitch once an
            // oscillator is selected.
            player->set_pitch (0);
            mipMaps.push_back (std::move (table));
            resamplers.push_back (std::move (player));
        }
    }
}

int32_t Cycler_FX_RingAmpMod::getOscillatorPitch (int channel, int k) const noexcept
{
    return resamplers[size_t (channel * oscillatorCount + k)]->get_pitch();
}

int32_t Cycler_FX_RingAmpMod::pitchToLogIndex (const double* table, double ratio) noexcept
{
    if (ratio >= 100.0)
        return int32_t (std::floor (std::log (ratio) * 94548.4622 + 0.5));
    if (! (ratio >= 0.0))
        return int32_t (table[-1]);
    const double u = 40.0 * ratio;
    const int i = int (u);
    const double t = u - double (i);
    return int32_t ((1.0 - t) * table[i - 1] + t * table[i]);
}

void Cycler_FX_RingAmpMod::renderOscillators (int count, double rateFactor, int c, double lr,
                                              bool newPitch) noexcept
{
    // Selection is rebuilt only when the step changes, leaving exactly oscillator c selected.
    if (c != lastOsc)
        for (int k = 0; k < oscillatorCount; ++k)
            selected[k] = (k == c);

    const double multipliers[2] = {leftMultiplier, rightMultiplier};
    for (int ch = 0; ch < 2; ++ch)
    {
        // One pitch per channel: the channel multiplier times the rate factor K.
        const int32_t w = pitchToLogIndex (multipliers[ch] * rateFactor);
        for (int k = 0; k < oscillatorCount; ++k)
        {
            auto& player = *resamplers[size_t (ch * oscillatorCount + k)];
            // Only the selected oscillator is retuned. A fading-out oscillator keeps its old
            // pitch.
            if (newPitch && selected[k])
                player.set_pitch (w);
            // Silent, unselected players are not rendered, so their playback position does not
            // advance.
            if (oscillatorGain[k] > 0.0f || selected[k])
                player.interpolate_block (outputs[ch][k], count);
        }
    }
    // These values feed process's newPitch test on the next slice.
    lastOsc = c;
    lastRateFactor = rateFactor;
    lastLr = float (lr);

    std::fill (mixLeft, mixLeft + count, 0.0f);
    std::fill (mixRight, mixRight + count, 0.0f);
    for (int k = 0; k < oscillatorCount; ++k)
    {
        float g = oscillatorGain[k];
        const float* outL = outputs[0][k];
        const float* outR = outputs[1][k];
        // Fades in by oscillatorStep per sample. Example at 44100 Hz: the step is 0.001134, so 0
        // to 1 takes 882 samples.
        if (selected[k] && g < 1.0f)
        {
            for (int i = 0; i < count; ++i)
            {
                mixLeft[i] += g * outL[i];
                mixRight[i] += g * outR[i];
                g = std::min (1.0f, g + oscillatorStep);
            }
        }
        else if (! selected[k] && g > 0.0f)
        {
            for (int i = 0; i < count; ++i)
            {
                mixLeft[i] += g * outL[i];
                mixRight[i] += g * outR[i];
                g = std::max (0.0f, g - oscillatorStep);
            }
        }
        else if (selected[k])
        {
            for (int i = 0; i < count; ++i)
            {
                mixLeft[i] += outL[i];
                mixRight[i] += outR[i];
            }
        }
        // The gain reached at the end of the slice carries over to the next.
        oscillatorGain[k] = g;
    }
}

void Cycler_FX_RingAmpMod::process (float* left, float* right, const SliceScratchRecord& triggers,
                                    const float* note, int noteStride, const float* pitch,
                                    int pitchStride, const float* noise, int noiseStride,
                                    const float* lr, int lrStride, const float* flux,
                                    const float* volume, int volumeStride, int modulationStep,
                                    int oscStep, int scaleStep, const float* dryWet,
                                    int dryWetStride, bool on, int count) noexcept
{
    if (count < 1)
        return;
    count = std::min (count, maxCount);
    // A fully dry, unmodulated mix returns with the input untouched and the fade state unchanged.
    if (dryWet[0] == 0.0f && dryWetStride == 0)
        return;

    // Mode 0 with step 0 counts as off, so the effect fades out through the bypass path.
    const bool active = on && ! (mode == 0 && modulationStep == 0);
    if (! OnOffFade::begin (fadeGain, active))
        return;

    const size_t bytes = size_t (count) * sizeof (float);
    std::memcpy (dryLeft, left, bytes);
    std::memcpy (dryRight, right, bytes);
    // The fade reads the unprocessed input from inLeft/inRight, since left and right are
    // overwritten.
    const bool fading = OnOffFade::isFading (fadeGain, active);
    if (fading)
    {
        std::memcpy (inLeft, left, bytes);
        std::memcpy (inRight, right, bytes);
    }

    // A mode change fades the old mode out over one slice and the new one in over the next.
    int ramp = 0; // 1 in, -1 out
    // First slice with a new step: this slice fades out and the switch is marked pending. Next
    // slice: the new mode is adopted and fades in.
    if (modulationStep != mode)
    {
        if (modeSwitchPending)
        {
            mode = modulationStep;
            modeSwitchPending = false;
            ramp = 1;
        }
        else
        {
            modeSwitchPending = true;
            ramp = -1;
        }
    }

    // Knobs with a nonzero stride are read at the slice's last sample.
    const int last = count - 1;
    double K = 1.0;
    bool newPitch = false;
    double p = 0.5;
    const int c = std::clamp (oscStep, 0, oscillatorCount - 1);
    if (mode >= 1 && mode <= 6)
    {
        // Even modes sit 12 semitones lower than odd ones.
        const int octave = (mode % 2 == 0) ? 12 : 0;
        const int n = PitchControls::noteIndex (note[noteStride != 0 ? last : 0]);
        const double x = pitch[pitchStride != 0 ? last : 0];
        const double v = PitchControls::snapToScale (96.0 * x, scaleStep, tables);
        // The note index plus the scale-snapped pitch offset, shifted down by 48 and by the
        // octave.
        frequency = PitchControls::frequencyOf (double (n) + v - 48.0 - double (octave), tables);
        p = lr[lrStride != 0 ? last : 0];
        // The left channel uses 1 − p and the right uses p, so the stereo knob spreads the two
        // pitches apart.
        leftMultiplier = PitchControls::channelMultiplier (1.0 - p);
        rightMultiplier = PitchControls::channelMultiplier (p);
        // Rate factor 1024 × f / rate, clamped to 0.01..1023. Example: 440 Hz at 44100 Hz gives
        // 10.22.
        K = std::max (0.01, std::min (1023.0, 1024.0 * frequency * double (secondsPerSample)));
        // Retuning happens only when the rate factor, the selected oscillator or the stereo value
        // changed since the last render.
        newPitch = K != lastRateFactor || c != lastOsc || float (p) != lastLr;
    }
    else
    {
        // Modes outside 1 to 6 use fixed defaults and render no oscillators.
        frequency = 220.0;
        leftMultiplier = 0.5;
        rightMultiplier = 0.5;
    }

    if (volume[0] == 0.0f && volumeStride == 0)
    {
        // Zero, unmodulated volume silences the wet path; the dry/wet mix still runs.
        std::fill (left, left + count, 0.0f);
        std::fill (right, right + count, 0.0f);
    }
    else if (mode == 3 || mode == 4)
    {
        engine->write (left, right, count);
        if (frequency >= 1.0)
        {
            // The slice-wide trigger word is tested first, so the per-sample scan runs only when a
            // segment trigger exists. The scan stops at the first one.
            const int32_t all = triggers[size_t (sliceScratchAllTriggerBits)];
            int at = -1;
            if ((all & TRIGGER_SEGMENT) != 0)
                for (int i = 0; i < count && at < 0; ++i)
                    if ((triggers[size_t (i)] & TRIGGER_SEGMENT) != 0)
                        at = i;
            // A trigger captures at its sample with weight 1. Otherwise capture happens at 0,
            // weighted by flux⁴ × 0.25.
            if (at >= 0)
                engine->capture (frequency, at, 1.0f);
            else
            {
                const float a = flux[0];
                engine->capture (frequency, 0, a * a * a * a * 0.25f);
            }
        }
        engine->render (left, right, count, frequency, leftMultiplier, rightMultiplier,
                        50.0f * secondsPerSample);
        PitchControls::addNoise (left, right, noise, noiseStride, count);
    }
    else if (mode == 1 || mode == 2 || mode == 5 || mode == 6)
    {
        renderOscillators (count, K, c, p, newPitch);
        // Noise is added to the oscillator mix, not to the input.
        PitchControls::addNoise (mixLeft, mixRight, noise, noiseStride, count);
        // Modes 5 and 6 replace the input with half the mix; modes 1 and 2 multiply the input by
        // it.
        if (mode >= 5)
        {
            for (int i = 0; i < count; ++i)
            {
                left[i] = 0.5f * mixLeft[i];
                right[i] = 0.5f * mixRight[i];
            }
        }
        else
        {
            for (int i = 0; i < count; ++i)
            {
                left[i] *= mixLeft[i];
                right[i] *= mixRight[i];
            }
        }
    }

    // Volume is skipped only when it is exactly 1 and unmodulated.
    if (volume[0] != 1.0f || volumeStride != 0)
    {
        for (int i = 0; i < count; ++i)
        {
            const float g = volume[volumeStride != 0 ? i : 0];
            left[i] *= g;
            right[i] *= g;
        }
    }

    if (ramp != 0)
    {
        for (int i = 0; i < count; ++i)
        {
            // Linear ramp over the slice. With count 64, a fade-in runs 1/64 … 1 and a fade-out
            // 63/64 … 0.
            const float up = float (i + 1) / float (count);
            const float g = ramp > 0 ? up : 1.0f - up;
            left[i] *= g;
            right[i] *= g;
        }
    }

    // Runs on every slice that gets this far, including silenced ones.
    DryWet::mix (left, right, dryLeft, dryRight, dryWet, dryWetStride, count);

    // Crossfades against the input captured before processing, not against the dry copy.
    if (fading)
        OnOffFade::crossfade (fadeGain, active, left, right, inLeft, inRight, count);
}
