#include "FxSweepCases.h"

#include "base/StepRules.h"
#include "fxchain/FxDspRow.h"
#include "fxchain/FxTypeCatalogue.h"
#include "mfx/pi/hcomb/Voice.h"
#include "mfx/piapi/ParamDescInterface.h"
#include "mfx/piapi/PluginDescInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>

namespace fxsweep
{
namespace
{
constexpr int randomSettingsPerRate = 3;
constexpr double pi = 3.14159265358979323846;

bool isWetOrOn (int type, int knob)
{
    const char* name = fxParameterName (type, knob);
    return std::strcmp (name, "Dry/Wet") == 0 || std::strcmp (name, "On") == 0;
}

std::string knobLabel (int type, int knob, float value)
{
    return "knob " + std::to_string (knob) + " \"" + fxParameterName (type, knob) + "\" at " +
           (value == 0.0f ? "0" : "1");
}

/** Knob values of a case, and their natural values through the effect's descriptor (library
    types). */
class Knobs
{
public:
    Knobs (int type, const Setting& setting) : type (type), setting (setting)
    {
        if (const FxDspRow* row = findFxDspRow (type); row != nullptr && row->makeDescriptor)
            descriptor = row->makeDescriptor();
    }

    /** Normalised value of knob k in this case. */
    float operator() (int k) const
    {
        for (const auto& [knob, v] : setting.knobs)
            if (knob == k)
                return v;
        if (isWetOrOn (type, k))
            return 1.0f;
        return fxDefaultParameterValue (type, k);
    }

    /** Natural value of a library type's knob k. */
    double nat (int k) const
    {
        return descriptor->get_param_info (mfx::piapi::ParamCateg_GLOBAL, k)
            .conv_nrm_to_nat (double ((*this) (k)));
    }

    /** Knob k cut into n steps as the modules read switches and lists. */
    int step (int k, int n) const { return normalisedToStepIndex ((*this) (k), n); }

private:
    int type;
    const Setting& setting;
    std::unique_ptr<mfx::piapi::PluginDescInterface> descriptor;
};

void allowSilence (Rules& r, const std::string& why)
{
    r.maySilence = true;
    r.reasons.push_back ("may be silent: " + why);
}

void allowHold (Rules& r, const std::string& why)
{
    r.mayHold = true;
    r.reasons.push_back ("need not decay: " + why);
}

void allowPeak (Rules& r, double peak, const std::string& why)
{
    if (peak > r.maxPeak)
    {
        r.maxPeak = float (peak);
        r.reasons.push_back ("peaks up to " + std::to_string (20 * std::log10 (peak)) +
                             " dBFS: " + why);
    }
}

void setRing (Rules& r, double seconds, const std::string& why)
{
    if (seconds > r.ringSeconds)
    {
        r.ringSeconds = seconds;
        r.reasons.push_back ("tail of " + std::to_string (seconds) + " s: " + why);
    }
}

/** Passes of a feedback loop of gain g (< 1) before an echo that starts at level falls to
    -60 dBFS. */
double passesToQuiet (double g, double level)
{
    return (3 + std::log10 (std::max (1.0, level))) / -std::log10 (g);
}

// Type 0, Delay.
void delayRules (Rules& r, const Knobs& k, double noiseSeconds)
{
    const double t = std::clamp (double (k (0)), 1e-7, 1.0);
    const double o = std::clamp (double (k (1)), 0.0, 1.0);
    const double lr = k (4);
    // "L/R" away from the middle gives one channel a feedback of up to 2 o - o^2.
    const double oMax = (lr == 0.5) ? o : 2 * o - o * o;
    const double seconds = std::pow (t, 4) * 8;
    if (k (3) == 0.0f)
        allowSilence (r, "\"Send\" at 0 feeds nothing into the lines");
    if (seconds > 0.5 * noiseSeconds)
        allowSilence (r, "the fully wet output is the echo, which comes after the noise");
    if (oMax >= 1)
    {
        allowHold (r, "\"Feedback\" at 1 is a loop gain of 1 (clamped to [0, 1]): the echo "
                      "repeats for good");
        allowPeak (r, 1e30, "a loop gain of 1 adds up everything sent into it");
    }
    else if (oMax > 0)
    {
        setRing (r, seconds * (1 + passesToQuiet (oMax, 1 / (1 - oMax))),
                 "the echo repeats every delay time at the feedback gain");
    }
}

// Type 5, Reverb: eight combs of up to 1617 samples, feedback 0.7 + 0.28 "Size",
// at any rate.
void reverbRules (Rules& r, const Knobs& k, double rate)
{
    const double feedback = 0.7 + 0.28 * k (0);
    setRing (r, 1617 / rate * passesToQuiet (feedback, 3 / (1 - feedback)),
             "the combs' feedback 0.7 + 0.28 x \"Size\"");
}

// Type 10, MegaVerb.
void megaVerbRules (Rules& r, const Knobs& k, double rate)
{
    // Each diffuser feeds back one sample behind its output tap: not an all-pass, its gain
    // reaches (1 + g) / (1 - g) = 5.83 (g = 0.7071) in narrow bands; four in series and eight
    // taps of 0.3 summed in phase bound the gain by 5.83^4 x 2.4.
    const double g = 0.7071;
    const double stageGain = (1 + g) / (1 - g);
    allowPeak (r, std::pow (stageGain, 4) * 8 * 0.3,
               "the diffusers' feedback tap lies one sample behind the output tap, so each "
               "lifts narrow bands by up to 15 dB (the MegaVerb's gain on noise)");
    if (k (1) == 0.0f)
        allowSilence (r, "\"Send\" at 0 feeds nothing into the diffusers");

    // Diffuser lengths as setSize gives them; each stage's loop falls by g every D + 1
    // samples.
    const double size = 17.0 * k (0);
    double longest = 0;
    for (int c = 0; c < 2; ++c)
    {
        const float seed = k (c == 0 ? 3 : 5);
        const float base = k (c == 0 ? 4 : 6);
        const float scaled = std::abs (seed * 125.22545f);
        const double offset = (scaled - std::floor (scaled)) * 3 + base * 100;
        const double a = size + (c == 0 ? 0.01 : 0.011);
        double sum = 0;
        for (double b : {19.0, 80.0, 130.0, 225.0})
        {
            const double d = std::floor ((offset + b) * a * 4.3000002);
            sum += (d + 1) / rate * 3 / -std::log10 (g);
        }
        longest = std::max (longest, sum);
    }
    setRing (r, longest * (1 + std::log10 (std::pow (stageGain, 4) * 2.4) / 3),
             "four diffusers in series, each falling by 0.7071 per pass of its length");
}

// Type 62, Delay.
void libraryDelayRules (Rules& r, const Knobs& k, double noiseSeconds)
{
    const bool link = k.nat (5) >= 0.5;
    const double in = k.nat (0);
    const double out = k.nat (1);
    const double fb = std::max (k.nat (3), link ? 0.0 : k.nat (7));
    const double timeMin = link ? k.nat (2) : std::min (k.nat (2), k.nat (6));
    const double timeMax = link ? k.nat (2) : std::max (k.nat (2), k.nat (6));
    if (in < 1e-3 && (out < 1e-3 || timeMin > 0.5 * noiseSeconds))
        allowSilence (r, "the input level is 0 and the echoes come after the noise");
    if (fb >= 1)
    {
        allowHold (r, "\"Feedback\" at 1 keeps the echoes circulating for good");
        allowPeak (r, 1e30, "a loop gain of 1 adds up everything fed into it");
        return;
    }
    // The ping-pong matrix mixes the taps (rows summing to 1) and the loop filter passes at
    // most unity: the loop gain is at most the larger feedback.
    allowPeak (r, 15.848932 * (in + out / (1 - fb)),
               "input and delay levels up to x 10 (+20 dB), the echoes summing up to 1 / (1 - "
               "feedback)");
    if (fb > 0)
        setRing (r, timeMax * (1 + passesToQuiet (fb, out / (1 - fb))),
                 "echoes every delay time at the feedback gain");
}

// Type 64, Distortion 3.
void dist3Rules (Rules& r, const Knobs& k)
{
    if (k.nat (10) >= 0.5)
        allowHold (r, "the supply model's ripple (27.5 to 110 Hz) rides on the stage's bias: a "
                      "hum with no input");
    if (k.nat (5) > 0 && k.nat (1) >= 2)
        allowSilence (r, "the dynamic bias subtracts the followed level times 4 x 8 x gain "
                         "(class A) or 8 x gain (class B): from a gain of 2 on, stationary "
                         "full-scale noise holds the stage beyond cut-off and the constant is "
                         "blocked as DC");
}

// Type 66, Double distortion, at the module's knob defaults (stage biases at -1,
// stage gains at 0.1, low-band mix 0): a faint output.
void disto2xRules (Rules& r, const Knobs& k)
{
    if (k (0) == 1.0f)
        allowSilence (r, "a crossover at 20480 Hz leaves nothing for the distortion stages, "
                         "and the low band is mixed out");
    if (k (4) == 1.0f && k (5) == 0.0f)
        allowSilence (r, "stage 1's bias at -1 with its gain at 0.1 behind a 3 kHz high-pass "
                         "leaves under -80 dBFS");
}

// Type 72, Freeverb.
void freeverbRules (Rules& r, const Knobs& k, double rate)
{
    if (k.nat (5) >= 0.5)
    {
        allowHold (r, "\"Mode\" Freeze keeps the tail circulating for good");
        return;
    }
    allowPeak (r, 15.848932 * std::max (1.0, k.nat (2)),
               "the wet level goes up to 4 (+12 dB), times 1.5");
    const double s = std::max (1.0, std::round (rate / 44100));
    const double f = k.nat (0);
    if (f > 0)
        setRing (r, s * 1640 / rate * passesToQuiet (f, 8 * 0.03 / (1 - f) * 6),
                 "combs of up to 1640 samples x the rate's whole multiple of 44100 Hz, "
                 "feedback = reflectivity (up to 0.995)");
}

// Type 75, Hyper Comb; the module drives voices 0 to 3.
void hyperCombRules (Rules& r, const Knobs& k, double rate)
{
    // A loop filter that lifts a band above unity (its resonance, or the rounding of its
    // coefficients at low frequencies) may let the harmonic on it ring for up to
    // max (10 s, duration) before it has fallen by 60 dB.
    const float inv_fs = 1 / float (rate);
    const double peak = mfx::pi::hcomb::Voice::compute_filter (float (k.nat (3)), float (k.nat (4)),
                                                               float (k.nat (5)), inv_fs)
                            .peak;
    const double least = (peak > 1) ? double (mfx::pi::hcomb::Voice::ring_floor) : 0;
    double longest = 0;
    for (int v = 0; v < 4; ++v)
    {
        const int base = 6 + 5 * v;
        if (std::lround (k.nat (base)) < 1)
            continue;
        longest = std::max ({longest, least, k.nat (1) * k.nat (base + 3)});
    }
    if (longest == 0)
    {
        allowSilence (r, "every voice's polarity is \"Off\" (the module's default for voices 0 "
                         "to 3)");
        return;
    }
    setRing (r, 1.5 * longest,
             "each voice falls by 60 dB within its duration, or within 10 s where the loop "
             "filter lifts a band above unity");
}

// Type 76, ladder filter.
void moogRules (Rules& r, const Knobs& k)
{
    const double feedback = 4 * k.nat (3);
    if (feedback >= 4)
        allowHold (r, "a ladder feedback of 4 and more (resonance 1 and more) oscillates");
    const bool selfFm = k.nat (7) >= 0.5 && k.nat (8) > 0;
    if (selfFm && feedback >= 3)
        allowHold (r, "self-FM lets the output move the cutoff of a ladder this close to "
                      "oscillation, which can keep it ringing");
    // Linear ladder: the resonant poles lie at s = -1 + k^(1/4) e^(j pi / 4) (cutoff units),
    // decaying by 1 - 0.7071 k^(1/4) per radian of the cutoff.
    const double damping = std::max (0.02, 1 - 0.70710678 * std::pow (feedback, 0.25));
    setRing (r, 2 * 6.91 / (2 * pi * k.nat (2) * damping), "the resonance at the cutoff");
}

// Type 80, Phaser AP: the loop is delayed by the cells up to the feedback tap,
// each up to 1 / (pi f) at the lowest frequency of the sweep.
void phaser2Rules (Rules& r, const Knobs& k, double rate)
{
    const double fb = std::abs (k.nat (2));
    if (fb == 0)
        return;
    const double cells = std::min (2 * std::round (k.nat (3)), std::round (k.nat (6)));
    const double fLow = std::min (k.nat (4), k.nat (5));
    const double loop = cells / (pi * fLow) + 1 / rate;
    setRing (r, loop * passesToQuiet (fb * 0.962, 1 / (1 - fb * 0.962)),
             "the feedback (small-signal loop gain 0.962 x feedback) through the cells' delay "
             "at the bottom of the sweep");
}

// Type 84, filter squeezer, its filter at four times the rate.
void squeezerRules (Rules& r, const Knobs& k, double rate)
{
    // The feedback shaper's slope at rest (y4 = 0, v = 0.125) is 1 + 2 v - 3 v^2 = 1.203.
    const double d = k.nat (0) / (4 * rate);
    const double feedback = 11 * k.nat (1) / (((8 * d + 5) * d + 6) * d + 2) * 1.203;
    if (feedback >= 4)
        allowHold (r, "a four-pole loop gain of 4 and more (feedback times the shaper's slope) "
                      "oscillates");
    // Quantisation: e + q (e_q - e) with e_q truncated to steps of u = "Color": below a step
    // the loop keeps e (1 - q), and q = 1.5 (1 - (1 - color)^3) exceeds 1 from color 0.307 on.
    const double q = 1.5 * (1 - std::pow (1 - k.nat (2), 3));
    if (q > 1 && k.nat (1) > 0)
        allowHold (r, "\"Color\" above 0.307 turns the feedback below one quantisation step "
                      "positive: the loop can rest on a step, a constant without input");
}

// Type 86, wah: damping A1 = ((f0 - 70) / f0)^2 f0 / (1000 Q).
void wahRules (Rules& r, const Knobs& k)
{
    const double f0 = k.nat (0);
    const double q = k.nat (1);
    const double a1 = std::pow ((f0 - 70) / f0, 2) * f0 / (1000 * q);
    setRing (r, 1.5 * 2 * 6.91 / (a1 * 2 * pi * f0),
             "the resonance's damping ((f0 - 70) / f0)^2 f0 / (1000 Q)");
}
} // namespace

std::vector<int> sweptTypes()
{
    std::vector<int> types;
    for (int t = 0; t <= 12; ++t)
        types.push_back (t);
    for (int t = 60; t <= 87; ++t)
        types.push_back (t);
    return types;
}

std::vector<int> wetAndOnKnobs (int type)
{
    std::vector<int> knobs;
    for (int k = 0; k < fxParameterCount (type); ++k)
        if (isWetOrOn (type, k))
            knobs.push_back (k);
    return knobs;
}

std::vector<double> sweptRates()
{
    if (reducedSweep)
        return {std::begin (reducedSweepRates), std::end (reducedSweepRates)};
    return {std::begin (allSweepRates), std::end (allSweepRates)};
}

std::vector<Setting> settingsFor (int type, double rate)
{
    std::vector<Setting> settings;
    // Host blocks: the processor cuts each into slices of 64 and a remainder, so a module sees
    // single samples from blocks of 1 and, from blocks of 4096, 64 full slices per block.
    settings.push_back ({"defaults", {}, 64, false});
    settings.push_back ({"defaults in blocks of 1", {}, 1, false});
    settings.push_back ({"defaults in blocks of 4096", {}, 4096, false});

    const int count = fxParameterCount (type);
    const bool longRun = ! reducedSweep && rate == longRunRate;
    for (int k = 0; k < count; ++k)
    {
        if (isWetOrOn (type, k))
            continue;
        for (float v : {0.0f, 1.0f})
            settings.push_back ({knobLabel (type, k, v), {{k, v}}, 64, longRun});
    }

    std::mt19937 gen (unsigned (type) * 1000003u + unsigned (rate));
    std::uniform_real_distribution<float> knob (0.0f, 1.0f);
    for (int r = 0; r < randomSettingsPerRate; ++r)
    {
        Setting s{"random setting " + std::to_string (r) + ":", {}, 64, false};
        for (int k = 0; k < count; ++k)
        {
            if (isWetOrOn (type, k))
                continue;
            const float v = knob (gen);
            s.knobs.push_back ({k, v});
            s.label += " " + std::to_string (k) + "=" + std::to_string (v).substr (0, 5);
        }
        settings.push_back (std::move (s));
    }
    return settings;
}

Rules rulesFor (int type, const Setting& setting, double rate, double noiseSeconds)
{
    Rules r;
    const Knobs k (type, setting);
    switch (type)
    {
    case 0:
        delayRules (r, k, noiseSeconds);
        break;
    case 2:
        if (k (0) == 0.0f)
            allowSilence (r, "\"Gain\" 0 feeds 0 x the signal to the clipper");
        if (k (1) == 0.0f)
            allowSilence (r, "\"Level\" 0");
        break;
    case 5:
        reverbRules (r, k, rate);
        break;
    case 6:
        if (k (0) == 0.0f)
            allowSilence (r, "\"Level\" 0");
        break;
    case 7:
        if (const int mode = k.step (5, 7); mode >= 3)
            allowHold (r, mode >= 5 ? "modes 5 and 6 play the module's own oscillator"
                                    : "modes 3 and 4 loop the captured input, which plays on "
                                      "while nothing new is blended in");
        break;
    case 8:
    {
        // Shapers whose value at 0 is not 0: cos (sin 0) = 1, 0.8 sin (e^0), ...
        const int shaper = k.step (2, 17);
        for (int s : {3, 4, 6, 8, 11, 13, 15, 16})
            if (shaper == s)
                allowHold (r, "this shaper maps silence to a constant");
        if (k (3) == 0.0f)
            allowSilence (r, "\"Level\" 0");
        break;
    }
    case 10:
        megaVerbRules (r, k, rate);
        break;
    case 11:
        allowSilence (r, "no trigger reaches a lone module, so no full capture happens and the "
                         "loop stays silent");
        if (k (3) > 0.0f)
            allowHold (r, "\"Noise\" blends in the module's own noise");
        break;
    case 12:
    {
        bool allClosed = true;
        for (int band = 0; band < 8; ++band)
            allClosed = allClosed && k (2 * band) == 1.0f;
        if (allClosed)
            allowSilence (r, "every band's level (\"SUB\", its threshold) at the top: the gate "
                             "closes on full-scale noise");
        break;
    }
    case 60:
    {
        const double reso = k.nat (1);
        const double q = k.nat (2);
        const double gain = reso * (reso * q - q + 1) / ((reso - 1) * reso * (3 * reso + 2) + 1);
        allowPeak (r, 15.848932 * std::pow (reso, std::round (k.nat (4))) * gain,
                   "each formant section peaks at the resonance (up to +40 dB); wide, "
                   "overlapping sections multiply, and the output gain makes up for one");
        break;
    }
    case 61:
    {
        // M_eff = makeup - (1 - f) (T + 4), f = RH when T + 4 < 0 (else 1); the curve changes
        // the gain by at most 8 log2 units on top.
        const double rh = k.nat (0);
        const double t = k.nat (2);
        const double makeup = k.nat (5) - (1 - (t + 4 < 0 ? rh : 1)) * (t + 4);
        allowPeak (r, 15.848932 * std::exp2 (std::max (0.0, makeup) + 8),
                   "makeup gain up to 8 log2 units (+48 dB), more with a threshold below -4, "
                   "and the curve's gain change of up to 8 more");
        break;
    }
    case 62:
        libraryDelayRules (r, k, noiseSeconds);
        break;
    case 64:
        dist3Rules (r, k);
        break;
    case 66:
        disto2xRules (r, k);
        break;
    case 71: // a comb with feedback f sums to at most 1 / (1 - |f|)
        allowPeak (r, 2 / (1 - std::abs (k.nat (3))), "the flanger's feedback comb");
        break;
    case 72:
        freeverbRules (r, k, rate);
        break;
    case 74: // gain max (1 + a (m + b), 0) over the LFO's m in [-1, 1]
        if (k.nat (1) * (1 - k.nat (6)) >= 1)
            allowSilence (r, "with amount x (1 - bias) of 1 and more the gain curve is 0 over "
                             "the LFO's trough, which lasts long at slow speeds");
        break;
    case 75:
        hyperCombRules (r, k, rate);
        break;
    case 76:
        moogRules (r, k);
        break;
    case 77:
        if (k (0) == 1.0f)
            allowSilence (r, "the global level at the top raises every band's threshold above "
                             "full-scale noise: the gate closes");
        break;
    case 79: // the 90-degree network delays the loop by under 2048 samples
        if (const double fb = k.nat (2); fb > 0)
            setRing (r, 2048 / rate * passesToQuiet (fb, 1 / (1 - fb)),
                     "the feedback level (up to 0.995) around the phase-difference network");
        break;
    case 80:
        phaser2Rules (r, k, rate);
        break;
    case 82:
    {
        // The stage model leaves a static offset of about 5e-4 (-66 dBFS) without input;
        // the feedback loop lifts it by up to 1 / (1 - |feedback|).
        const double lifted = 5e-4 / (1 - std::abs (k.nat (4)));
        if (lifted > r.quiet)
        {
            r.quiet = float (lifted);
            r.reasons.push_back ("settles at the stages' static offset lifted by the feedback");
        }
        break;
    }
    case 84:
        squeezerRules (r, k, rate);
        break;
    case 85: // gain up to 1 + amount (1 + bias), amount up to 10
        // The curve's saturation only lowers the gain; 1e-3 covers its float rounding.
        allowPeak (r, (1 + k.nat (1) * (1 + k.nat (4))) * 1.001,
                   "tremolo gain 1 + amount x (LFO + bias), amount up to 10");
        break;
    case 86:
        wahRules (r, k);
        break;
    default:
        break;
    }
    return r;
}
} // namespace fxsweep
