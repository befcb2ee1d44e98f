#pragma once

// The sweep's table: which types, rates and settings run, and what each setting is allowed
// beyond the common rules, with the reason.

#include <string>
#include <utility>
#include <vector>

namespace fxsweep
{
/** The sanitizer build runs every sample many times slower: there the sweep keeps the lowest and
    the highest rate with all their cases, and leaves out the long runs. The optimised build runs
    the whole sweep, so nothing goes unchecked. */
#if defined(__SANITIZE_ADDRESS__) // g++
#define FXSWEEP_REDUCED 1
#elif defined(__has_feature) // clang
#if __has_feature(address_sanitizer)
#define FXSWEEP_REDUCED 1
#endif
#endif
#if defined(FXSWEEP_REDUCED)
constexpr bool reducedSweep = true;
#else
constexpr bool reducedSweep = false;
#endif

/** The rates the rack runs at. */
constexpr double allSweepRates[] = {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0};

/** The rates swept in the reduced form: both ends of the range. */
constexpr double reducedSweepRates[] = {44100.0, 192000.0};

/** The one-knob settings run long at this rate: some faults need seconds of state to show
    (Distortion 3's bias low-pass, the ladder's self-FM). None in the reduced form. */
constexpr double longRunRate = 96000.0;

constexpr double shortNoiseSeconds = 0.25;
constexpr double longNoiseSeconds = 3.5;

/** Peak below which the output counts as silent (-80 dBFS). */
constexpr float silenceLevel = 1e-4f;

/** The tail must fall below this peak (-60 dBFS). */
constexpr float quietLevel = 1e-3f;

/** The longest tail waited for: settings whose own decay takes longer are checked for not
    growing over this time instead. */
constexpr double longestWaitSeconds = 60.0;

/** One case: knob values (normalised) over the type's defaults, the host block length. */
struct Setting
{
    std::string label;
    std::vector<std::pair<int, float>> knobs;
    int block = 64;
    bool longRun = false;
};

/** What a case may do beyond the common rules. Every relaxation carries its reason. */
struct Rules
{
    float maxPeak = 15.848932f; // +24 dBFS
    bool maySilence = false;    // silent output while noise plays is intended
    bool mayHold = false;       // the output need not decay (an own oscillator, ...)
    /** Time the settings give a tail to fall by 60 dB (delay or reverb time, a resonance's
        ring); 0 when short. The wait is at least 10 s. */
    double ringSeconds = 0;
    float quiet = quietLevel; // the level the tail must fall below
    std::vector<std::string> reasons;
};

/** The rates swept in this build. */
std::vector<double> sweptRates();

/** The built-in types 0 to 11, the product type 12 and the library types 60 to 87. */
std::vector<int> sweptTypes();

/** The module's "Dry/Wet" and "On" knobs: set to 1 in every case. */
std::vector<int> wetAndOnKnobs (int type);

/** The cases of a type at a rate. */
std::vector<Setting> settingsFor (int type, double rate);

/** The rules of one case at a rate, for noise of noiseSeconds. */
Rules rulesFor (int type, const Setting& setting, double rate, double noiseSeconds);
} // namespace fxsweep
